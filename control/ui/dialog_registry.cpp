// The registry of dialogs: registration, unregistration, compaction and the settings it reads.
#include "dialog_registry.h"

#include <algorithm>

#include "guard.h"

namespace qz::dlg {

namespace {

// Keywords of the settings store.
constexpr int kFocusDelayTime = 1064;
constexpr int kFocusFollowsMouse = 1065;
constexpr int kPanWindows = 1085;
constexpr int kPanWindowsDialogs = 1087;
constexpr int kPanWindowsExternal = 1089;
constexpr int kWindowMode = 1132;

}  // namespace

DialogControl& dialogControl() {
  static DialogControl state;
  return state;
}

void dialogControlForget() {
  // The timer goes first, because resetting the state wipes the id needed to kill it.
  stopFocusTimer();
  dialogControl() = DialogControl{};
}

bool registeredFlags(HWND window, DWORD* flags) {
  // Emptied slots hold a null window, so a null argument would otherwise match one of them.
  if (window == nullptr) return false;
  for (const Entry& e : dialogControl().entries) {
    if (e.window != window) continue;
    if (flags) *flags = e.flags;
    return true;
  }
  return false;
}

void emptySlotsOf(HWND window) {
  DialogControl& dc = dialogControl();
  for (Entry& e : dc.entries) {
    // The slot is blanked rather than erased, so the other entries keep their indexes for a loop
    // in closeWhere or dlgCtrlDispatch that is still running. A window registered twice loses both
    // slots.
    if (e.window == window) e = Entry{};
  }
  dc.compactionDue = true;
}

// Shifts entries to lower indexes, so dlgCtrlDispatch and dlgCtrlRegisterDialog call it only while
// no dispatch is running.
void compact() {
  DialogControl& dc = dialogControl();
  std::erase_if(dc.entries,
                [](const Entry& e) { return e.window == nullptr || !IsWindow(e.window); });
  dc.compactionDue = false;
}

void readSettings() {
  Settings& s = dialogControl().settings;
  s.focusFollowsMouse = registryGetInt(kFocusFollowsMouse);
  s.windowMode = registryGetInt(kWindowMode);
  s.focusDelay = registryGetInt(kFocusDelayTime);
  // Panning off: its switches count as off without being read.
  s.panWindows = registryGetInt(kPanWindows);
  s.panDialogs = s.panWindows ? registryGetInt(kPanWindowsDialogs) : 0;
  s.panExternal = s.panWindows ? registryGetInt(kPanWindowsExternal) : 0;
}

bool stopFocusTimer() {
  DialogControl& dc = dialogControl();
  if (dc.focusTimer == 0) return false;
  KillTimer(nullptr, dc.focusTimer);
  // With the id at 0, a late tick does not match in focusTimerFired and cannot move the focus.
  dc.focusTimer = 0;
  return true;
}

void recomputeFocusPermission() {
  DialogControl& dc = dialogControl();
  // An empty registry permits focus to follow, and emptied slots or dead windows do not block it.
  // Flags 1 permit it; flags 0, a dialog that is not modeless, or 33 (1 + 32) forbid it for the
  // whole program.
  dc.focusPermitted = std::all_of(dc.entries.begin(), dc.entries.end(), [](const Entry& e) {
    bool live = e.window != nullptr && IsWindow(e.window);
    return !live || ((e.flags & dlgCtrlModeless) && !(e.flags & dlgCtrlNoFocusFollow));
  });
}

}  // namespace qz::dlg

using namespace qz::dlg;

extern "C" BOOL dlgCtrlRegisterDialog(HINSTANCE program, HWND window, DWORD flags) {
  return qz::guarded(FALSE, [&]() -> BOOL {
    DialogControl& dc = dialogControl();
    // Slots of dialogs that are gone make room at once, unless a dispatch walks the registry.
    if (dc.entries.size() >= kMaxDialogs && dc.dispatchDepth == 0) compact();
    // A full registry refuses the newcomer; the dialog works without the registry's services.
    if (!IsWindow(window) || dc.entries.size() >= kMaxDialogs) return FALSE;
    // Duplicates are not looked for: a window registered again gets a second entry, while
    // registeredFlags goes on answering with the flags of the first.
    dc.entries.push_back({program, window, flags});
    dc.compactionDue = true;
    if (flags & (dlgCtrlAbovePlain | dlgCtrlAboveAll))
      SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
  });
}

extern "C" int dlgCtrlUnRegisterDialog(HWND window) {
  return qz::guarded(0, [&] {
    DialogControl& dc = dialogControl();
    emptySlotsOf(window);
    if (dc.entries.size() == 1) dc.entries.clear();
    // Windows destroyed without being unregistered still count until a compaction drops them.
    return static_cast<int>(std::count_if(dc.entries.begin(), dc.entries.end(),
                                          [](const Entry& e) { return e.window != nullptr; }));
  });
}
