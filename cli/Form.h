#pragma once
// The configuration form without widgets: the values the window's form holds for
// a selected gateway, by control number, and what the command line changes in it.
// FormFromRow fills it as the window's selection handler fills its form from the
// same row in the same edition, so fields a command leaves out keep exactly what
// the window would send.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "cli/Options.h"
#include "core/GatewayTable.h"

namespace lanvero::cli {

struct FormState {
    std::map<int, std::string> texts;  // edits 1105, 1106, 1107, 1109, 1110, 1111, 1020
    std::map<int, int> selections;     // lists 1001, 1015, 1018, 1022, 1026, 1024, 1012
    bool modeVisible = false;          // the communication fields are offered
    bool serialShown = false;          // the serial group is offered
    bool modeEnabled = true;           // the mode list can be changed (not in edition 5)
    bool oemChecked = false;           // check box 1013

    std::string Text(int id) const;
    int Selection(int id) const;  // -1 when nothing is selected
    // An edit's text, or the current text of a drop-down list.
    std::string ControlText(int id, int edition) const;
};

// The form after selecting `row` in `edition`.
FormState FormFromRow(const GatewayTable& table, int row, int edition);

// Why a request cannot be put into the form; nullopt when it was.
struct RequestRefusal {
    int stringId;  // in the chosen language; %1 stands for the field's name
    Field field;
};
// Ticks the OEM box and takes its defaults first (as a click does), then puts in
// every given value. A value for a field the form does not offer is refused,
// unless it equals what the gateway holds (an export read back in).
std::optional<RequestRefusal> ApplyRequest(FormState& form, const SetRequest& request,
                                           const GatewayTable& table, int row, int edition);

// The entries of the drop-down list `id` in the running edition and language.
std::vector<std::string> ListEntries(int id, int edition);

}  // namespace lanvero::cli
