#pragma once
// One change for several gateways: the fields the gateways of a plant may share
// (mode, port, remote address, allowed-IP mask, the serial settings), planned onto
// each gateway's values as read, one verified write (core/VerifiedWrite.h) each.
// An address is one gateway's and never among them. A saved list's row gives the
// same fields for the window's restore, and its address fields as well, since a
// restore writes one gateway per row. Pure functions over plain values.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/AddressGuard.h"
#include "core/PlantDiff.h"
#include "core/VerifiedWrite.h"
#include "platform/Result.h"

namespace lanvero {

// A row's address fields as the command line's apply reads them: the address
// dotted or "DHCP", the mask dotted, the default gateway dotted or "" for none.
struct AddressFields {
    std::optional<std::string> ip, mask, gateway;
    // An address a hand-written row gave beside "dhcp": true; the guard refuses it.
    std::optional<uint32_t> besideDhcp;

    bool Empty() const { return !ip && !mask && !gateway; }
};

struct SharedFields {
    std::optional<int> mode;  // index of the mode list
    std::optional<uint16_t> port;
    std::optional<uint32_t> remoteIp;
    std::optional<uint32_t> allowedMask;
    std::optional<int32_t> baud;
    std::optional<uint8_t> dataBits, stopBits, parity, flow;
    AddressFields address;  // a restore's only; never among the shared fields

    bool Empty() const { return Named().empty(); }
    bool HasSerial() const { return baud || dataBits || stopBits || parity || flow; }
    // The fields set, in form order.
    std::vector<FormField> Named() const;
};

// The shared fields a saved list's gateway gives, by the export's field names, and
// its address fields; a value the export would not write gives nullopt and the
// field's name in `badField`.
std::optional<SharedFields> SharedFieldsOf(const ListedGateway& listed, std::string& badField);

// String numbers of why a gateway takes no shared write.
namespace sharedtext {
inline constexpr int kNotRead = 5300;      // its configuration was not read (or is locked)
inline constexpr int kNoMode = 5301;       // the edition offers no mode for it
inline constexpr int kNoSerial = 5302;     // the edition shows no serial settings for it
inline constexpr int kModeTooHigh = 5303;  // no such mode in the edition
}  // namespace sharedtext

// Why a gateway takes no shared write; each value is the string number that says so.
enum class SharedWriteRefusal {
    NotRead = sharedtext::kNotRead,
    NoMode = sharedtext::kNoMode,
    NoSerial = sharedtext::kNoSerial,
    ModeTooHigh = sharedtext::kModeTooHigh,
};

// The write of `fields` onto `gateway` as listed: every field not named goes back as
// the gateway reported it, the address fields as listed unless `fields` names them. The
// error's code says why not (SharedWriteRefusal, a string number).
Result<WriteRequest> PlanSharedWrite(const Gateway& gateway, const SharedFields& fields,
                                     int edition);

// The guard's request for a shared write to table row `row`: no address asked, so
// the guard looks at the gateway itself (a MAC answered from several addresses).
AddressRequest SharedAddressRequest(int row);

// The guard's request for a restore's write of `address` to table row `row`.
AddressRequest RestoreAddressRequest(int row, const AddressFields& address);

// A change to DHCP with a mask or default gateway onto a gateway that reports DHCP
// and is on a fixed address now: a DHCP write sends no network parameters after it,
// so they go first, alone, at the address it has (as apply does). The steps in order.
std::vector<SharedFields> RestoreSteps(const Gateway& gateway, const SharedFields& fields);

}  // namespace lanvero
