// The message hooks: their use counts, the installing functions and the hook procedures.
#include <strings.h>

#include "hook_state.h"
#include "library_frame.h"
#include "platform/input.h"
#include "platform/message.h"
#include "platform/sync.h"

using qz::hooks::handleWord;
using qz::hooks::hookProcess;
using qz::hooks::wordAs;

namespace {

// Hook codes and messages the procedures leave alone at once.
constexpr int kSkipCode = 0x8001;
constexpr UINT kSkipMessage = 0x706B;
// The task-switch window's class: its moves are not told.
constexpr char kTaskSwitchClass[] = "#32771";
// How long a position change waits for the defer mutex before it leaves the record as it is.
constexpr DWORD kDeferWaitMs = 100;

QzHookBytes& bytes() {
  return hookProcess().bytes;
}

void removeHook(QzLe32& handle) {
  if (handle != 0) UnhookWindowsHookEx(wordAs<HHOOK>(handle));
  handle = 0;
}

HHOOK install(int kind, HOOKPROC proc) {
  return SetWindowsHookExA(kind, proc, qzCtrlGetInstance(), 0);
}

// Keeps the position in the record, under the defer mutex when a program made one; a holder that
// does not let go within the bounded wait leaves the record alone.
void captureRecord(const WINDOWPOS& pos) {
  HANDLE mutex = qz::frameDeferMutex();
  if (mutex != nullptr) {
    DWORD waited = WaitForSingleObject(mutex, kDeferWaitMs);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) return;
  }
  bytes().windowPos = qz::hooks::recordFromPos(pos);
  if (mutex != nullptr) ReleaseMutex(mutex);
}

bool toldWindow(HWND window) {
  if (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) return false;
  char className[1024] = "";
  GetClassNameA(window, className, sizeof className);
  return strcasecmp(className, kTaskSwitchClass) != 0;
}

// One user less of a hook: the users left while there are some, else the hook is removed.
int lastUserGone(int* users, QzLe32* target) {
  if (*users > 0 && --*users > 0) return *users;
  *target = 0;
  return 1;
}

}  // namespace

extern "C" {

int msgHookInit(void) {
  if (!qz::hooks::blockAvailable()) return 0;
  bytes().hookUseCount = bytes().hookUseCount + 1;
  return 1;
}

int msgHookTerm(void) {
  if (!qz::hooks::blockAvailable()) return 0;
  QzHookBytes& b = bytes();
  if (b.hookUseCount > 0) {
    b.hookUseCount = b.hookUseCount - 1;
    if (b.hookUseCount == 0) dumpHooks();
  }
  return 1;
}

int dumpHooks(void) {
  if (!qz::hooks::blockAvailable()) return 0;
  removeHook(bytes().mouseHook);
  removeHook(bytes().messageHook);
  return 1;
}

int msgHookGeometryHook(HWND target, BOOL enable) {
  if (!qz::hooks::blockAvailable()) return 0;
  qz::hooks::HookProcess& p = hookProcess();
  if (enable) {
    p.bytes.geometryTarget = handleWord(target);
    if (p.geometryUsers == 0 && p.bytes.messageHook == 0)
      p.bytes.messageHook = handleWord(install(WH_CALLWNDPROC, systemMessageHookProc));
    return ++p.geometryUsers;
  }
  int left = lastUserGone(&p.geometryUsers, &p.bytes.geometryTarget);
  if (p.geometryUsers == 0) removeHook(p.bytes.messageHook);
  return left;
}

int msgHookMouseHook(HWND target, BOOL enable, BOOL useTimer) {
  if (!qz::hooks::blockAvailable()) return 0;
  qz::hooks::HookProcess& p = hookProcess();
  if (enable) {
    p.bytes.mouseTarget = handleWord(target);
    if (p.mouseUsers == 0 && useTimer)
      msgHookMouseTimer(TRUE);
    else if (p.mouseUsers == 0 && p.bytes.mouseHook == 0)
      p.bytes.mouseHook = handleWord(install(WH_MOUSE, systemMouseHookProc));
    return ++p.mouseUsers;
  }
  int left = lastUserGone(&p.mouseUsers, &p.bytes.mouseTarget);
  if (p.mouseUsers == 0 && useTimer) msgHookMouseTimer(FALSE);
  if (p.mouseUsers == 0 && !useTimer) removeHook(p.bytes.mouseHook);
  return left;
}

int msgHookGetWindowPos(WINDOWPOS* destination) {
  if (!qz::hooks::blockAvailable() || destination == nullptr) return 0;
  *destination = qz::hooks::posFromRecord(bytes().windowPos);
  bytes().windowPos.window = 0;
  return 1;
}

LRESULT systemMouseHookProc(int code, WPARAM message, LPARAM data) {
  if (!qz::hooks::blockAvailable() || code == kSkipCode) return 0;
  const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(data);
  HWND target = wordAs<HWND>(bytes().mouseTarget);
  if (mouse != nullptr && target != nullptr) {
    if (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE) {
      SendMessageA(target, msgHookMouseMove, reinterpret_cast<WPARAM>(mouse->hwnd),
                   MAKELPARAM(mouse->pt.x, mouse->pt.y));
    } else if ((message == WM_RBUTTONDOWN || message == WM_NCRBUTTONDOWN) &&
               GetAsyncKeyState(VK_SHIFT) < 0) {
      LPARAM at = reinterpret_cast<LPARAM>(WindowFromPoint(mouse->pt));
      if (SendMessageA(target, msgHookRightClick, message, at) != 0) return 1;
    }
  }
  return CallNextHookEx(wordAs<HHOOK>(bytes().mouseHook), code, message, data);
}

LRESULT systemMessageHookProc(int code, WPARAM flag, LPARAM data) {
  if (!qz::hooks::blockAvailable()) return 0;
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(data);
  if (code == kSkipCode || (call != nullptr && call->message == kSkipMessage)) return 0;
  HWND target = wordAs<HWND>(bytes().geometryTarget);
  bool position = call != nullptr &&
                  (call->message == WM_WINDOWPOSCHANGING || call->message == WM_WINDOWPOSCHANGED);
  if (position && target != nullptr && toldWindow(call->hwnd)) {
    if (const auto* pos = reinterpret_cast<const WINDOWPOS*>(call->lParam)) captureRecord(*pos);
    UINT note = call->message == WM_WINDOWPOSCHANGING ? msgHookPosChanging : msgHookPosChanged;
    SendMessageA(target, note, reinterpret_cast<WPARAM>(call->hwnd), data);
  }
  return CallNextHookEx(wordAs<HHOOK>(bytes().messageHook), code, flag, data);
}

}  // extern "C"
