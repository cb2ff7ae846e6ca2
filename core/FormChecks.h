#pragma once
// Checks on the configuration form before set configuration sends anything. What
// a person typed must mean exactly what it reads as (the address conversions
// would turn 192.168.10.300 into 192.168.11.44), and a gateway whose
// configuration was never read gets a configuration write only once every
// communication and serial field it offers is filled in. Widget-free: the checks
// read the form through SetConfigForm, so the window and the command line share
// them. A refusal names the field and the text; nothing here sends.
#include <optional>
#include <string>
#include <string_view>

#include "core/FormRules.h"
#include "core/GatewayTable.h"

namespace lanvero {

class SetConfigForm;

// String number of the field's name in messages.
int FieldNameString(FormField field);

// Messages, %1 the field's name and %2 the text as typed.
namespace formcheck {
inline constexpr int kBadAddress = 3800;
inline constexpr int kBadMask = 3801;
inline constexpr int kBadPort = 3802;
inline constexpr int kBadMacByte = 3803;  // the reset IP dialog's two bytes
inline constexpr int kMissing = 3804;
inline constexpr int kMissingNotRead = 3805;     // the row's configuration was never read
inline constexpr int kMissingLocked = 3806;      // ... because of its password
inline constexpr int kBadGatewayIp = 3807;       // empty means DHCP
inline constexpr int kBadDefaultGateway = 3808;  // empty means none
}  // namespace formcheck

struct FieldRefusal {
    FormField field = FormField::Ip;
    int message = 0;
    std::string typed;
    // The message in the user-interface language.
    std::string Text() const;
};

// How much of a row's configuration the form could show.
enum class RowReading {
    Read,     // the configuration reply was accepted: the form shows its values
    NotRead,  // no reply, a bad record or an unknown type: nothing to show
    Locked,   // the reply carried a password digest this program does not match
};
// The row of the gateway the command works on; a row that is not listed counts
// as read (the command refuses it for that reason).
RowReading ReadingOfRow(const GatewayTable& table, int row);

// Whether the gateway's address field reads as an address: empty or "DHCP" (any
// case) for DHCP, or four fields of 0 to 255; either may carry the " (DHCP)" mark
// the table lists a DHCP gateway with.
bool IsTypedGatewayAddress(std::string_view text);

// The first field, in form order, whose typed text does not mean what it reads
// as: the address, the subnet mask (empty or a mask), the default gateway (empty
// or an address) and, where the form offers them and they hold text, the port,
// the remote address and the allowed-IP mask. Run first: nothing has been sent.
std::optional<FieldRefusal> CheckTypedValues(const SetConfigForm& form);

// Before the command goes on to its writes with the mode offered: the first
// offered communication text field that is empty and, for a row whose
// configuration was never read, the mode and the offered serial lists without
// a choice. A read row keeps a list without a choice (its gateway reported a
// value the list does not hold).
std::optional<FieldRefusal> CheckFilledIn(const SetConfigForm& form, RowReading reading);

}  // namespace lanvero
