#include "core/CTavrix_NetSocket.h"

#include <cstdio>
#include <memory>

#include "core/FormRules.h"
#include "core/ReadSteps.h"
#include "core/SearchAdmission.h"
#include "protocol/AddressText.h"
#include "protocol/Destinations.h"
#include "resources/Strings.h"

namespace lanvero {

// Closing happens in this body because the members, the lock among them, are destroyed only after
// it.
CTavrix_NetSocket::~CTavrix_NetSocket() { Close(); }

// An open socket is kept as it is and the port is then not looked at, so one object stays on the
// port of its first send.
bool CTavrix_NetSocket::EnsureCreated(uint16_t port) { return IsOpen() || Create(port); }

int CTavrix_NetSocket::SendUnicast(const uint8_t* data, std::size_t length, uint16_t port,
                                   std::string_view address) {
    // Set before the send, so the filter in OnReceive is in place however fast the reply comes.
    m_peer = InetAddr(address);
    return SendTo(data, length, port, address) == kSocketError ? 0 : 1;
}

int CTavrix_NetSocket::SendToAll(const uint8_t* data, std::size_t length, uint16_t port,
                                 const std::vector<std::string>& destinations) {
    // After a broadcast any gateway may answer, so a peer left from an earlier unicast must not
    // filter the replies.
    m_peer.reset();
    int sent = 0;
    for (const std::string& destination : destinations) {
        // One destination that worked is enough for 1; a failing adapter does not stop the others.
        // An empty list gives 0.
        if (SendTo(data, length, port, destination) != kSocketError) sent = 1;
    }
    return sent;
}

int CTavrix_NetSocket::SendSearch(std::string_view broadcastSetting,
                                  const std::vector<std::string>& adapterBroadcasts, int family) {
    m_receiveMode = ReceiveMode::Search;
    const auto header = RequestHeader(Request::Search, family);
    const uint16_t port = FamilyPort(family);
    if (!EnsureCreated(port)) return 0;
    // Without this permission the system refuses to send to a broadcast address, so it has to come
    // before SendToAll.
    if (!SetBroadcast(true)) return 0;
    return SendToAll(header.data(), header.size(), port,
                     ChooseDestinations(broadcastSetting, adapterBroadcasts));
}

int CTavrix_NetSocket::SendRowRequest(Request request) {
    if (m_owner == nullptr) return 0;
    const Gateway& gateway = m_owner->Table().At(m_row);
    const std::string address = UnicastAddressText(gateway);
    const int family = FamilyOf(gateway.family);
    const uint16_t port = FamilyPort(family);
    // Only the identity request opens the socket; the other two run on it.
    if (request == Request::Identity && !EnsureCreated(port)) return 0;
    const auto header = RequestHeader(request, family);
    return SendUnicast(header.data(), header.size(), port, address);
}

int CTavrix_NetSocket::SendIdentityRequest() {
    m_receiveMode = ReceiveMode::Identity;
    return SendRowRequest(Request::Identity);
}

// Called by OnIdentityReply while the socket is open. The mode changes before the request leaves,
// so the next datagram goes to the network parser.
int CTavrix_NetSocket::SendNetworkRequest() {
    m_receiveMode = ReceiveMode::Network;
    return SendRowRequest(Request::Network);
}

int CTavrix_NetSocket::SendConfigRequest() {
    m_receiveMode = ReceiveMode::Configuration;
    return SendRowRequest(Request::Config);
}

int CTavrix_NetSocket::SendConfigWrite(std::string_view ipText, std::string_view macText,
                                       uint32_t typeCode, int family) {
    if (m_owner == nullptr) return SendConfigWrite(ipText, macText, typeCode, family, {});
    FormTexts form;
    form.modeIndex = m_owner->ControlSelection(ctl::kMode);
    form.port = m_owner->ControlText(ctl::kPort);
    form.remoteIp = m_owner->ControlText(ctl::kRemoteIp);
    form.allowedMask = m_owner->ControlText(ctl::kAllowedMask);
    form.baud = m_owner->ControlText(ctl::kBaud);
    form.dataBits = m_owner->ControlText(ctl::kDataBits);
    form.stopBits = m_owner->ControlText(ctl::kStopBits);
    form.parityIndex = m_owner->ControlSelection(ctl::kParity);
    form.flowIndex = m_owner->ControlSelection(ctl::kFlow);
    // TCP-Client: the form's mask bytes are filler.
    return SendConfigWrite(ipText, macText, typeCode, family, ConfigValuesOfForm(form));
}

int CTavrix_NetSocket::SendConfigWrite(std::string_view ipText, std::string_view macText,
                                       uint32_t typeCode, int family, const ConfigValues& values) {
    m_receiveMode = ReceiveMode::ConfigWrite;
    const RandomByteSource random = TimeSeededRandom();
    const uint16_t port = FamilyPort(family);
    if (!EnsureCreated(port)) return 0;
    if (m_owner == nullptr) return 0;
    const auto telegram = BuildConfigWrite(
        FamilyOf(family), MacFromDigits(macText).value_or(MacAddress{}), typeCode, values,
        m_owner->PasswordProtection() != 0, m_owner->ConfigPassword(), random);
    return SendUnicast(telegram.data(), telegram.size(), port, ipText);
}

int CTavrix_NetSocket::SendIpSetup(std::string_view broadcastSetting,
                                   const std::vector<std::string>& adapterBroadcasts, int family) {
    m_receiveMode = ReceiveMode::None;
    const auto telegram = BuildIpSetup(FamilyOf(family), m_newAddress, m_macTail);
    const uint16_t port = FamilyPort(family);
    if (!EnsureCreated(port)) return 0;
    if (!SetBroadcast(true)) return 0;
    return SendToAll(telegram.data(), telegram.size(), port,
                     ChooseDestinations(broadcastSetting, adapterBroadcasts));
}

// First half of changing subnet mask and default gateway: it sends the same request as a row read,
// but the mode leads the reply to OnNetworkUpdateReply, which answers with the changed settings.
// No table row is needed.
int CTavrix_NetSocket::SendNetworkUpdateRequest(std::string_view ipText, int family) {
    m_receiveMode = ReceiveMode::NetworkUpdate;
    const uint16_t port = FamilyPort(family);
    if (!EnsureCreated(port)) return 0;
    const auto header = RequestHeader(Request::Network, family);
    return SendUnicast(header.data(), header.size(), port, ipText);
}

int CTavrix_NetSocket::SendOemWrite(std::string_view ipText, int family) {
    const uint32_t typeCode =
        m_owner ? TypeCodeFromOemEntry(m_owner->ControlText(ctl::kOemType)) : 0;
    return SendOemWrite(ipText, family, typeCode);
}

int CTavrix_NetSocket::SendOemWrite(std::string_view ipText, int family, uint32_t typeCode) {
    m_receiveMode = ReceiveMode::OemWrite;
    const uint16_t port = FamilyPort(family);
    if (!EnsureCreated(port)) return 0;
    if (m_owner == nullptr) return 0;
    const auto telegram = BuildOemWrite(FamilyOf(family), typeCode, OemIdentificationText());
    return SendUnicast(telegram.data(), telegram.size(), port, ipText);
}

void CTavrix_NetSocket::OnReceive(int error) {
    auto buffer = std::make_unique_for_overwrite<uint8_t[]>(kReceiveBufferSize);
    uint32_t from = 0;
    uint16_t fromPort = 0;
    const int received = ReceiveFrom(buffer.get(), kReceiveBufferSize, from, fromPort);

    if (received < 0) return;

    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        // A unicast exchange hears only its gateway: no other host may fill a row or ack a write.
        const bool fromPeer = !m_peer || *m_peer == from;
        const auto length = static_cast<std::size_t>(received);
        if (fromPeer) {
            switch (m_receiveMode) {
                case ReceiveMode::Search:
                    OnSearchReply(from, fromPort, buffer.get(), length);
                    break;
                case ReceiveMode::Identity:
                    OnIdentityReply(from, buffer.get(), length);
                    break;
                case ReceiveMode::Network:
                    OnNetworkReply(from, buffer.get(), length);
                    break;
                case ReceiveMode::Configuration:
                    OnConfigReply(from, buffer.get(), length);
                    break;
                case ReceiveMode::NetworkUpdate:
                    OnNetworkUpdateReply(from, buffer.get(), length);
                    break;
                case ReceiveMode::None:
                case ReceiveMode::ConfigWrite:
                case ReceiveMode::OemWrite:
                    break;
            }
        }
    }
    buffer.reset();
    CAsyncSocket::OnReceive(error);
}

