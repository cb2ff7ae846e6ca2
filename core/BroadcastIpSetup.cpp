#include "core/BroadcastIpSetup.h"

#include "platform/CAsyncSocket.h"
#include "platform/Clock.h"
#include "protocol/AddressText.h"
#include "protocol/Telegrams.h"

namespace lanvero {

namespace {
constexpr int kPauseAfterFamily0Ms = 250;
constexpr int kPauseAfterFamily1Ms = 50;

// False when broadcast permission was refused: the call then ends at once.
bool SendOneFamily(int family, uint32_t newAddress, uint16_t macTail,
                   std::string_view destination) {
    CAsyncSocket socket;
    const uint16_t port = FamilyPort(family);
    // A socket that cannot be created only skips this family: the result is still true, so the
    // pause and the other family follow.
    if (socket.Create(port)) {
        if (!socket.SetBroadcast(true)) return false;
        const auto telegram = BuildIpSetup(family, newAddress, macTail);
        socket.SendTo(telegram.data(), telegram.size(), port, destination);
    }
    socket.Close();
    return true;
}
}  // namespace

void BroadcastIpSetup(std::string_view newAddressText, std::string_view destination, uint8_t mac5,
                      uint8_t mac6) {
    const uint32_t newAddress = ParseDottedIPv4(newAddressText);
    // The fifth MAC byte goes on top: 0x12 and 0x34 give 0x1234.
    const auto macTail = static_cast<uint16_t>((mac5 << 8) | mac6);
    if (!SendOneFamily(0, newAddress, macTail, destination)) return;
    ActiveClock().SleepMs(kPauseAfterFamily0Ms);
    if (!SendOneFamily(1, newAddress, macTail, destination)) return;
    ActiveClock().SleepMs(kPauseAfterFamily1Ms);
}

}  // namespace lanvero
