// The export table of qzctrl: every exported function with its fixed ordinal, in one place.
#pragma once

#include <array>

#include "dialog_control.h"
#include "message_hooks.h"
#include "qzctrl.h"
#include "qzctrl_ui.h"

namespace qz {

// Maps fixed ordinal numbers to function names and addresses, so that a function can be fetched by
// number at run time. QZ_EXPORT_ENTRY builds an ExportEntry from a number and a function,
// kExportTable holds the entries and exportByOrdinal searches them. The address travels as void*
// without its signature, so a caller must cast it back to the function's exact type before calling
// it. The names are string literals and the table is const, so nothing here has to be freed or
// changes later.
struct ExportEntry {
  int ordinal;
  const char* name;
  void* function;
};

// Naming the function once keeps text and address in step: QZ_EXPORT_ENTRY(1, qzCtrlInit) gives 1,
// "qzCtrlInit" and the address of qzCtrlInit. A function that is removed or renamed in its header
// therefore fails the build here. An overloaded function cannot be listed, because the cast to
// void* does not say which overload is meant. The macro is undefined after the table to keep it
// out of the including files.
#define QZ_EXPORT_ENTRY(ordinal, fn)           \
  ExportEntry {                                \
    ordinal, #fn, reinterpret_cast<void*>(&fn) \
  }

// Ordinals are written out and not taken from the position, because the numbers have gaps: 46 is
// followed by 49, 51 by 54, 68 by 88 and 119 by 121. Ordinal 49 thus sits at index 46. A new
// export needs an unused number and a larger array size: more than 107 entries do not compile,
// while fewer would leave zeroed ones at the end. As an inline variable, the table is one object
// shared by all including files.
inline const std::array<ExportEntry, 107> kExportTable = {{
    QZ_EXPORT_ENTRY(1, qzCtrlInit),
    QZ_EXPORT_ENTRY(2, qzCtrlTerm),
    QZ_EXPORT_ENTRY(3, qzCtrlReset),
    QZ_EXPORT_ENTRY(4, registryInit),
    QZ_EXPORT_ENTRY(5, registryTerm),
    QZ_EXPORT_ENTRY(6, registryGetRegistryName),
    QZ_EXPORT_ENTRY(7, registrySetRegistryName),
    QZ_EXPORT_ENTRY(8, registryGetInt),
    QZ_EXPORT_ENTRY(9, registrySetInt),
    QZ_EXPORT_ENTRY(10, registryGetString),
    QZ_EXPORT_ENTRY(11, registrySetString),
    QZ_EXPORT_ENTRY(12, localResourceInit),
    QZ_EXPORT_ENTRY(13, localResourceTerm),
    QZ_EXPORT_ENTRY(14, localResourceGetInstance),
    QZ_EXPORT_ENTRY(15, localResourceGetKeyboard),
    QZ_EXPORT_ENTRY(16, localResourceGetLanguage),
    QZ_EXPORT_ENTRY(17, localResourceGetName),
    QZ_EXPORT_ENTRY(18, localResourceSetName),
    QZ_EXPORT_ENTRY(19, dlgCtrlInit),
    QZ_EXPORT_ENTRY(20, dlgCtrlTerm),
    QZ_EXPORT_ENTRY(21, dlgCtrlReset),
    QZ_EXPORT_ENTRY(22, dlgCtrlCloseDialogs),
    QZ_EXPORT_ENTRY(23, dlgCtrlRegisterDialog),
    QZ_EXPORT_ENTRY(24, dlgCtrlUnRegisterDialog),
    QZ_EXPORT_ENTRY(25, dlgCtrlDispatch),
    QZ_EXPORT_ENTRY(26, dlgCtrlMessageHandler),
    QZ_EXPORT_ENTRY(27, dlgCtrlActivate),
    QZ_EXPORT_ENTRY(28, dlgCtrlWindowPosChanging),
    QZ_EXPORT_ENTRY(29, dlgCtrlSystemMouseMove),
    QZ_EXPORT_ENTRY(30, dlg3dInit),
    QZ_EXPORT_ENTRY(31, dlg3dTerm),
    QZ_EXPORT_ENTRY(32, dlg3dGetLibraryInstance),
    QZ_EXPORT_ENTRY(33, dlg3dSubclassDialog),
    QZ_EXPORT_ENTRY(34, dlg3dSubclassControl),
    QZ_EXPORT_ENTRY(35, dlg3dPaintFrame),
    QZ_EXPORT_ENTRY(36, dlg3dControlColor),
    QZ_EXPORT_ENTRY(37, dlg3dChangeColor),
    QZ_EXPORT_ENTRY(38, panInit),
    QZ_EXPORT_ENTRY(39, panTerm),
    QZ_EXPORT_ENTRY(40, panReset),
    QZ_EXPORT_ENTRY(41, panCheckPosition),
    QZ_EXPORT_ENTRY(42, msgHookGeometryHook),
    QZ_EXPORT_ENTRY(43, msgHookMouseHook),
    QZ_EXPORT_ENTRY(44, registryRestart),
    QZ_EXPORT_ENTRY(45, systemMessageHookProc),
    QZ_EXPORT_ENTRY(46, systemMouseHookProc),
    QZ_EXPORT_ENTRY(49, msgHookGetWindowPos),
    QZ_EXPORT_ENTRY(50, msgHookInit),
    QZ_EXPORT_ENTRY(51, msgHookTerm),
    QZ_EXPORT_ENTRY(54, registryGetSecurity),
    QZ_EXPORT_ENTRY(55, registrySetSecurity),
    QZ_EXPORT_ENTRY(56, fieldListInit),
    QZ_EXPORT_ENTRY(57, fieldListTerm),
    QZ_EXPORT_ENTRY(58, fieldListSetFormat),
    QZ_EXPORT_ENTRY(59, fieldListAddItem),
    QZ_EXPORT_ENTRY(60, fieldListInsertItem),
    QZ_EXPORT_ENTRY(61, fieldListRemoveItem),
    QZ_EXPORT_ENTRY(62, fieldListSelectItem),
    QZ_EXPORT_ENTRY(63, fieldListGetItem),
    QZ_EXPORT_ENTRY(64, fieldListUpdateItem),
    QZ_EXPORT_ENTRY(65, toolbarInit),
    QZ_EXPORT_ENTRY(66, toolbarTerm),
    QZ_EXPORT_ENTRY(67, CreateToolbar),
    QZ_EXPORT_ENTRY(68, ToolbarWndProc),
    QZ_EXPORT_ENTRY(88, qzCtrlInitForZephra),
    QZ_EXPORT_ENTRY(89, localResourceInitForZephra),
    QZ_EXPORT_ENTRY(90, qzCtrlGetInstance),
    QZ_EXPORT_ENTRY(91, registryMasterSettings),
    QZ_EXPORT_ENTRY(92, hdbInit),
    QZ_EXPORT_ENTRY(93, hdbTerm),
    QZ_EXPORT_ENTRY(94, hdbGetHostBufferSize),
    QZ_EXPORT_ENTRY(95, hdbGetHostList),
    QZ_EXPORT_ENTRY(96, hdbGetUserBufferSize),
    QZ_EXPORT_ENTRY(97, hdbGetUserList),
    QZ_EXPORT_ENTRY(98, hdbGetHostString),
    QZ_EXPORT_ENTRY(99, hdbSetHostString),
    QZ_EXPORT_ENTRY(100, hdbGetHostInt),
    QZ_EXPORT_ENTRY(101, hdbSetHostInt),
    QZ_EXPORT_ENTRY(102, hdbDeleteEntry),
    QZ_EXPORT_ENTRY(103, hdbOnlyOneUserFor),
    QZ_EXPORT_ENTRY(104, qzCtrlTermForZephra),
    QZ_EXPORT_ENTRY(105, historyInit),
    QZ_EXPORT_ENTRY(106, historyTerm),
    QZ_EXPORT_ENTRY(107, historyInitHistory),
    QZ_EXPORT_ENTRY(108, historyTermHistory),
    QZ_EXPORT_ENTRY(109, historyGetFirstHistoryString),
    QZ_EXPORT_ENTRY(110, historyGetNextHistoryString),
    QZ_EXPORT_ENTRY(111, historyGetHistoryStringByIndex),
    QZ_EXPORT_ENTRY(112, historyAddHistoryString),
    QZ_EXPORT_ENTRY(113, historyDeleteHistoryString),
    QZ_EXPORT_ENTRY(114, historyDeleteHistory),
    QZ_EXPORT_ENTRY(115, panInhibit),
    QZ_EXPORT_ENTRY(116, panReenable),
    QZ_EXPORT_ENTRY(117, registryValidateRegistry),
    QZ_EXPORT_ENTRY(118, registryGetRectangle),
    QZ_EXPORT_ENTRY(119, registrySetRectangle),
    QZ_EXPORT_ENTRY(121, postVirtualKeyEvent),
    QZ_EXPORT_ENTRY(122, msgHookMouseTimer),
    QZ_EXPORT_ENTRY(123, registryIsIniMethod),
    QZ_EXPORT_ENTRY(124, registryConvertFromIni),
    QZ_EXPORT_ENTRY(125, registryConvertToIni),
    QZ_EXPORT_ENTRY(126, registryIsValidKeyname),
    QZ_EXPORT_ENTRY(127, registryGetKeywordName),
    QZ_EXPORT_ENTRY(128, registryGetFileMapping),
    QZ_EXPORT_ENTRY(129, registrySetFileMapping),
    QZ_EXPORT_ENTRY(130, dumpHooks),
    QZ_EXPORT_ENTRY(131, registryPasswordInit),
}};

#undef QZ_EXPORT_ENTRY

// The function at an ordinal, or null when qzctrl exports none there.
inline void* exportByOrdinal(int ordinal) {
  // A linear search, since the gaps rule out using the ordinal as an index. The first match wins,
  // so a number entered twice would hide the later function without any error.
  for (const ExportEntry& e : kExportTable) {
    if (e.ordinal == ordinal) return e.function;
  }
  // Reached for a gap such as 47, for zero or a negative number and for anything past 131; callers
  // must test for null before they cast and call.
  return nullptr;
}

}  // namespace qz
