#pragma once
// The gateways as the command line prints them, views of their typed values
// (core/Gateway.h): every column the window holds, the state in words, and a mark
// on addresses that more than one MAC answers from. JSON and CSV use
// language-free names and numbers as numbers; the plain table uses the chosen
// language.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/Json.h"
#include "core/GatewayTable.h"

namespace lanvero::cli {

// Language-free name of a gateway's state: "found", "unknown-type", "no-password",
// "wrong-password", "password-matches", "bad-record", and "not-read" for an
// identified gateway whose configuration did not come.
std::string StateName(const Gateway& gateway);
// The words in the chosen language.
std::string StateWords(const Gateway& gateway);
// Whether every read of the gateway gave its values, so that an export of it can
// restore it.
bool FullyRead(const Gateway& gateway);

// An address text the writes use without its DHCP mark.
std::string WithoutDhcpMark(const std::string& addressText);

// Rows whose address is also used by a row of another MAC address.
std::vector<bool> DuplicateAddresses(const GatewayTable& table);
// One warning per such address, in the chosen language, without the program name.
std::vector<std::string> DuplicateWarnings(const GatewayTable& table);

// "0x00030001".
std::string TypeCodeText(uint32_t typeCode);

// The fields of one gateway, in their fixed order, as JSON values.
JsonObject GatewayObject(const Gateway& gateway, bool duplicateAddress);
// The same field names, the CSV header of search and export.
std::vector<std::string> GatewayFieldNames();

// search --format json|csv|table and show --format json|table.
std::string GatewaysJson(const GatewayTable& table);
std::string GatewaysCsv(const GatewayTable& table);
// `width` 0: every column (not a terminal, or --wide). Otherwise the columns a
// technician reads first (type, address, MAC, family, mode, port, state), the
// least needed of them left out until the lines fit into `width`.
std::string GatewaysTable(const GatewayTable& table, std::size_t width = 0);

// Text in columns: each column as wide as its widest cell, in characters (so that
// German texts line up), two blanks apart; the columns `shown` leaves out (empty:
// none) are not written. One line per row, each ending in a newline.
std::vector<std::size_t> ColumnWidths(const std::vector<std::vector<std::string>>& rows);
std::string TextColumns(const std::vector<std::vector<std::string>>& rows,
                        const std::vector<std::size_t>& widths,
                        const std::vector<bool>& shown = {});
std::string GatewayJson(const GatewayTable& table, int row);
std::string GatewayDetails(const GatewayTable& table, int row);

}  // namespace lanvero::cli
