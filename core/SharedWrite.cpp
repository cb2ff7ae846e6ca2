#include "core/SharedWrite.h"

#include "core/FormRules.h"
#include "core/GatewayExport.h"
#include "core/TypedValues.h"
#include "protocol/AddressText.h"
#include "protocol/Families.h"

namespace lanvero {

namespace {

// The list position a language-free name stands for.
template <typename NameOf>
std::optional<int> Position(const std::string& text, int count, NameOf nameOf) {
    for (int i = 0; i < count; ++i) {
        if (nameOf(i) == text) return i;
    }
    return std::nullopt;
}

}  // namespace

std::vector<FormField> SharedFields::Named() const {
    std::vector<FormField> named;
    if (mode) named.push_back(FormField::Mode);
    if (port) named.push_back(FormField::Port);
    if (remoteIp) named.push_back(FormField::RemoteIp);
    if (allowedMask) named.push_back(FormField::AllowedMask);
    if (baud) named.push_back(FormField::Baud);
    if (dataBits) named.push_back(FormField::DataBits);
    if (stopBits) named.push_back(FormField::StopBits);
    if (parity) named.push_back(FormField::Parity);
    if (flow) named.push_back(FormField::Flow);
    return named;
}

std::optional<SharedFields> SharedFieldsOf(const ListedGateway& listed, std::string& badField) {
    SharedFields f;
    bool ok = true;
    const auto take = [&](const char* name, auto parse, auto& into) {
        const std::string* text = listed.Field(name);
        if (!text || text->empty() || !ok) return;
        if (auto value = parse(*text)) {
            into = static_cast<std::remove_reference_t<decltype(*into)>>(*value);
        } else {
            badField = name;
            ok = false;
        }
    };
    take(
        "mode", [](const std::string& t) { return Position(t, 4, ModeName); }, f.mode);
    take(
        "port", [](const std::string& t) { return ParseNumber(t, 0, 65535); }, f.port);
    take("remoteIp", ParseStrictIPv4, f.remoteIp);
    take("allowedMask", ParseStrictIPv4, f.allowedMask);
    take(
        "baud", [](const std::string& t) { return ParseNumber(t, 1, 0x7FFFFFFF); }, f.baud);
    take(
        "dataBits", [](const std::string& t) { return ParseNumber(t, 0, 255); }, f.dataBits);
    take(
        "stopBits", [](const std::string& t) { return ParseNumber(t, 0, 255); }, f.stopBits);
    take(
        "parity", [](const std::string& t) { return Position(t, 3, ParityName); }, f.parity);
    take(
        "flow", [](const std::string& t) { return Position(t, 2, FlowName); }, f.flow);
    if (!ok) return std::nullopt;

    // The address fields as apply reads them from the same row.
    AddressFields& a = f.address;
    const auto text = [&listed](const char* name) -> const std::string* {
        const std::string* t = listed.Field(name);
        return t && !t->empty() ? t : nullptr;
    };
    const auto bad = [&badField](const char* name) {
        badField = name;
        return std::nullopt;
    };
    if (const std::string* t = text("ip")) {
        a.ip = ReadGatewayAddress(*t);
        if (!a.ip) return bad("ip");
    }
    if (const std::string* t = text("subnetMask")) {
        a.mask = ReadSubnetMask(*t);
        if (!a.mask) return bad("subnetMask");
    }
    if (const std::string* t = text("defaultGateway")) {
        a.gateway = ReadDefaultGateway(*t);
        if (!a.gateway) return bad("defaultGateway");
    }
    std::optional<bool> dhcp;
    if (const std::string* t = text("dhcp")) {
        if (*t != "true" && *t != "false") return bad("dhcp");
        dhcp = *t == "true";
    }
    // A gateway on DHCP keeps host bits for a fixed address; a restore writes them
    // back with the default gateway, unless the row names a mask of its own.
    if (const std::string* t = text("storedHostBits")) {
        const auto bits = ParseNumber(*t, 0, 32);
        if (!bits) return bad("storedHostBits");
        if (dhcp == true && !a.mask && *bits > 0 && *bits < 32)
            a.mask = SubnetMaskText(static_cast<int>(*bits));
    }
    // An export marks a gateway on DHCP beside the address it had then; a row
    // written by hand that asks for both is refused by the guard.
    if (dhcp == true) {
        if (a.ip && *a.ip != "DHCP" && !text("read")) a.besideDhcp = ParseDottedIPv4(*a.ip);
        a.ip = "DHCP";
    }
    return f;
}

Result<WriteRequest> PlanSharedWrite(const Gateway& gateway, const SharedFields& fields,
                                     int edition) {
    const GatewayForm form = FormOfGateway(gateway, edition);
    // Nothing read, or locked by another password: no values to keep around the change.
    if (!gateway.comm || gateway.rereading || gateway.state == RowIcon::Locked ||
        gateway.state == RowIcon::BadRecord || gateway.state == RowIcon::UnknownType)
        return Error(SharedWriteRefusal::NotRead);
    if (!form.modeOffered) return Error(SharedWriteRefusal::NoMode);
    if (fields.HasSerial() && !form.serialOffered) return Error(SharedWriteRefusal::NoSerial);
    if (fields.mode &&
        (*fields.mode < 0 ||
         *fields.mode >= static_cast<int>(ListEntries(FormField::Mode, edition).size())))
        return Error(SharedWriteRefusal::ModeTooHigh);
    const ConfigValues& read = *gateway.comm;
    ConfigValues asked = read;
    if (fields.mode) asked.mode = static_cast<uint8_t>(*fields.mode);
    if (fields.port) asked.port = *fields.port;
    if (fields.remoteIp) asked.remoteIp = *fields.remoteIp;
    if (fields.allowedMask) asked.allowedMask = *fields.allowedMask;
    if (fields.baud) asked.baud = *fields.baud;
    if (fields.dataBits) asked.dataBits = *fields.dataBits;
    if (fields.stopBits) asked.stopBits = *fields.stopBits;
    if (fields.parity) asked.parity = *fields.parity;
    if (fields.flow) asked.flow = *fields.flow;
    // The mask the table lists stands for the record's where the record carried none.
    if (!asked.allowedMask && gateway.listedMask) asked.allowedMask = gateway.listedMask;
    const WritePlan plan =
        PlanWrite(read, asked, fields.Named(), {std::nullopt, gateway.hiddenMask});

    WriteRequest request;
    request.mac = form.mac;
    request.ip = form.ip;
    std::string mask = form.subnetMask;
    std::string defaultGateway = form.defaultGateway;
    // A gateway already on DHCP keeps its listed text, so that it still matches.
    const AddressFields& a = fields.address;
    if (a.ip && (*a.ip != "DHCP" || !gateway.dhcpMark)) request.ip = *a.ip;
    if (a.mask) mask = *a.mask;
    if (a.gateway) defaultGateway = *a.gateway;
    if (!mask.empty()) request.subnetMask = ParseDottedIPv4(mask);
    if (!defaultGateway.empty()) request.defaultGateway = ParseDottedIPv4(defaultGateway);
    request.dhcpAsked = a.ip == "DHCP";
    request.networkNamed = a.mask.has_value() || a.gateway.has_value();
    request.maskNamed = a.mask.has_value();
    request.serialOffered = form.serialOffered;
    request.config = plan.values;
    if (plan.values.mode == kRecordModeTcpClient) request.config->allowedMask = plan.hiddenMask;
    // The lock stays as it is: an open gateway is written without the password's
    // digest, one the password opens with it.
    if (gateway.state == RowIcon::NoPassword) request.lockRecord = false;
    if (gateway.state == RowIcon::Unlocked) request.lockRecord = true;
    request.verify = true;
    return request;
}

AddressRequest SharedAddressRequest(int row) {
    AddressRequest request;
    request.gateway = row;
    return request;
}

AddressRequest RestoreAddressRequest(int row, const AddressFields& address) {
    AddressRequest request = SharedAddressRequest(row);
    if (address.ip == "DHCP") {
        request.dhcp = true;
    } else if (address.ip) {
        request.address = ParseDottedIPv4(*address.ip);
    }
    if (address.mask) request.mask = ParseDottedIPv4(*address.mask);
    request.besideDhcp = address.besideDhcp;
    return request;
}

std::vector<SharedFields> RestoreSteps(const Gateway& gateway, const SharedFields& fields) {
    const AddressFields& a = fields.address;
    if (a.ip != "DHCP" || (!a.mask && !a.gateway) || !FamilyTraitsOf(gateway.family).reportsDhcp ||
        gateway.dhcpMark)
        return {fields};
    SharedFields network;
    network.address.mask = a.mask;
    network.address.gateway = a.gateway;
    SharedFields rest = fields;
    rest.address.mask.reset();
    rest.address.gateway.reset();
    return {network, rest};
}

}  // namespace lanvero
