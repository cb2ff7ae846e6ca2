#pragma once
// A gateway as an export file holds it: the fields of every column the window
// holds and of what a restore needs, in their fixed order, with language-free
// names and numbers as numbers. The command line's export and search print it,
// the window's restore compares a saved list with it.
#include <cstdint>
#include <string>
#include <vector>

#include "core/GatewayTable.h"
#include "core/Json.h"

namespace lanvero {

// Language-free name of a gateway's state: "found", "unknown-type", "no-password",
// "wrong-password", "password-matches", "bad-record", and "not-read" for an
// identified gateway whose configuration did not come.
std::string StateName(const Gateway& gateway);
// Whether every read of the gateway gave its values, so that an export of it can
// restore it.
bool FullyRead(const Gateway& gateway);

// Rows whose address is also used by a row of another MAC address.
std::vector<bool> DuplicateAddresses(const GatewayTable& table);

// "0x00030001".
std::string TypeCodeText(uint32_t typeCode);

// Language-free names of the mode list's entries: "tcp-server" ... "udp-passive";
// "" outside 0..3.
std::string ModeName(int index);

// The fields of one gateway, in their fixed order, as JSON values.
JsonObject GatewayObject(const Gateway& gateway, bool duplicateAddress);
// The same field names, the CSV header of search and export.
std::vector<std::string> GatewayFieldNames();

// Every row's object, a JSON array.
std::string GatewaysJson(const GatewayTable& table);

}  // namespace lanvero
