// The dialog control's start and end per program instance, its reset, closing a program's
// dialogs, and the message loop's routing of queued messages to registered modeless dialogs.
#include <algorithm>

#include "dialog_registry.h"
#include "guard.h"
#include "platform/dialog.h"

using namespace qz::dlg;

namespace {

std::vector<InstanceUse>::iterator instanceUse(HINSTANCE program) {
  std::vector<InstanceUse>& t = dialogControl().instances;
  return std::find_if(t.begin(), t.end(),
                      [&](const InstanceUse& u) { return u.instance == program; });
}

int usesOf(HINSTANCE program) {
  auto it = instanceUse(program);
  return it == dialogControl().instances.end() ? 0 : it->uses;
}

// Counts one dlgCtrlInit of the program (a full instance table counts it only in the total).
void countInit(HINSTANCE program) {
  DialogControl& dc = dialogControl();
  auto it = instanceUse(program);
  if (it != dc.instances.end())
    ++it->uses;
  else if (dc.instances.size() < kMaxInstances)
    dc.instances.push_back({program, 1});
  ++dc.totalCount;
}

// Counts one dlgCtrlTerm; answers whether it was the last use in the process.
bool countTerm(HINSTANCE program) {
  DialogControl& dc = dialogControl();
  if (dc.totalCount == 0) return false;
  --dc.totalCount;
  auto it = instanceUse(program);
  if (it != dc.instances.end() && --it->uses == 0) dc.instances.erase(it);
  return dc.totalCount == 0;
}

}  // namespace

extern "C" BOOL dlgCtrlInit(HINSTANCE program) {
  return qz::guarded(TRUE, [&] {
    dlgCtrlReset(FALSE);
    DialogControl& dc = dialogControl();
    if (dc.instances.empty()) {
      dc.helpMessage = RegisterWindowMessageA(kDlgCtrlHelpMessageName);
      dlg3dInit(program);
      dc.entries.clear();
    }
    countInit(program);
    return TRUE;
  });
}

extern "C" void dlgCtrlTerm(HINSTANCE program) {
  qz::guarded(0, [&] {
    // The last use of the instance closes its dialogs.
    if (usesOf(program) == 1) closeWhere([&](const Entry& e) { return e.instance == program; });
    dialogControl().compactionDue = true;
    if (countTerm(program)) {
      dlg3dTerm();
      dialogControl().entries.clear();
    }
    stopFocusTimer();
    return 0;
  });
}

extern "C" BOOL dlgCtrlReset(BOOL closeDialogs) {
  return qz::guarded(FALSE, [&]() -> BOOL {
    readSettings();
    if (closeDialogs)
      closeWhere([](const Entry& e) { return (e.flags & dlgCtrlClosedOnReset) != 0; });
    return stopFocusTimer();
  });
}

extern "C" BOOL dlgCtrlCloseDialogs(HINSTANCE program) {
  return qz::guarded(FALSE, [&] {
    // With one use in the process every dialog is the program's, whatever instance it gave.
    bool any = dialogControl().totalCount == 1;
    closeWhere([&](const Entry& e) { return any || e.instance == program; });
    return FALSE;
  });
}

extern "C" BOOL dlgCtrlDispatch(HINSTANCE program, MSG* message) {
  return qz::guarded(FALSE, [&]() -> BOOL {
    DialogControl& dc = dialogControl();
    if (message == nullptr) return FALSE;
    if (dc.dispatchDepth == 0) {
      if (dc.compactionDue) compact();
      recomputeFocusPermission();
    }
    Running running(dc.dispatchDepth);  // nested dispatches leave the registry's order alone
    // Newest first; a dialog that takes the message may register or unregister others.
    for (std::size_t i = dc.entries.size(); i-- > 0;) {
      if (i >= dc.entries.size()) continue;
      Entry e = dc.entries[i];
      if (!(e.flags & dlgCtrlModeless) || e.instance != program || !IsWindow(e.window)) continue;
      if (IsDialogMessageA(e.window, message)) return TRUE;
    }
    return FALSE;
  });
}
