#pragma once
// One exchange with the gateways: a send operation, then the replies that the
// receive mode routes to one parser each, while the owner's reply wait pumps.
// The command that starts an exchange owns the object and destroys it after the
// wait; it never outlives one command step.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/NetOwner.h"
#include "platform/CAsyncSocket.h"
#include "protocol/Telegrams.h"

namespace lanvero {

class CTavrix_NetSocket : public CAsyncSocket {
public:
    static constexpr std::size_t kReceiveBufferSize = 32000;

    CTavrix_NetSocket() = default;
    ~CTavrix_NetSocket() override;

    void SetOwner(NetOwner* owner) { m_owner = owner; }
    NetOwner* Owner() const { return m_owner; }
    void SetRowIndex(int row) { m_row = row; }
    int RowIndex() const { return m_row; }
    // Only the IP-SETUP telegram uses these two.
    void SetNewAddress(uint32_t address) { m_newAddress = address; }
    uint32_t NewAddress() const { return m_newAddress; }
    void SetMacTail(uint16_t tail) { m_macTail = tail; }
    uint16_t MacTail() const { return m_macTail; }
    ReceiveMode Mode() const { return m_receiveMode; }

    // Send operations: 1 when the telegram was handed to the network, else 0.
    int SendSearch(std::string_view broadcastSetting,
                   const std::vector<std::string>& adapterBroadcasts, int family);
    // Read sequence of the socket's row: identity, then network and configuration
    // requests sent by the parsers on the same socket.
    int SendIdentityRequest();
    int SendNetworkRequest();
    int SendConfigRequest();
    // The writes. Without values they carry what the owner's form holds at the
    // moment they go (the window's controls by number); with values, those.
    // macText: 12 hex digits without separators.
    int SendConfigWrite(std::string_view ipText, std::string_view macText, uint32_t typeCode,
                        int family);
    int SendConfigWrite(std::string_view ipText, std::string_view macText, uint32_t typeCode,
                        int family, const ConfigValues& values);
    int SendIpSetup(std::string_view broadcastSetting,
                    const std::vector<std::string>& adapterBroadcasts, int family);
    // The update the gateway's reply asks for carries the owner's NetworkUpdate().
    int SendNetworkUpdateRequest(std::string_view ipText, int family);
    int SendOemWrite(std::string_view ipText, int family);
    int SendOemWrite(std::string_view ipText, int family, uint32_t typeCode);

    void OnReceive(int error) override;

    // Parsers; OnReceive calls the one the receive mode selects with the sender.
    // The search also hears the sender's port: the owner's admission decides the row.
    void OnSearchReply(uint32_t source, uint16_t sourcePort, const uint8_t* data,
                       std::size_t length);
    void OnIdentityReply(uint32_t source, const uint8_t* data, std::size_t length);
    void OnNetworkReply(uint32_t source, const uint8_t* data, std::size_t length);
    void OnConfigReply(uint32_t source, const uint8_t* data, std::size_t length);
    void OnNetworkUpdateReply(uint32_t source, const uint8_t* data, std::size_t length);

private:
    // Creates the platform socket on the family's port unless this object has one.
    bool EnsureCreated(uint16_t port);
    int SendRowRequest(Request request);
    int SendUnicast(const uint8_t* data, std::size_t length, uint16_t port,
                    std::string_view address);
    int SendToAll(const uint8_t* data, std::size_t length, uint16_t port,
                  const std::vector<std::string>& destinations);

    uint32_t m_newAddress = 0;
    uint16_t m_macTail = 0;
    ReceiveMode m_receiveMode = ReceiveMode::None;
    NetOwner* m_owner = nullptr;
    int m_row = -1;
    // Held while one datagram is dispatched; a parser may send on this socket.
    std::recursive_mutex m_lock;
    // The gateway a unicast exchange addressed; unset for broadcasts.
    std::optional<uint32_t> m_peer;
};

}  // namespace lanvero
