#pragma once
// Qt's own texts (key names in menus such as "Strg+R", the buttons of Qt's
// dialogs) in the language chosen at start.
#include "resources/Strings.h"

namespace lanvero {

// Loads Qt's translations for `language` from the system's Qt translations folder,
// in place of any loaded before; English needs none. False when they are not
// installed (Qt then speaks English).
bool InstallQtTranslations(Language language);

}  // namespace lanvero
