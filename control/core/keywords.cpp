// The keyword tables and their lookups by id.
#include "keywords.h"

#include <array>
#include <cstddef>

namespace qz {
namespace {

// One row per integer keyword, in ascending id order. The walks over the table hand rows out in
// this order, while lookups by id do not depend on it. The kind decides what the last field means:
// the value itself for constant and fixed, the id of another keyword for copyOf, and a plain 0 for
// the kinds worked out at run time. Row 1036 therefore defaults to the current value of keyword
// 1062, not to the number 1062. Each copyOf row points at a constant or fixed row, so following a
// copy takes one step and cannot loop.
constexpr IntKeyword kIntKeywords[] = {
    {1024, "AdvertiseMSBByteOrder", false, IntDefault::constant, 1},
    {1025, "AllowClientMapping", false, IntDefault::constant, 1},
    {1026, "AllowFontScaling", false, IntDefault::constant, 0},
    {1027, "AllowRemoteWindowManager", false, IntDefault::constant, 1},
    {1028, "AutodetectKanji", false, IntDefault::constant, 1},
    {1029, "AnimatePaletteInBackground", false, IntDefault::constant, 0},
    {1030, "RealizePaletteInBackground", false, IntDefault::constant, 0},
    {1031, "BackingStore", false, IntDefault::constant, 1},
    {1032, "BackspaceIsDelete", false, IntDefault::constant, 1},
    {1033, "AutodetectDECnetNode", true, IntDefault::copyOf, 1048},
    {1034, "IgnoreDECnet", true, IntDefault::copyOf, 1049},
    {1035, "UseVSLforDECnet", true, IntDefault::copyOf, 1050},
    {1036, "DisplayNumber", true, IntDefault::copyOf, 1062},
    {1037, "AutodetectIPAddress", true, IntDefault::copyOf, 1070},
    {1038, "IgnoreLoopback", true, IntDefault::copyOf, 1075},
    {1039, "UseVSLforLOOPBACK", true, IntDefault::copyOf, 1076},
    {1040, "IgnoreTCP", true, IntDefault::copyOf, 1121},
    {1041, "UseVSLforTCP", true, IntDefault::copyOf, 1122},
    {1042, "IgnoreSPX", true, IntDefault::copyOf, 1119},
    {1043, "AllFastestLines", false, IntDefault::constant, 1},
    {1044, "ClipboardCRLF", false, IntDefault::constant, 1},
    {1045, "ClipboardTextFormat", false, IntDefault::constant, 0},
    {1047, "CloseServerBox", false, IntDefault::constant, 1},
    {1048, "AutodetectDECnetNode", false, IntDefault::constant, 1},
    {1049, "IgnoreDECnet", false, IntDefault::constant, 0},
    {1050, "UseVSLforDECnet", false, IntDefault::constant, 2},
    {1051, "DeadlyDriverBug", false, IntDefault::constant, 1},
    {1052, "DeadlyDriverBug2", false, IntDefault::constant, 1},
    {1053, "DisableClientStarterDialog", false, IntDefault::constant, 0},
    {1054, "DisableClose", false, IntDefault::constant, 0},
    {1055, "DisableDecorations", false, IntDefault::constant, 0},
    {1056, "WAVE", false, IntDefault::constant, 1},
    {1057, "DisableLocalFEP", false, IntDefault::constant, 1},
    {1058, "DisableMountainDisplay", false, IntDefault::constant, 0},
    {1059, "DisableSettingsDialog", false, IntDefault::constant, 0},
    {1060, "DisableTraceDialog", false, IntDefault::constant, 0},
    {1061, "DisplayClass", false, IntDefault::constant, 3},
    {1062, "DisplayNumber", false, IntDefault::constant, 0},
    {1063, "DoNotRecycle", false, IntDefault::constant, 0},
    {1064, "FocusDelayTime", false, IntDefault::constant, 500},
    {1065, "FocusFollowsMouse", false, IntDefault::constant, 0},
    {1066, "AllowFontSubstitution", false, IntDefault::constant, 0},
    {1067, "FullScreen", false, IntDefault::constant, 0},
    {1068, "GraphicsPrinterPageFit", false, IntDefault::constant, 1},
    {1069, "HostSpecificMapping", false, IntDefault::constant, 0},
    {1070, "AutodetectIPAddress", false, IntDefault::constant, 1},
    {1071, "JumpScroll", false, IntDefault::constant, 1},
    {1072, "ReserveLeftAltForWindows", false, IntDefault::constant, 1},
    {1073, "ListenBacklog", false, IntDefault::constant, 5},
    {1074, "LogFontActivity", false, IntDefault::constant, 0},
    {1075, "IgnoreLoopback", false, IntDefault::constant, 0},
    {1076, "UseVSLforLOOPBACK", false, IntDefault::constant, 2},
    {1077, "MatchFonts", false, IntDefault::constant, 0},
    {1078, "MemoryUsage", false, IntDefault::constant, 30},
    {1079, "mmHeight", false, IntDefault::screenHeightMm, 0},
    {1080, "mmWidth", false, IntDefault::screenWidthMm, 0},
    {1081, "MaxStartingClients", false, IntDefault::constant, 0},
    {1083, "MotifHints", false, IntDefault::constant, 1},
    {1084, "MouseSelectGraphics", false, IntDefault::constant, 1},
    {1085, "PanWindows", false, IntDefault::constant, 1},
    {1086, "PanWindowsCursorWarp", false, IntDefault::constant, 0},
    {1087, "PanWindowsDialogs", false, IntDefault::constant, 1},
    {1088, "PanWindowsDistance", false, IntDefault::constant, 15},
    {1089, "PanWindowsExternal", false, IntDefault::constant, 1},
    {1090, "PanWindowsInactive", false, IntDefault::constant, 1},
    {1091, "PanWindowsSensitivity", false, IntDefault::constant, 2},
    {1092, "PerfEliminateRects", false, IntDefault::constant, 1},
    {1093, "PerfFastOneWidthLines", false, IntDefault::constant, 1},
    {1094, "PixelPatternRecognition", false, IntDefault::constant, 1},
    {1095, "PlaneMaskBug", false, IntDefault::constant, 0},
    {1096, "PrecompileFonts", false, IntDefault::constant, 1},
    {1097, "PrinterExtension", false, IntDefault::constant, 1},
    {1099, "R3Bugs", false, IntDefault::constant, 0},
    {1100, "BStoreAlways", false, IntDefault::constant, 0},
    {1101, "ReserveRightAltForWindows", false, IntDefault::constant, 1},
    {1102, "RcvBufferSize", false, IntDefault::constant, 0},
    {1103, "NeedRecycleWarning", false, IntDefault::constant, 1},
    {1104, "ReplicateBackground", false, IntDefault::constant, 1},
    {1105, "ResSystemColors", false, IntDefault::constant, 1},
    {1106, "RespectProgramPosition", false, IntDefault::constant, 1},
    {1107, "RestrictWindowsToScreenSize", false, IntDefault::constant, 0},
    {1108, "SXBreakPointRcomThread", false, IntDefault::constant, 0},
    {1109, "SaveFSFonts", false, IntDefault::constant, 0},
    {1110, "SaveUnders", false, IntDefault::constant, 1},
    {1111, "SelectionAtom", false, IntDefault::constant, 1},
    {1112, "SecureEditControl", false, IntDefault::constant, 1},
    {1113, "SelectionFileAutoIncrement", false, IntDefault::constant, 1},
    {1114, "SelectionRouteClipboard", false, IntDefault::constant, 1},
    {1115, "SelectionRouteFile", false, IntDefault::constant, 0},
    {1116, "SelectionRoutePrinter", false, IntDefault::constant, 0},
    {1118, "SetSelectionOwner", false, IntDefault::constant, 1},
    {1119, "IgnoreSPX", false, IntDefault::fixed, 1},
    {1120, "SuperTCP", false, IntDefault::constant, 0},
    {1121, "IgnoreTCP", false, IntDefault::constant, 0},
    {1122, "UseVSLforTCP", false, IntDefault::constant, 2},
    {1123, "TerminateAtReset", false, IntDefault::constant, 0},
    {1124, "ThreeButton", false, IntDefault::constant, 1},
    {1125, "ThreeButtonTime", false, IntDefault::constant, 250},
    {1126, "TilesPerformance", false, IntDefault::constant, 3},
    {1127, "PerfTune1", false, IntDefault::constant, 1},
    {1128, "UseVSL", false, IntDefault::fixed, 0},
    {1129, "UserSelectionFormat", false, IntDefault::constant, 8},
    {1130, "VirtualX", false, IntDefault::constant, 0},
    {1131, "VirtualY", false, IntDefault::constant, 0},
    {1132, "WindowMode", false, IntDefault::constant, 0},
    {1133, "WriteToRoot", false, IntDefault::constant, 0},
    {1134, "ZephraTimeoutInMinutes", false, IntDefault::constant, 0},
    {1135, "PixmapCopyBug", false, IntDefault::constant, 0},
    {1136, "XRDBAutoLoad", false, IntDefault::constant, 0},
    {1137, "ShowHostResponse", false, IntDefault::constant, 0},
    {1139, "PerfTune3", false, IntDefault::constant, 0},
    {1140, "PerfTune2", false, IntDefault::constant, 0},
    {1141, "PerfTune5", false, IntDefault::constant, 0},
    {1142, "PerfTune7", false, IntDefault::constant, 0},
    {1143, "ViewType", false, IntDefault::constant, 1},
    {1144, "SplitHorzPos", false, IntDefault::constant, 0},
    {1145, "SplitVertPos", false, IntDefault::constant, 0},
    {1146, "FirstTimeXDM", false, IntDefault::constant, 0},
    {1147, "QZCSortMethod", false, IntDefault::constant, 0},
    {1148, "DisableFileHistory", false, IntDefault::constant, 0},
    {1149, "DisableCommandHistory", false, IntDefault::constant, 0},
    {1150, "WindowShowState", false, IntDefault::constant, 1},
    {1151, "AsyncConnect", false, IntDefault::constant, 0},
    {1152, "AutomaticNumlockOn", false, IntDefault::constant, 0},
    {1153, "MinimizeOnUse", false, IntDefault::constant, 0},
    {1154, "PerfTune4", false, IntDefault::constant, 0},
    {1155, "PerfTune6", false, IntDefault::constant, 0},
    {1156, "FirstTimePerf", false, IntDefault::constant, 1},
    {1157, "ResSystemPrivateColors", false, IntDefault::constant, 0},
    {1158, "PerfTune8", false, IntDefault::constant, 1},
    {1159, "PerfTune9", false, IntDefault::constant, 1},
    {1160, "AsyncSelectMask", false, IntDefault::asyncSelectMask, 0},
    {1161, "IfNoFontServerFound", false, IntDefault::constant, 0},
    {1168, "EnableAccessControl", false, IntDefault::constant, 32000},
    {1169, "PerfTune11", false, IntDefault::constant, 0},
    {1170, "PerfTune12", false, IntDefault::constant, 0},
    {1171, "PerfTune13", false, IntDefault::constant, 0},
    {1172, "PerfTune14", false, IntDefault::constant, 0},
    {1173, "KeyboardType", false, IntDefault::constant, 0},
    {1174, "UIAlwaysOnTop", false, IntDefault::constant, 1},
    {1175, "FEPPasteMethod", false, IntDefault::constant, 0},
    {1176, "MaxFlushSize", false, IntDefault::constant, 2147483647},
    {1177, "PerfTune15", false, IntDefault::constant, 1},
};

// String rows carry both a text and a source id, and the kind tells which one counts: copyOf rows
// name their source in the last field, the others set it to 0. Row 2062 takes the current value of
// 2061, whose own default is the users directory followed by logfile.txt. A copy and its source
// share one name, so a name alone does not identify a keyword; the section is needed too. Ids have
// gaps, such as 2052, and a new row must use a free id from 2048 to 3071.
constexpr StringKeyword kStringKeywords[] = {
    {2048, "CustomHelpFile", false, StrDefault::constant, "", 0},
    {2049, "CustomHelpMenuName", false, StrDefault::constant, "", 0},
    {2050, "DefaultFont", false, StrDefault::constant, "fixed", 0},
    {2051, "DefaultFontPrefix", false, StrDefault::programDirPlus, "fonts", 0},
    {2053, "FontPath", false, StrDefault::constant, "misc", 0},
    {2054, "FontTempPath", false, StrDefault::constant, "", 0},
    {2055, "HelpFile", false, StrDefault::helpFile, "", 0},
    {2058, "Keymap", false, StrDefault::keymapOrEmpty, "", 0},
    {2059, "PrimaryKeymap", false, StrDefault::keymap, "", 0},
    {2060, "SecondKeymap", false, StrDefault::keymap, "", 0},
    {2061, "Logfile", false, StrDefault::usersDirPlus, "logfile.txt", 0},
    {2062, "Logfile", true, StrDefault::copyOf, "", 2061},
    {2063, "ManagedSelections", false, StrDefault::constant, "PRIMARY CLIPBOARD CUT_BUFFER0", 0},
    {2064, "PasswordID", false, StrDefault::constant, "", 0},
    {2065, "PrinterDriver", false, StrDefault::constant, "", 0},
    {2066, "PrinterDevice", false, StrDefault::constant, "", 0},
    {2067, "PrinterName", false, StrDefault::constant, "", 0},
    {2068, "PrinterPort", false, StrDefault::constant, "", 0},
    {2069, "PrinterPassword", false, StrDefault::constant, "", 0},
    {2070, "ProgramGroup", false, StrDefault::constant, "Velmora", 0},
    {2074, "RGBFile", false, StrDefault::usersDirPlus, "rgb.txt", 0},
    {2075, "SelectionFileName", false, StrDefault::usersDirPlus, "qzclp", 0},
    {2076, "SingleWindow", false, StrDefault::constant, "0 0 0 0 0", 0},
    {2077, "TextEditor", false, StrDefault::constant, "", 0},
    {2079, "UserDefinedCF", false, StrDefault::constant, "", 0},
    {2080, "UserSelectionTarget", false, StrDefault::constant, "", 0},
    {2081, "UsersPath", false, StrDefault::usersPath, "", 0},
    {2082, "XHostsPath", false, StrDefault::usersDirPlus, "xhosts", 0},
    {2083, "IPaddress", false, StrDefault::constant, "0.0.0.0", 0},
    {2084, "LOOPBACKaddress", false, StrDefault::constant, "0.0.0.0", 0},
    {2085, "DECNETnodeID", false, StrDefault::constant, "0.0", 0},
    {2086, "SPXXserverName", false, StrDefault::constant, "", 0},
    {2087, "IPaddress", true, StrDefault::copyOf, "", 2083},
    {2088, "LOOPBACKaddress", true, StrDefault::copyOf, "", 2084},
    {2089, "DECNETnodeID", true, StrDefault::copyOf, "", 2085},
    {2090, "QZCFileName", false, StrDefault::constant, "", 0},
    {2091, "SPXXserverName", true, StrDefault::copyOf, "", 2086},
    {2092, "XRDBFile", false, StrDefault::usersDirPlus, "xrdb.txt", 0},
    {2094, "StartupQZC", false, StrDefault::constant, "", 0},
    {2095, "MonitorDialogPosition", false, StrDefault::constant, "0 0 0 0", 0},
    {2096, "ZephraTimeoutCommand", false, StrDefault::constant, "", 0},
    {2097, "ProgramWindowPosition", false, StrDefault::constant, "0 0 0 0", 0},
    {2098, "XDMCPSelectDialogPosition", false, StrDefault::constant, "0 0 0 0", 0},
    {2099, "XDMCPBroadcastLastHostUsed", false, StrDefault::constant, "", 0},
    {2100, "XRDBSettingsDialogPosition", false, StrDefault::constant, "0 0 0 0", 0},
    {2101, "QZCDirectory", false, StrDefault::usersDirPlus, "", 0},
    {2102, "Language", false, StrDefault::constant, "enu", 0},
};

// Index from id to table row, built once at load (-1: no keyword).
template <class Row, std::size_t N, int First, int Last>
struct IdIndex {
  // There is one slot per possible id, not per row: both ranges span 1024 ids, so each index holds
  // 1024 entries. The entries are row numbers, which fit a short as long as a table stays below
  // 32768 rows.
  std::array<short, Last - First + 1> row{};
  // The table comes in as a reference to an array of exactly N rows, so a row count that does not
  // match the table fails to compile.
  explicit IdIndex(const Row (&table)[N]) {
    // This must come before the loop. The slots start out as 0, which is a valid row number, so
    // without the fill an id in a gap, such as 1046, would resolve to the first row of the table.
    row.fill(-1);
    // Each row number goes into the slot of its id. Keyword 1047 is row 22, because 1046 has no
    // row, so slot 23 receives 22 while slot 22 keeps -1. Ids are not checked here: each one in
    // the table must lie between First and Last, or the write would fall outside the array. If two
    // rows had the same id, the later one would replace the earlier in the index.
    for (std::size_t i = 0; i < N; ++i)
      row[static_cast<std::size_t>(table[i].id - First)] = static_cast<short>(i);
  }
  // The range is tested before the subtraction because an id below First would give a negative
  // difference, which the cast would turn into a huge index. Both ends of the range count as
  // inside. An id out of range and an id in a gap both give -1, so callers need to test only the
  // sign.
  int find(int id) const {
    return id < First || id > Last ? -1 : row[static_cast<std::size_t>(id - First)];
  }
};

// Taken from the array itself, so adding or removing a row needs no other change to the index or
// to the end pointer.
constexpr std::size_t kIntCount = sizeof(kIntKeywords) / sizeof(kIntKeywords[0]);
constexpr std::size_t kStringCount = sizeof(kStringKeywords) / sizeof(kStringKeywords[0]);

// The two indexes cover neighbouring ranges that do not overlap: 2047 is the last id looked up
// here and 2048 the first of the string index. They are const and filled only by their
// constructors, so a lookup just reads them.
const IdIndex<IntKeyword, kIntCount, kFirstIntKeyword, kLastIntId> intIndex(kIntKeywords);
const IdIndex<StringKeyword, kStringCount, kFirstStringKeyword, kLastStringId> stringIndex(
    kStringKeywords);

}  // namespace

// The result points into the static table, so it stays valid while the library is loaded and the
// caller must not free it. Ids 1046 (a gap) and 2048 (a string id) both give null.
const IntKeyword* intKeyword(int id) {
  int i = intIndex.find(id);
  // The sign test has to come first, since -1 is not a row and must not be used as a subscript.
  return i < 0 ? nullptr : &kIntKeywords[i];
}

// Works as intKeyword does, on the string table and its index: 2053 sits in slot 5, which holds
// row 4 because 2052 has no row. An integer id gives null here, so a caller that does not know the
// kind has to try both lookups.
const StringKeyword* stringKeyword(int id) {
  int i = stringIndex.find(id);
  return i < 0 ? nullptr : &kStringKeywords[i];
}

// The name does not tell a startup copy from its source: 1036 and 1062 both give "DisplayNumber".
// Callers that store or read a setting by name need keywordSection as well.
const char* keywordName(int id) {
  // An id belongs to at most one of the two ranges, so the order of the two lookups does not
  // affect the result.
  if (const IntKeyword* k = intKeyword(id)) return k->name;
  if (const StringKeyword* k = stringKeyword(id)) return k->name;
  return nullptr;
}

// The id is not looked up, so one without a keyword gets "Server" rather than null. In master mode
// a copy and its source end up with the same section and the same name: 2087 and 2083 are then
// both "IPaddress" in "Server".
const char* keywordSection(int id, bool masterMode) {
  // This list repeats the startup flags of the two tables instead of reading them, so a row added
  // or changed with that flag must be matched here. The integer copies form one unbroken run, but
  // the string copies do not: 2090 lies between 2089 and 2091 and belongs to "Server", so these
  // ids are listed singly.
  bool startup = (id >= 1033 && id <= 1042) || id == 2062 || id == 2087 || id == 2088 ||
                 id == 2089 || id == 2091;
  return startup && !masterMode ? "Server Startup" : "Server";
}

// Begin and end form a half-open range for a pointer loop. The walk visits rows, not ids, so gaps
// do not show up and no null check is needed, but the startup copies are visited along with their
// sources.
const IntKeyword* intKeywordsBegin() {
  return kIntKeywords;
}
const IntKeyword* intKeywordsEnd() {
  // One past the last row: it serves for comparison only and must not be dereferenced.
  return kIntKeywords + kIntCount;
}
const StringKeyword* stringKeywordsBegin() {
  return kStringKeywords;
}
// Pair this only with stringKeywordsBegin: the two tables are separate arrays with different row
// types, so a walk over all settings takes two loops.
const StringKeyword* stringKeywordsEnd() {
  return kStringKeywords + kStringCount;
}

}  // namespace qz
