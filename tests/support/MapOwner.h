#pragma once
// The main window without widgets, for protocol flows: the form is two maps.
#include <map>
#include <string>

#include "core/GatewayReader.h"

namespace lanvero::test {

class MapOwner : public GatewayReader {
public:
    std::map<int, std::string> texts;
    std::map<int, int> selections;

    std::string ControlText(int id) const override {
        auto it = texts.find(id);
        return it == texts.end() ? std::string() : it->second;
    }
    int ControlSelection(int id) const override {
        auto it = selections.find(id);
        return it == selections.end() ? -1 : it->second;
    }
};

}  // namespace lanvero::test
