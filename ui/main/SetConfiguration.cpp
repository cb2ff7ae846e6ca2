// Set configuration (button 1 and Enter): check the MAC and IP texts against the
// gateway table, then send the IP-SETUP telegram, the OEM write, the network
// parameter write and the configuration write, each on a socket of its own, and
// list the gateway again. The window stays open.
#include <array>
#include <memory>
#include <string>
#include <utility>

#include "protocol/AddressText.h"
#include "core/CTavrix_NetSocket.h"
#include "protocol/Telegrams.h"
#include "protocol/TypeCatalogue.h"
#include "ui/main/CTavrixLanveroDlg.h"

namespace lanvero {

namespace {

constexpr int kStatusWrongMac = 132;
constexpr int kStatusSendFailed = 133;  // + result: 134 sent
constexpr int kStatusSendingConfig = 145;
constexpr int kStatusMissingIp = 147;
constexpr int kStatusReading = 148;
constexpr int kStatusSendingIp = 149;
constexpr int kStatusSendingOem = 194;
constexpr int kStatusFirstState = 198;  // + state code 1..4
constexpr int kStatusModeNotAllowed = 208;
constexpr int kStatusSendingNetwork = 211;

constexpr int kStateGo = 0, kStateLocked = 1, kStateUnknownType = 2, kStateNotListed = 3,
              kStateBadRecord = 4;

// Type 00 02 00 01 with a 1.x firmware takes every mode, whatever the catalogue says.
constexpr uint32_t kAnyModeBeforeV2Type = 0x00020001;

constexpr int kWaitFamily1Ms = 500;
constexpr int kWaitFamily0Ms = 8000;

// Only the write edition that keeps its mode fixed re-reads a single gateway.
constexpr int kEditionRereadsOneRow = 5;

constexpr std::array<int, 5> kSerialLists{idc::kBaud, idc::kDataBits, idc::kStopBits, idc::kParity,
                                          idc::kFlow};

bool ModeAllowed(uint32_t typeCode, int modeIndex, const std::string& firmware) {
    const uint32_t bit = ModeBit(modeIndex);
    for (const GatewayType& type : kGatewayTypes) {
        if (type.code != typeCode || (type.modeMask & bit) != 0) continue;
        if (type.code == kAnyModeBeforeV2Type && firmware.starts_with("1.")) continue;
        return false;
    }
    return true;
}

}  // namespace

int CTavrixLanveroDlg::SendOnFreshSocket(int family,
                                         const std::function<int(CTavrix_NetSocket&)>& send) {
    auto socket = std::make_unique<CTavrix_NetSocket>();
    socket->SetOwner(this);
    const int result = send(*socket);
    WaitForReply(family == 1 ? kWaitFamily1Ms : kWaitFamily0Ms);
    socket->Close();
    return result;
}

int CTavrixLanveroDlg::CheckGatewayState(std::string_view macText, uint32_t& typeCode) const {
    typeCode = 0;
    const GatewayTable& table = Table();
    const int row = table.FindFirstByMac(macText);
    if (row < 0) return kStateNotListed;
    if (Edition() == 0 && Model().Checked(idc::kOemCheck)) {
        typeCode = TypeCodeFromOemEntry(Model().CurText(idc::kOemType));
        return kStateGo;
    }
    typeCode = table.ItemData(row);
    if (Edition() == 0) return kStateGo;
    switch (table.Image(row)) {
        case RowIcon::NoPassword:
        case RowIcon::Unlocked:
            return kStateGo;
        case RowIcon::Locked:
            return kStateLocked;
        case RowIcon::BadRecord:
            return kStateBadRecord;
        case RowIcon::Found:
        case RowIcon::UnknownType:
            break;
    }
    return kStateUnknownType;
}

int CTavrixLanveroDlg::FindGatewayRow(std::optional<std::string_view> ipText,
                                      std::string_view macText) const {
    const GatewayTable& table = Table();
    const int row = table.FindFirstByMac(macText);
    if (row < 0 || !ipText) return row;
    const std::string& listed = table.Text(row, col::kIp);
    if (listed == *ipText) return row;
    if (listed.find("DHCP") != std::string::npos && ipText->find("DHCP") != std::string_view::npos)
        return row;
    return -1;
}

bool CTavrixLanveroDlg::RereadGatewayRow(int row, const std::string& ipText) {
    GatewayTable& table = Table();
    // The read sequence addresses the row's IP column.
    table.SetText(row, col::kIp, ipText);
    table.SetText(row, col::kPort, "???");
    table.SetText(row, col::kRemoteIp, "???");
    table.SetItemData(row, 0);
    table.SetImage(row, RowIcon::UnknownType);

    SetStatus(kStatusReading);
    ReadGatewayRow(row);
    SetStatus(0);
    Model().SetFocus(idc::kTable);

    if (table.ItemData(row) == 0) {
        table.SetImage(row, RowIcon::UnknownType);
        return false;
    }
    if (table.Image(row) == RowIcon::BadRecord) return false;
    Model().SetText(idc::kPort, table.Text(row, col::kPort));
    Model().SetText(idc::kRemoteIp, table.Text(row, col::kRemoteIp));
    return true;
}

void CTavrixLanveroDlg::OnOK() {
    ControlModel& m = Model();
    GatewayTable& table = Table();

    SetStatus(0);
    const std::string macText = NormaliseMac(m.Text(idc::kMac));
    if (macText.size() != 12) {
        SetStatus(kStatusWrongMac);
        return;
    }

    // The IP text as the writes address it: the dotted value or "DHCP", keeping a
    // DHCP mark so that it still matches a row listed with one.
    const std::string typed = m.Text(idc::kIp);
    uint32_t address = ParseDottedIPv4(typed);
    std::string ipText = address != 0 ? FormatDotted(address) : std::string("DHCP");
    if (typed.find("(DHCP)") != std::string::npos) ipText += " (DHCP)";
    m.SetText(idc::kIp, ipText);

    // Family and firmware from the last row of the MAC address, state from the first.
    const int lastRow = table.FindLastByMac(macText);
    const int family = lastRow >= 0 && table.Text(lastRow, col::kFamily).starts_with('1') ? 1 : 0;
    const std::string firmware = lastRow >= 0 ? table.Text(lastRow, col::kFirmware) : std::string();
    uint32_t typeCode = 0;
    const int state = CheckGatewayState(macText, typeCode);

    if (m.Visible(idc::kMode)) {
        if (state > kStateGo) {
            SetStatus(kStatusFirstState + state);
            return;
        }
        if (!ModeAllowed(typeCode, m.Selection(idc::kMode), firmware)) {
            SetStatus(kStatusModeNotAllowed);
            return;
        }
    }
    // With the mode hidden (type not recognised) the address may still be set.

    SetBusy(true);
    int result = 1;
    bool refreshPending = false;

    if (FindGatewayRow(ipText, macText) < 0) {
        SetStatus(kStatusSendingIp);
        result = SendOnFreshSocket(family, [&](CTavrix_NetSocket& socket) {
            socket.SetNewAddress(address);
            socket.SetMacTail(MacTailFromText(macText));
            return socket.SendIpSetup(BroadcastSetting(), AdapterBroadcasts(), family);
        });
        SetStatus(kStatusSendFailed + result);
        if (result == 0) {
            SetBusy(false);
            return;
        }
        if (ipText != "DHCP") {
            refreshPending = true;
        } else {
            // The gateway now asks its DHCP server: list it again to learn the address
            // it got. The refresh empties the form; the communication settings typed
            // survive it, the mask and default gateway do not (no network write).
            const std::string port = m.Text(idc::kPort);
            const std::string remote = m.Text(idc::kRemoteIp);
            const std::string allowed = m.Text(idc::kAllowedMask);
            std::array<int, kSerialLists.size()> serial{};
            for (std::size_t i = 0; i < kSerialLists.size(); ++i)
                serial[i] = m.Selection(kSerialLists[i]);

            ListRefresh();

            m.SetText(idc::kPort, port);
            m.SetText(idc::kRemoteIp, remote);
            m.SetText(idc::kAllowedMask, allowed);
            for (std::size_t i = 0; i < kSerialLists.size(); ++i)
                m.SetSelection(kSerialLists[i], serial[i]);
            SetBusy(true);

            const int row = table.FindFirstByMac(macText);
            if (row >= 0) {
                address = ParseDottedIPv4(table.Text(row, col::kIp));
                ipText = FormatDotted(address);
            }
        }
    }

    if (address == 0 || state > kStateGo) {
        if (refreshPending) ListRefresh();
        SetStatus(address == 0 ? kStatusMissingIp : kStatusFirstState + state);
        SetBusy(false);
        return;
    }

    if (m.Checked(idc::kOemCheck)) {
        SetStatus(kStatusSendingOem);
        result = SendOnFreshSocket(
            family, [&](CTavrix_NetSocket& socket) { return socket.SendOemWrite(ipText, family); });
        SetStatus(kStatusSendFailed + result);
        m.SetChecked(idc::kOemCheck, false);
    }

    if (NetworkParametersChanged(macText)) {
        SetStatus(kStatusSendingNetwork);
        SendOnFreshSocket(family, [&](CTavrix_NetSocket& socket) {
            return socket.SendNetworkUpdateRequest(ipText, family);
        });
        SetStatus(0);
    }

    if (m.Visible(idc::kMode)) {
        SetStatus(kStatusSendingConfig);
        result = SendOnFreshSocket(family, [&](CTavrix_NetSocket& socket) {
            return socket.SendConfigWrite(ipText, macText, typeCode, family);
        });
        SetStatus(kStatusSendFailed + result);
    }

    if (result == 0) {
        SetBusy(false);
        return;
    }

    if (Edition() == kEditionRereadsOneRow) {
        const int row = FindGatewayRow(std::nullopt, macText);
        if (row >= 0 && RereadGatewayRow(row, ipText)) {
            SetBusy(false);
            return;
        }
    }

    ListRefresh();
    const int row = FindGatewayRow(ipText, macText);
    if (row >= 0) {
        m.SelectRow(idc::kTable, row);
        OnGatewayItemChanged();
    }
    SetBusy(false);
}

}  // namespace lanvero