void CTavrix_NetSocket::OnSearchReply(uint32_t source, uint16_t sourcePort, const uint8_t* data,
                                      std::size_t length) {
    const auto reply = DecodeSearchReply(data, length);
    if (!reply || m_owner == nullptr) return;
    if (SearchAdmission* admission = m_owner->SearchRowAdmission()) {
        if (!admission->FromGateway(source, sourcePort, reply->family)) return;
        if (!admission->TakeRow(source, reply->family)) return;
    }
    AppendSearchRow(m_owner->Table(), source, *reply);
}

void CTavrix_NetSocket::OnIdentityReply(uint32_t /*source*/, const uint8_t* data,
                                        std::size_t length) {
    if (m_owner == nullptr) return;
    // Only an accepted reply moves the chain on. Otherwise no request follows and the mode stays
    // Identity, so a later reply can still be accepted.
    if (ApplyIdentityReply(m_owner->Table(), m_row, m_owner->TypeFilter(), data, length) ==
        StepOutcome::Accepted) {
        SendNetworkRequest();
    }
}

void CTavrix_NetSocket::OnNetworkReply(uint32_t source, const uint8_t* data, std::size_t length) {
    if (m_owner == nullptr) return;
    // Unlike the other two row steps this one passes the sender's address on to be applied to the
    // row.
    if (ApplyNetworkReply(m_owner->Table(), m_row, source, data, length) == StepOutcome::Accepted) {
        SendConfigRequest();
    }
}

