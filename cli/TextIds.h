#pragma once
// Numbers of the command line's texts in the string table (German and English);
// %1, %2, ... are filled in by Msg.
namespace lanvero::cli::txt {

// Usage errors.
inline constexpr int kUnknownOption = 3100;
inline constexpr int kNeedsValue = 3101;
inline constexpr int kNotForCommand = 3102;
inline constexpr int kUnknownCommand = 3103;
inline constexpr int kNoCommand = 3104;
inline constexpr int kBadTarget = 3105;
inline constexpr int kBadAddress = 3106;
inline constexpr int kBadIp = 3107;
inline constexpr int kBadMask = 3108;
inline constexpr int kBadGateway = 3109;
inline constexpr int kBadPort = 3110;
inline constexpr int kNotInList = 3111;
inline constexpr int kLockAndUnlock = 3125;
inline constexpr int kLockWithoutPassword = 3126;
inline constexpr int kBadFormat = 3112;
inline constexpr int kBadEdition = 3113;
inline constexpr int kBadLanguage = 3114;
inline constexpr int kBadOemType = 3115;
inline constexpr int kOemAdminOnly = 3116;
inline constexpr int kNoPasswordOnCommandLine = 3117;
inline constexpr int kNothingToSet = 3118;
inline constexpr int kMissingOperand = 3119;
inline constexpr int kExtraOperand = 3120;
inline constexpr int kBadMac = 3121;
inline constexpr int kBadResetAddress = 3122;
inline constexpr int kGiveOnce = 3123;
inline constexpr int kPasswordFileUnreadable = 3124;
// Why a password file is not read, for kPasswordFileUnreadable's %2.
inline constexpr int kPasswordFileLink = 3140;
inline constexpr int kPasswordFileNotRegular = 3141;
inline constexpr int kPasswordFileNotOwned = 3142;
inline constexpr int kPasswordFileTooLarge = 3143;  // %1 the largest size taken
inline constexpr int kPasswordFileEmpty = 3144;
// The profile's protection is on, its password does not open: %1 the key file, %2 why.
inline constexpr int kPasswordUnopened = 3145;

// Help.
inline constexpr int kHelpOverview = 3150;      // up to the list of commands
inline constexpr int kHelpOverviewTail = 3169;  // after it
// A command's line in that list: search, show, set, reset-ip, export, apply, diff, watch.
inline constexpr int kSummarySearch = 3160;
inline constexpr int kSummaryShow = 3161;
inline constexpr int kSummarySet = 3162;
inline constexpr int kSummaryResetIp = 3163;
inline constexpr int kSummaryExport = 3164;
inline constexpr int kSummaryApply = 3165;
inline constexpr int kSummaryDiff = 3166;
inline constexpr int kSummaryWatch = 3167;
inline constexpr int kHelpSearch = 3151;
inline constexpr int kHelpShow = 3152;
inline constexpr int kHelpSet = 3153;
inline constexpr int kHelpResetIp = 3154;
inline constexpr int kHelpExport = 3155;
inline constexpr int kHelpApply = 3156;
// How the gateways are read, after every help text (the fast read's block).
inline constexpr int kHelpReading = 3503;
inline constexpr int kHelpReadingAndSetting = 3505;
inline constexpr int kProgressRowsRead = 3502;
inline constexpr int kProgressApplyingAtOnce = 3504;

// Gateway tables.
inline constexpr int kHeadFamily = 3200;
inline constexpr int kHeadSubnetMask = 3201;
inline constexpr int kHeadDefaultGateway = 3202;
inline constexpr int kHeadState = 3203;
inline constexpr int kStateFound = 3210;    // + RowIcon, 3210 to 3215
inline constexpr int kStateNotRead = 3217;  // identified, its configuration not read
inline constexpr int kDuplicateMark = 3216;
inline constexpr int kParityNone = 3220;  // + parity index, 3220 to 3222
inline constexpr int kFlowNone = 3223;    // + flow index, 3223 and 3224

// Results, warnings and errors of the commands.
inline constexpr int kDuplicateWarning = 3300;
inline constexpr int kNotListed = 3302;
inline constexpr int kAmbiguousAddress = 3303;
inline constexpr int kPortTaken = 3304;
inline constexpr int kBroadcastRefused = 3305;
inline constexpr int kNoAdapter = 3306;
inline constexpr int kSendFailed = 3307;
inline constexpr int kNotOffered = 3308;
inline constexpr int kModeFixed = 3309;
inline constexpr int kMaskNotUsed = 3310;
inline constexpr int kSetDone = 3311;
inline constexpr int kSetVerified = 3312;
inline constexpr int kVerifyDiffers = 3313;
inline constexpr int kVerifyNoAnswer = 3314;
inline constexpr int kVerifyNotRead = 4759;       // %1 the field's key
inline constexpr int kAnswersAtNow = 4760;        // after the result, %1 the new address
inline constexpr int kVerifyConflicting = 4761;   // %1 the address
inline constexpr int kVerifyNotConfirmed = 4762;  // %1 the key, %2 as read, %3 as planned
inline constexpr int kDryRunHeader = 3315;
inline constexpr int kDryRunNothing = 3316;
inline constexpr int kDryRunDhcpNote = 3317;
inline constexpr int kDryRunUpdateNote = 3318;
inline constexpr int kResetAnswers = 3319;
inline constexpr int kResetNoAnswer = 3320;
inline constexpr int kResetElsewhere = 3321;
inline constexpr int kExported = 3322;
inline constexpr int kExportNothing = 3323;
inline constexpr int kApplySummary = 3324;
inline constexpr int kFileUnreadable = 3326;
inline constexpr int kApplyDrySummary = 3328;
inline constexpr int kVerifyRefused = 3329;
inline constexpr int kStepIpSetup = 3330;  // + SetConfigStep: IP-SETUP .. configuration write
inline constexpr int kStepOemWrite = 3331;
inline constexpr int kStepNetworkUpdate = 3332;
inline constexpr int kStepConfigWrite = 3333;
inline constexpr int kNothingSent = 3334;
inline constexpr int kSkippedNotRead = 3335;  // an apply file's row marked "read": false
// %1 a MAC address, %2 the addresses it answered from.
inline constexpr int kDuplicateMacWarning = 3380;
// %1 the number of gateways the read's deadline left unread.
inline constexpr int kReadDeadline = 3381;
// %1 a sender that answered for more gateways than one sender is listed with, %2 that share.
inline constexpr int kSenderHeldBack = 5211;
// Apply files' restore fields: %1 the place, %2 the value.
inline constexpr int kModeByteWritten = 5212;  // %1 the byte, %2 the list's mode for it
inline constexpr int kBadModeByte = 5213;
inline constexpr int kBadHostBits = 5214;
inline constexpr int kModeByteAgainstMode = 5215;  // %3 the byte's mode, %4 the file's
inline constexpr int kModeByteNotOffered = 5216;   // %3 the byte's mode
inline constexpr int kNoAnswerFirewall = 3382;
// A value the writes need that neither the options nor the gateway give: %1 the
// option (or key); for a gateway never read, and one whose password is missing
// (%2 the password variable).
inline constexpr int kMissingValue = 3457;
inline constexpr int kMissingNotRead = 3458;
inline constexpr int kMissingLocked = 3459;

// Apply files: "FILE:LINE: FIELD: ..." problems.
inline constexpr int kJsonSyntax = 3401;
inline constexpr int kJsonNotArray = 3402;
inline constexpr int kJsonNotObject = 3403;
inline constexpr int kUnknownField = 3404;
inline constexpr int kMissingMac = 3405;
inline constexpr int kDuplicateTarget = 3406;
inline constexpr int kCsvSyntax = 3407;
inline constexpr int kCsvFieldCount = 3408;
inline constexpr int kFieldType = 3409;
inline constexpr int kFileEmpty = 3410;
inline constexpr int kDuplicateColumn = 3411;
inline constexpr int kBadBool = 3412;

// Limits of the input, the journal and interruptions.
inline constexpr int kFileTooLarge = 4100;
inline constexpr int kTooManyTargets = 4101;
inline constexpr int kTooManyValues = 4102;
inline constexpr int kSendRefused = 4103;
inline constexpr int kJournalNoStateFolder = 4104;
inline constexpr int kJournalUnusable = 4105;
inline constexpr int kJournalNotOwn = 4106;
inline constexpr int kJournalWriteFailed = 4107;
inline constexpr int kInterruptedNothingSent = 4108;
inline constexpr int kInterruptedAfter = 4109;
inline constexpr int kInterruptedResetSent = 4110;
inline constexpr int kStoppedBySignal = 4111;
inline constexpr int kListCutLine = 4112;

// Progress on a terminal.
inline constexpr int kProgressReading = 3451;
inline constexpr int kProgressVerifying = 3453;
inline constexpr int kProgressWaitingReset = 3454;
inline constexpr int kProgressLeft = 3455;

// Reach beyond the broadcast domain, diff and watch.
inline constexpr int kBadTargetEntry = 4600;
inline constexpr int kTargetRangeTooWide = 4601;
inline constexpr int kTooManyTargetAddresses = 4602;
inline constexpr int kTargetsFileTooLarge = 4603;
inline constexpr int kBadSearchMs = 4604;
inline constexpr int kBadExpect = 4605;
inline constexpr int kExpectShort = 4606;
inline constexpr int kResetNotLocal = 4607;
inline constexpr int kNoBroadcastNoTargets = 4608;
inline constexpr int kHelpSearching = 4609;
inline constexpr int kNotWithSequential = 4610;
inline constexpr int kEmptyTargetEntry = 4611;  // %1 origin, %2 the list
inline constexpr int kSweepCut = 4612;          // %1 not sent, %2 in all
inline constexpr int kExportFolder = 4613;      // %1 the file, %2 the folder, %3 why
inline constexpr int kDiffDuplicate = 4614;     // %1 the gateway, %2 the file
inline constexpr int kWaitingForPort = 4615;    // %1 the port, %2 seconds
inline constexpr int kWatchPortTaken = 4616;
inline constexpr int kWatchFlood = 4617;            // %1 the address, %2 how many
inline constexpr int kWatchSuppressed = 4618;       // %1 how many
inline constexpr int kResetAddressNotLocal = 4619;  // %1 the new address
inline constexpr int kDiffChanged = 4620;
inline constexpr int kDiffMissing = 4621;
inline constexpr int kDiffNew = 4622;
inline constexpr int kDiffSummary = 4623;
inline constexpr int kDiffNone = 4624;
inline constexpr int kDiffBadFile = 4625;
inline constexpr int kDiffNoMac = 4626;
inline constexpr int kHelpDiff = 4627;
inline constexpr int kHelpWatch = 4640;
inline constexpr int kBadPeriod = 4641;
inline constexpr int kHeadLastChange = 4642;
inline constexpr int kWatchSince = 4643;

// Addresses that cannot hurt the plant (core/AddressGuard.h): %1 the line's gateway.
inline constexpr int kAddrSharedMacTail = 4700;  // %2 the tail, %3 the other, %4 family
inline constexpr int kAddrHeldByGateway = 4701;  // %2 the address, %3 the gateway that has it
inline constexpr int kAddrHeldByComputer = 4702;
inline constexpr int kAddrLoopback = 4703;
inline constexpr int kAddrNetwork = 4704;    // %3 the subnet, "192.168.1.0/24"
inline constexpr int kAddrBroadcast = 4705;  // %3 the subnet
inline constexpr int kAddrNoHost = 4706;
inline constexpr int kAddrSameInFile = 4707;  // %3 the other gateway, %4 its line
inline constexpr int kAddrAndDhcp = 4708;
inline constexpr int kAddrNothingSent = 4709;

// Locks and changes nobody named (4800-4899).
inline constexpr int kLockAgainstOption = 4800;       // %1 place, %2 the row's value, %3 the option
inline constexpr int kRowLockWithoutPassword = 4801;  // %1 the row's place
inline constexpr int kForcedChange = 4802;  // %1 field, %2 the gateway's, %3 the planned, %4 why
inline constexpr int kForcedByOemType = 4803;
inline constexpr int kForcedOneMode = 4804;
inline constexpr int kForcedModeByte = 4805;
inline constexpr int kForcedMaskOfMode = 4806;
inline constexpr int kSetVerifiedForced = 4807;  // %1 the fields

}  // namespace lanvero::cli::txt
