#include "cli/SetForm.h"

#include <algorithm>

#include "cli/TextIds.h"
#include "cli/ValueParsers.h"
#include "protocol/AddressText.h"
#include "protocol/TypeCatalogue.h"

namespace lanvero::cli {

FormState FormFromGateway(const Gateway& gateway, int edition) {
    FormState form;
    static_cast<GatewayForm&>(form) = FormOfGateway(gateway, edition);
    if (EditionTraitsOf(edition).oemControls) form.oemType = 0;
    return form;
}

std::optional<RequestRefusal> ApplyRequest(FormState& form, const SetRequest& request,
                                           const Gateway& gateway, int edition) {
    if (request.oemType) {
        // Ticking the box presets an OEM gateway; the chosen type may then run UDP active.
        const auto& types = kGatewayTypes;
        const auto it = std::find_if(types.begin(), types.end(), [&](const GatewayType& t) {
            return t.code == *request.oemType;
        });
        form.oemType = static_cast<int>(it - types.begin());
        form.oemChecked = true;
        const OemPreset preset = OemPresetOf(*request.oemType);
        form.mode = preset.mode;
        form.port = preset.port;
        form.allowedMask = preset.allowedMask;
        form.remoteIp = preset.remoteIp;
    }

    if (request.ip) {
        // A gateway already on DHCP keeps its listed text, so that it still matches.
        if (*request.ip != "DHCP" || !gateway.dhcpMark) form.ip = *request.ip;
    }
    if (request.mask) form.subnetMask = *request.mask;
    if (request.gateway) form.defaultGateway = *request.gateway;

    if (request.mode) {
        if (!form.modeOffered) return RequestRefusal{txt::kNotOffered, Field::Mode};
        if (!form.modeEnabled && *request.mode != form.mode)
            return RequestRefusal{txt::kModeFixed, Field::Mode};
        form.mode = *request.mode;
    }

    // A hidden field may still be named with the value the gateway has, as an
    // export of it does.
    auto text = [&](Field field, std::string& into,
                    const std::optional<std::string>& value) -> std::optional<RequestRefusal> {
        if (!value) return std::nullopt;
        if (!form.modeOffered) {
            if (*value == into) return std::nullopt;
            return RequestRefusal{txt::kNotOffered, field};
        }
        into = *value;
        return std::nullopt;
    };
    const std::optional<std::string> port =
        request.port ? std::optional<std::string>(std::to_string(*request.port)) : std::nullopt;
    if (auto r = text(Field::Port, form.port, port)) return r;
    if (auto r = text(Field::RemoteIp, form.remoteIp, request.remote)) return r;
    if (request.allowedMask && form.modeOffered && *request.allowedMask != form.allowedMask &&
        (EditionTraitsOf(edition).modeFixed || form.mode == kModeTcpClient))
        return RequestRefusal{txt::kMaskNotUsed, Field::AllowedMask};
    if (auto r = text(Field::AllowedMask, form.allowedMask, request.allowedMask)) return r;

    struct Serial {
        Field field;
        int& index;
        const std::optional<int>& value;
        std::optional<long long> present;  // what the gateway holds
        bool byText;                       // compared by the entry's text, else by index
    };
    const auto& c = gateway.comm;
    const Serial serial[] = {
        {Field::Baud, form.baud, request.baud, c ? std::optional<long long>(c->baud) : std::nullopt,
         true},
        {Field::DataBits, form.dataBits, request.dataBits,
         c ? std::optional<long long>(c->dataBits) : std::nullopt, true},
        {Field::StopBits, form.stopBits, request.stopBits,
         c ? std::optional<long long>(c->stopBits) : std::nullopt, true},
        {Field::Parity, form.parity, request.parity,
         c ? std::optional<long long>(c->parity) : std::nullopt, false},
        {Field::Flow, form.flow, request.flow, c ? std::optional<long long>(c->flow) : std::nullopt,
         false},
    };
    if (request.ownBaud) {
        if (form.serialOffered) {
            form.baud = -1;
            form.ownBaud = request.ownBaud;
        } else if (!c || c->baud != *request.ownBaud) {
            return RequestRefusal{txt::kNotOffered, Field::Baud};
        }
    }
    for (const Serial& s : serial) {
        if (!s.value) continue;
        if (form.serialOffered) {
            s.index = *s.value;
            if (s.field == Field::Baud) form.ownBaud.reset();
            continue;
        }
        const std::vector<std::string> entries = ListEntries(s.field, edition);
        const std::string chosen =
            s.byText ? entries[static_cast<std::size_t>(*s.value)] : std::to_string(*s.value);
        if (!s.present || chosen != std::to_string(*s.present))
            return RequestRefusal{txt::kNotOffered, s.field};
    }
    return std::nullopt;
}

std::vector<Field> NamedFields(const SetRequest& request) {
    std::vector<Field> named;
    auto add = [&named](bool given, Field field) {
        if (given) named.push_back(field);
    };
    const bool oem = request.oemType.has_value();
    add(request.ip.has_value(), Field::Ip);
    add(request.mask.has_value(), Field::SubnetMask);
    add(request.gateway.has_value(), Field::DefaultGateway);
    add(request.mode || oem, Field::Mode);
    add(request.port || oem, Field::Port);
    add(request.remote || oem, Field::RemoteIp);
    add(request.allowedMask || oem, Field::AllowedMask);
    add(request.baud || request.ownBaud, Field::Baud);
    add(request.dataBits.has_value(), Field::DataBits);
    add(request.stopBits.has_value(), Field::StopBits);
    add(request.parity.has_value(), Field::Parity);
    add(request.flow.has_value(), Field::Flow);
    add(oem, Field::Oem);
    return named;
}

namespace {

std::string ValueText(Field field, const ConfigValues& v) {
    auto named = [](uint8_t value, std::string (*name)(int)) {
        const std::string text = name(value);
        return text.empty() ? std::to_string(value) : text;
    };
    switch (field) {
        case Field::Mode:
            return named(v.mode, ModeName);
        case Field::Port:
            return std::to_string(v.port);
        case Field::RemoteIp:
            return FormatDotted(v.remoteIp);
        case Field::AllowedMask:
            return v.allowedMask ? FormatDotted(*v.allowedMask) : "none";
        case Field::Baud:
            return std::to_string(v.baud);
        case Field::DataBits:
            return std::to_string(v.dataBits);
        case Field::StopBits:
            return std::to_string(v.stopBits);
        case Field::Parity:
            return named(v.parity, ParityName);
        case Field::Flow:
            return named(v.flow, FlowName);
        default:
            return {};
    }
}

}  // namespace

std::vector<ForcedChange> ForcedChanges(const ConfigValues& read, const WritePlan& plan,
                                        const SetRequest& request, int edition) {
    SetRequest own = request;
    own.oemType.reset();
    const std::vector<Field> asked = NamedFields(own);
    std::vector<ForcedChange> forced;
    for (const Field field : plan.changed) {
        if (std::find(asked.begin(), asked.end(), field) != asked.end()) continue;
        int reason = txt::kForcedMaskOfMode;
        if (request.oemType && (field == Field::Mode || field == Field::Port ||
                                field == Field::RemoteIp || field == Field::AllowedMask))
            reason = txt::kForcedByOemType;
        else if (field == Field::Mode)
            reason = OffersOneMode(edition) ? txt::kForcedOneMode : txt::kForcedModeByte;
        forced.push_back({field, ValueText(field, read), ValueText(field, plan.values), reason});
    }
    return forced;
}

}  // namespace lanvero::cli