void CTavrix_NetSocket::OnConfigReply(uint32_t /*source*/, const uint8_t* data,
                                      std::size_t length) {
    if (m_owner == nullptr) return;
    // Last step of the row read: the completion message goes out only when the configuration was
    // accepted, so a read that breaks off earlier posts nothing.
    if (ApplyConfigReply(m_owner->Table(), m_row, m_owner->PasswordProtection() != 0,
                         m_owner->ConfigPassword(), data, length) == StepOutcome::Accepted) {
        m_owner->PostNetworkMessage(kNetworkComplete);
    }
}

void CTavrix_NetSocket::OnNetworkUpdateReply(uint32_t source, const uint8_t* data,
                                             std::size_t length) {
    if (m_owner == nullptr) return;
    if (length == 4) {
        if (IsNetworkUpdateAck(data, length)) m_owner->PostNetworkMessage(kNetworkComplete);
        return;
    }
    if (length != 124 && length != 16) return;
    const NetworkUpdateValues values = m_owner->NetworkUpdate().value_or(
        NetworkUpdateValues{ParseDottedIPv4(m_owner->ControlText(ctl::kSubnetMask)),
                            ParseDottedIPv4(m_owner->ControlText(ctl::kDefaultGateway))});
    const uint32_t mask = values.subnetMask;
    const uint32_t defaultGateway = values.defaultGateway;
    const auto update = BuildNetworkUpdate(data, length, mask, defaultGateway);
    if (!update) return;
    // Back to where the reply came from, on the port the reply's form names.
    SendTo(update->bytes.data(), update->bytes.size(), update->port, source);
}

}  // namespace lanvero
