// The dialog control's per-process state: the registry of dialogs, the instance table, the
// settings it works with, the current window and the focus timer; the operations its files share.
#pragma once

#include <cstddef>
#include <vector>

#include "dialog_control.h"

namespace qz::dlg {

inline constexpr std::size_t kMaxDialogs = 63;
inline constexpr std::size_t kMaxInstances = 49;

struct Entry {
  HINSTANCE instance = nullptr;
  HWND window = nullptr;  // null: an emptied slot, dropped at the next compaction
  DWORD flags = 0;
};

struct InstanceUse {
  HINSTANCE instance = nullptr;
  int uses = 0;
};

// The settings read at every reset.
struct Settings {
  int focusFollowsMouse = 0;
  int focusDelay = 500;
  int windowMode = 0;
  int panWindows = 0;
  int panDialogs = 0;
  int panExternal = 0;
};

struct DialogControl {
  std::vector<Entry> entries;  // in order of registration, at most kMaxDialogs
  bool compactionDue = false;
  std::vector<InstanceUse> instances;  // in order of first registration, without gaps
  int totalCount = 0;                  // dlgCtrlInit calls not matched by dlgCtrlTerm
  UINT helpMessage = 0;                // the registered "QzF1HelpMessage"
  Settings settings;
  HWND current = nullptr;  // the dialog activated last, or the window the mouse moved over last
  HWND pendingFocus = nullptr;
  UINT_PTR focusTimer = 0;
  bool focusPermitted = false;
  // Re-entry guards: dispatches, mouse moves and stacking checks running.
  int dispatchDepth = 0;
  int mouseMoveDepth = 0;
  int stackingDepth = 0;
};

// Counts a run of a handler while it lasts.
class Running {
 public:
  explicit Running(int& depth) : depth_(depth) { ++depth_; }
  ~Running() { --depth_; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  int& depth_;
};

DialogControl& dialogControl();

// Forgets the whole state (tests start each case from a fresh process state).
void dialogControlForget();

// The flags of the window's first live entry; false when it is not registered.
bool registeredFlags(HWND window, DWORD* flags);
// Empties every slot of the window and asks for compaction.
void emptySlotsOf(HWND window);
// Drops the emptied slots and the entries of windows that are gone, keeping the order.
void compact();
// Focus may follow the mouse when every live entry is modeless and none suspends it.
void recomputeFocusPermission();
// Sends WM_CLOSE to every existing registered window `close` picks (by its entry) and empties
// its slots; asks for compaction.
template <class Pick>
void closeWhere(Pick close) {
  DialogControl& dc = dialogControl();
  for (std::size_t i = 0; i < dc.entries.size(); ++i) {
    Entry e = dc.entries[i];  // the close may register or unregister windows
    if (e.window == nullptr || !IsWindow(e.window) || !close(e)) continue;
    SendMessageA(e.window, WM_CLOSE, 0, 0);
    emptySlotsOf(e.window);
  }
  dc.compactionDue = true;
}

// Reads FocusFollowsMouse, WindowMode and FocusDelayTime, and the panning switches.
void readSettings();
// Stops a pending focus timer; true when one ran.
bool stopFocusTimer();

}  // namespace qz::dlg
