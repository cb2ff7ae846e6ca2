/*
 * Rebuilds the window's configuration form as plain values and puts a command's requested values
 * into it. FormFromRow comes first: it fills the state from a table row and decides which groups
 * of fields are offered. ApplyRequest then changes that state or refuses, so it needs the same
 * table, row and edition. Edits are kept as texts and drop-down lists as indexes, both by control
 * number; ListEntries links an index to its words.
 */
#include "cli/Form.h"

#include <algorithm>

#include "cli/Texts.h"
#include "core/FormChecks.h"
#include "core/FormRules.h"
#include "protocol/AddressText.h"
#include "protocol/Telegrams.h"
#include "protocol/TypeCatalogue.h"
#include "resources/Dialog102.h"
#include "resources/Strings.h"

namespace lanvero::cli {

namespace {

constexpr uint32_t kSerialGatewayType = 0x00030002;
constexpr uint32_t kUdpActiveOemType = 0x00030001;
constexpr int kEditionFixedMode = 5;
constexpr const char* kOemDefaultPort = "10001";
constexpr const char* kOemDefaultAddress = "0.0.0.0";

constexpr int kSerialLists[] = {idc::kBaud, idc::kDataBits, idc::kStopBits, idc::kParity,
                                idc::kFlow};

// Decides where ControlText looks: these numbers are kept in `selections`, others in `texts`. A
// new list has to be added here as well as in ListEntries, or its text comes back empty.
bool IsDropDown(int id) {
    return id == idc::kMode || id == idc::kBaud || id == idc::kDataBits || id == idc::kStopBits ||
           id == idc::kParity || id == idc::kFlow || id == idc::kOemType;
}

// The first match wins, and -1 means that no entry has this text. With `noCase` both sides are
// lowered before they are compared.
int FindEntry(const std::vector<std::string>& entries, const std::string& text, bool noCase) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (noCase ? Lower(entries[i]) == Lower(text) : entries[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}

// As a list takes an index: one beyond its end leaves it without a selection.
int IndexOrNone(int index, int count) { return index >= 0 && index < count ? index : -1; }

}  // namespace

// Only the mode list depends on the edition. A number that is no list gives no entries.
std::vector<std::string> ListEntries(int id, int edition) {
    switch (id) {
        case idc::kMode:
            return ModeList(edition).entries;
        case idc::kBaud:
            return BaudList().entries;
        case idc::kDataBits:
            return DataBitsList().entries;
        case idc::kStopBits:
            return StopBitsList().entries;
        case idc::kParity:
            return ParityList().entries;
        case idc::kFlow:
            return FlowList().entries;
        case idc::kOemType: {
            std::vector<std::string> entries;
            // The entries keep the order of kGatewayTypes; ApplyRequest uses a position in that
            // table as the index in this list.
            for (const GatewayType& type : kGatewayTypes)
                entries.push_back(OemTypeEntryText(type.code, Str(type.nameString)));
            return entries;
        }
        default:
            return {};
    }
}

// Looks up with find, so asking for a field that was never filled gives an empty text and adds
// nothing to the map.
std::string FormState::Text(int id) const {
    const auto it = texts.find(id);
    return it == texts.end() ? std::string() : it->second;
}

int FormState::Selection(int id) const {
    const auto it = selections.find(id);
    return it == selections.end() ? -1 : it->second;
}

std::string FormState::ControlText(int id, int edition) const {
    if (!IsDropDown(id)) return Text(id);
    const std::vector<std::string> entries = ListEntries(id, edition);
    const int selection = Selection(id);
    // An index of -1 or one past the end gives an empty text, as a list without a selection shows
    // none. The test has to come before the cast, which would turn -1 into a huge position.
    if (selection < 0 || selection >= static_cast<int>(entries.size())) return {};
    return entries[static_cast<std::size_t>(selection)];
}

FormState FormFromRow(const GatewayTable& table, int row, int edition) {
    FormState form;
    // The window's set-up: the first mode (UDP active in edition 5) and the first
    // OEM type; then the state without a selected row, which empties the fields and
    // the serial lists, before the row fills them.
    form.selections[idc::kMode] = edition == kEditionFixedMode ? kModeUdpActive : kModeTcpServer;
    // In other editions the OEM list gets no entry here, so Selection answers -1 for it until a
    // request names a type.
    if (edition == 0) form.selections[idc::kOemType] = 0;
    for (int id : kSerialLists) form.selections[id] = -1;
    for (int id : {idc::kPort, idc::kRemoteIp, idc::kAllowedMask}) form.texts[id] = "";
    form.modeEnabled = edition != kEditionFixedMode;

    form.texts[idc::kIp] = table.Text(row, col::kIp);
    form.texts[idc::kMac] = table.Text(row, col::kMac);
    // One table column holds both the subnet mask and the default gateway; the form has a field
    // for each.
    const HostBitsTexts network = SplitHostBitsText(table.Text(row, col::kSubnet));
    form.texts[idc::kSubnetMask] = network.mask;
    form.texts[idc::kDefaultGateway] = network.gateway;

    const int port = LeadingInt(table.Text(row, col::kPort));
    const uint32_t type = table.ItemData(row);
    // Returning here leaves modeVisible and serialShown false, which later makes ApplyRequest
    // refuse communication values that differ from the form's. In edition 2 a row of type 0 still
    // goes on if its port is not 0.
    if (type == 0 && !(edition == 2 && port != 0)) return form;  // address fields only

    form.modeVisible = true;
    // Edition 0 offers the serial group for every type that gets this far, the other editions only
    // for the serial gateway type.
    const bool serial = edition == 0 || type == kSerialGatewayType;
    // A configuration never read leaves the fields empty, as the window's form does.
    if (ReadingOfRow(table, row) != RowReading::Read) {
        // The fields stay offered although they are empty, so a request can still set them. The
        // mode loses the entry chosen at the start, as none is known.
        form.selections[idc::kMode] = -1;
        form.serialShown = serial;
        return form;
    }
    // The mode is matched by its words without regard to case. Words the list does not hold select
    // entry 0, not nothing.
    const int mode = FindEntry(ListEntries(idc::kMode, edition), table.Text(row, col::kMode), true);
    form.selections[idc::kMode] = mode < 0 ? 0 : mode;
    form.texts[idc::kPort] = table.Text(row, col::kPort);
    form.texts[idc::kRemoteIp] = table.Text(row, col::kRemoteIp);
    form.texts[idc::kAllowedMask] = table.Text(row, col::kMask);
    if (serial) {
        form.serialShown = true;
        // These columns hold the words of the list entry, so the index is found by exact text; an
        // unknown text selects the first entry.
        const std::pair<int, int> byText[] = {{idc::kBaud, col::kBaud},
                                              {idc::kDataBits, col::kDataBits},
                                              {idc::kStopBits, col::kStopBits}};
        for (const auto& [list, column] : byText) {
            const int index = FindEntry(ListEntries(list, edition), table.Text(row, column), false);
            form.selections[list] = index < 0 ? 0 : index;
        }
        // These columns hold the index itself. A negative one becomes 0, while one past the end
        // becomes -1: in a list of three entries, 2 selects the last and 3 selects nothing.
        const std::pair<int, int> byIndex[] = {{idc::kParity, col::kParity},
                                               {idc::kFlow, col::kFlow}};
        for (const auto& [list, column] : byIndex) {
            const int index = LeadingInt(table.Text(row, column));
            const int count = static_cast<int>(ListEntries(list, edition).size());
            form.selections[list] = IndexOrNone(index < 0 ? 0 : index, count);
        }
    }
    return form;
}

// Values go in one after the other and the first refusal ends the work. What was put in before it
// stays, so after a refusal the form is neither the row's nor the request's.
std::optional<RequestRefusal> ApplyRequest(FormState& form, const SetRequest& request,
                                           const GatewayTable& table, int row, int edition) {
    // The presets come before the given values so that those win: where the port is offered, a
    // request with an OEM type and port 4001 ends with 4001, not 10001.
    if (request.oemType) {
        // Ticking the box presets an OEM gateway; the chosen type may then run UDP active.
        const auto& types = kGatewayTypes;
        const auto it = std::find_if(types.begin(), types.end(), [&](const GatewayType& t) {
            return t.code == *request.oemType;
        });
        // The requested type has to be a code of kGatewayTypes. For any other code `it` is the
        // end, and the index would lie one past the last entry.
        form.selections[idc::kOemType] = static_cast<int>(it - types.begin());
        form.oemChecked = true;
        form.selections[idc::kMode] = kModeTcpServer;
        form.texts[idc::kPort] = kOemDefaultPort;
        form.texts[idc::kAllowedMask] = kOemDefaultAddress;
        form.texts[idc::kRemoteIp] = kOemDefaultAddress;
        if (*request.oemType == kUdpActiveOemType) form.selections[idc::kMode] = kModeUdpActive;
    }

    if (request.ip) {
        const bool listedOnDhcp = table.Text(row, col::kIp).find("(DHCP)") != std::string::npos;
        // A gateway already on DHCP keeps its listed text, so that it still matches.
        if (*request.ip != "DHCP" || !listedOnDhcp) form.texts[idc::kIp] = *request.ip;
    }
    if (request.mask) form.texts[idc::kSubnetMask] = *request.mask;
    if (request.gateway) form.texts[idc::kDefaultGateway] = *request.gateway;

    if (request.mode) {
        if (!form.modeVisible) return RequestRefusal{txt::kNotOffered, Field::Mode};
        // Where the mode is fixed, naming the mode it already has is accepted, so a request that
        // repeats the present values passes.
        if (!form.modeEnabled && *request.mode != form.Selection(idc::kMode))
            return RequestRefusal{txt::kModeFixed, Field::Mode};
        form.selections[idc::kMode] = *request.mode;
    }

    // A hidden field may still be named with the value the gateway has, as an
    // export of it does.
    auto text = [&](Field field, int id, const std::optional<std::string>& value,
                    bool offered) -> std::optional<RequestRefusal> {
        if (!value) return std::nullopt;
        if (!offered) {
            if (*value == form.Text(id)) return std::nullopt;
            return RequestRefusal{txt::kNotOffered, field};
        }
        form.texts[id] = *value;
        return std::nullopt;
    };
    // The form keeps the port as text, so the number is converted first and can then be compared
    // and stored like the other edits.
    const std::optional<std::string> port =
        request.port ? std::optional<std::string>(std::to_string(*request.port)) : std::nullopt;
    if (auto r = text(Field::Port, idc::kPort, port, form.modeVisible)) return r;
    if (auto r = text(Field::Remote, idc::kRemoteIp, request.remote, form.modeVisible)) return r;
    // This has to follow the mode step, because it looks at the mode the gateway will have: a
    // request for TCP client with a new mask is refused even if the row was a server. A mask equal
    // to the one in the form passes.
    if (request.allowedMask && form.modeVisible &&
        *request.allowedMask != form.Text(idc::kAllowedMask) &&
        (edition == kEditionFixedMode || form.Selection(idc::kMode) == kModeTcpClient))
        return RequestRefusal{txt::kMaskNotUsed, Field::AllowedMask};
    if (auto r = text(Field::AllowedMask, idc::kAllowedMask, request.allowedMask, form.modeVisible))
        return r;

    struct Serial {
        Field field;
        int list;
        int column;
        // A reference into the request, which is enough because these rows live only as long as
        // this call.
        const std::optional<int>& value;
        bool byText;
    };
    const Serial serial[] = {
        {Field::Baud, idc::kBaud, col::kBaud, request.baud, true},
        {Field::DataBits, idc::kDataBits, col::kDataBits, request.dataBits, true},
        {Field::StopBits, idc::kStopBits, col::kStopBits, request.stopBits, true},
        {Field::Parity, idc::kParity, col::kParity, request.parity, false},
        {Field::Flow, idc::kFlow, col::kFlow, request.flow, false},
    };
    for (const Serial& s : serial) {
        if (!s.value) continue;
        if (form.serialShown) {
            // The request carries list indexes for the serial fields, not baud rates or bit
            // counts, and they are stored without a range check.
            form.selections[s.list] = *s.value;
            continue;
        }
        // The group is hidden, so the value must equal the row's. Baud, data and stop bits compare
        // the entry's words with the column, which needs an index inside the list; parity and flow
        // compare the number, so 1 matches a column that reads "1".
        const std::vector<std::string> entries = ListEntries(s.list, edition);
        const std::string& present = table.Text(row, s.column);
        const bool same = s.byText ? entries[static_cast<std::size_t>(*s.value)] == present
                                   : std::to_string(*s.value) == present;
        if (!same) return RequestRefusal{txt::kNotOffered, s.field};
    }
    return std::nullopt;
}

}  // namespace lanvero::cli
