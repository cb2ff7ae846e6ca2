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
#include "core/GatewayExport.h"
#include "core/GatewayTable.h"

namespace lanvero::cli {

// core/GatewayExport.h: the export's fields, the state's name and whether a row was read.
using lanvero::DuplicateAddresses;
using lanvero::FullyRead;
using lanvero::GatewayFieldNames;
using lanvero::GatewayObject;
using lanvero::GatewaysJson;
using lanvero::StateName;
using lanvero::TypeCodeText;

// The words in the chosen language.
std::string StateWords(const Gateway& gateway);

// An address text the writes use without its DHCP mark.
std::string WithoutDhcpMark(const std::string& addressText);

// One warning per address more than one MAC answers from, in the chosen language, without the
// program name.
std::vector<std::string> DuplicateWarnings(const GatewayTable& table);

// search --format json|csv|table and show --format json|table.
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
