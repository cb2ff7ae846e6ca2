#pragma once
// Dialog 102, the main window: icon buttons and password status on top, the
// gateway table with its legend, the refresh button, the configuration form,
// the status line with the progress bar and the set-configuration button.
// German and English templates hold the same controls under the same numbers.
#include "platform/dialog/DialogTemplate.h"
#include "resources/Strings.h"

namespace lanvero {

inline constexpr int kMainDialogId = 102;

// Control numbers of dialog 102.
namespace idc {
inline constexpr int kSetConfig = 1;  // OK command, "Konfiguration setzen"
inline constexpr int kRefresh = 9;    // "Liste auffrischen"
inline constexpr int kMode = 1001;
inline constexpr int kRemoteLabel = 1002;
inline constexpr int kRemoteHint = 1003;
inline constexpr int kMaskLabel = 1004;
inline constexpr int kMaskHint = 1005;
inline constexpr int kModeLabel = 1006;
inline constexpr int kPortLabel = 1007;
inline constexpr int kPortHint = 1008;
inline constexpr int kProgress = 1009;
inline constexpr int kModeDescription = 1010;
inline constexpr int kExport = 1011;
inline constexpr int kOemType = 1012;
inline constexpr int kOemCheck = 1013;
inline constexpr int kPassword = 1014;
inline constexpr int kBaud = 1015;
inline constexpr int kPasswordStatus = 1016;
inline constexpr int kBaudLabel = 1017;
inline constexpr int kDataBits = 1018;
inline constexpr int kBroadcast = 1019;
inline constexpr int kDefaultGateway = 1020;
inline constexpr int kDataBitsLabel = 1021;
inline constexpr int kStopBits = 1022;
inline constexpr int kStopBitsLabel = 1023;
inline constexpr int kFlow = 1024;
inline constexpr int kFlowLabel = 1025;
inline constexpr int kParity = 1026;
inline constexpr int kParityLabel = 1027;
inline constexpr int kSerialLine = 1028;
inline constexpr int kResetIp = 1029;
inline constexpr int kDhcpHint = 1033;
inline constexpr int kSubnetHint = 1034;
inline constexpr int kGatewayHint = 1035;
inline constexpr int kStatus = 1091;
inline constexpr int kMac = 1105;
inline constexpr int kIp = 1106;
inline constexpr int kPort = 1107;
inline constexpr int kTable = 1108;
inline constexpr int kRemoteIp = 1109;
inline constexpr int kAllowedMask = 1110;
inline constexpr int kSubnetMask = 1111;
inline constexpr int kGatewayCount = 1120;  // number of gateways listed, after "Gateways:"
// The legend of a row not read, shown once a refresh leaves rows unread.
inline constexpr int kNotReadLegendImage = 1121;
inline constexpr int kNotReadLegendText = 1122;
}  // namespace idc

// Bitmaps of the legend under the gateway table, left to right.
inline constexpr int kLegendBitmaps[4] = {145, 146, 147, 148};
// Legend beside the refresh button: the bad-record image left, the magnifier right.
inline constexpr int kBadRecordLegendBitmap = 155;
inline constexpr int kFoundLegendBitmap = 156;
// Under it, the greyed magnifier of a row not read.
inline constexpr int kNotReadLegendBitmap = 157;

// The template in one language.
DialogTemplate Dialog102(Language language);

}  // namespace lanvero
