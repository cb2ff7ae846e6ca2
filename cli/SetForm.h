#pragma once
// The configuration form of the command line: the form the rules give for a
// listed gateway (core/FormRules.h), as the window shows it for the same row and
// edition, and what a command's options change in it. Fields a command leaves out
// keep what the window would send.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/Options.h"
#include "core/FormRules.h"

namespace lanvero::cli {

struct FormState : GatewayForm {
    bool oemChecked = false;  // the OEM write is asked for
    int oemType = -1;         // index in the OEM type list (the admin edition: 0)
};

// The form after selecting the gateway's row in `edition`.
FormState FormFromGateway(const Gateway& gateway, int edition);

// Why a request cannot be put into the form; nullopt when it was.
struct RequestRefusal {
    int stringId;  // in the chosen language; %1 stands for the field's name
    Field field;
};
// Ticks the OEM box and takes its presets first (as a click does), then puts in
// every given value. A value for a field the form does not offer is refused,
// unless it equals what the gateway holds (an export read back in).
std::optional<RequestRefusal> ApplyRequest(FormState& form, const SetRequest& request,
                                           const Gateway& gateway, int edition);

// The fields a request names: its own and, for the OEM write, those its presets fill.
std::vector<Field> NamedFields(const SetRequest& request);

// A field the planned write changes although the request does not name it: the
// OEM type's presets, a mode byte the edition's list cannot hold (the edition
// with one mode: that mode), or the allowed-IP mask a new mode carries where a
// TCP-Client record had none. Values as the command line names them.
struct ForcedChange {
    Field field;
    std::string from, to;
    int reasonId;  // why, in the chosen language
};
std::vector<ForcedChange> ForcedChanges(const ConfigValues& read, const WritePlan& plan,
                                        const SetRequest& request, int edition);

}  // namespace lanvero::cli
