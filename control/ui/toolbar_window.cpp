// The toolbar window: its class and use count, creation with a bitmap and buttons, the window
// procedure, and the block each toolbar keeps in its window data.
#include <memory>
#include <new>

#include "platform/cursor.h"
#include "platform/gdi.h"
#include "toolbar.h"

namespace qz::toolbar {

namespace {

// The class's uses in this process (toolbarInit / toolbarTerm).
int& classUses() {
  static int uses = 0;
  return uses;
}

// An answer of -1 makes CreateWindowExA fail. The slot is still zero then, so destroy finds no
// block and does not release the shared objects a second time.
LRESULT create(HWND window, const CREATESTRUCTA* cs) {
  if (!cs || !sharedAcquire()) return -1;
  std::unique_ptr<Toolbar> tb(new (std::nothrow) Toolbar);
  if (!tb) {
    sharedRelease();
    return -1;
  }
  tb->window = window;
  tb->parent = cs->hwndParent;
  // The window's slot owns the block from here until destroy takes it back.
  SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(tb.release()));
  return 0;
}

void destroy(HWND window) {
  std::unique_ptr<Toolbar> tb(toolbarOf(window));
  if (!tb) return;
  // The slot is cleared before the block is freed, so a later message or toolbarOf call finds null
  // instead of a dead block.
  SetWindowLongPtrA(window, 0, 0);
  tb.reset();  // the loaded bitmaps go with their entries
  sharedRelease();
}

// Messages that controls placed inside the toolbar send to it as their parent; the window
// procedure hands them on to the toolbar's own parent.
bool forwarded(UINT message) {
  return message == WM_COMMAND || message == WM_DRAWITEM || message == WM_MEASUREITEM ||
         message == WM_VKEYTOITEM || message == WM_CHARTOITEM;
}

}  // namespace

// Null before WM_CREATE has succeeded and after WM_DESTROY. Code that sends a notification must
// ask again afterwards, as the receiver may have destroyed the toolbar.
Toolbar* toolbarOf(HWND window) {
  return reinterpret_cast<Toolbar*>(GetWindowLongPtrA(window, 0));
}

}  // namespace qz::toolbar

using namespace qz::toolbar;

extern "C" BOOL toolbarInit(HINSTANCE program) {
  WNDCLASSA existing{};
  // A class that is already registered is only counted.
  if (GetClassInfoA(program, kClassName, &existing)) {
    ++classUses();
    return TRUE;
  }
  WNDCLASSA wc{};
  // The global class can be found from a parent whose instance differs from program. CS_DBLCLKS
  // brings in WM_LBUTTONDBLCLK, which is handled as another press.
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = ToolbarWndProc;
  wc.cbWndExtra = sizeof(LONG_PTR);  // one slot: the toolbar's block
  wc.hInstance = program;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
  wc.lpszClassName = kClassName;
  if (RegisterClassA(&wc)) ++classUses();
  return classUses() > 0;
}

// Calls beyond the count do nothing. The last use unregisters the class, which Windows refuses
// while a window of it exists.
extern "C" void toolbarTerm(HINSTANCE program) {
  if (classUses() == 0) return;
  if (--classUses() == 0) UnregisterClassA(kClassName, program);
}

extern "C" HWND CreateToolbar(HWND parent, DWORD style, int id, int pictureCount, HINSTANCE module,
                              int bitmapId, const QzToolbarButton* buttons, int buttonCount) {
  auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE));
  HWND window = CreateWindowExA(
      0, kClassName, "", style | WS_CHILD, -1, -1, GetSystemMetrics(SM_CYFULLSCREEN), 32, parent,
      reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), instance, nullptr);
  if (!window) return nullptr;
  // The answers to both messages are ignored, so the window is returned even when it has no
  // pictures or buttons. Null buttons or a negative count, which turns into a huge WPARAM, make
  // insertButtons refuse and leave the bar empty.
  SendMessageA(window, toolbarAddBitmap, MAKEWPARAM(pictureCount, bitmapId),
               reinterpret_cast<LPARAM>(module));
  SendMessageA(window, toolbarAddButtons, static_cast<WPARAM>(buttonCount),
               reinterpret_cast<LPARAM>(buttons));
  return window;
}

extern "C" LRESULT ToolbarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return create(window, reinterpret_cast<const CREATESTRUCTA*>(lParam));
    case WM_DESTROY:
      destroy(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painting fills the background
    default:
      break;
  }
  Toolbar* tb = toolbarOf(window);
  // Messages such as WM_NCCREATE arrive before the block exists, and others after it is gone.
  if (!tb) return DefWindowProcA(window, message, wParam, lParam);
  if (message >= toolbarEnableButton && message <= toolbarGetItemRect)
    return buttonMessage(*tb, message, wParam, lParam);
  if (forwarded(message)) {
    SendMessageA(tb->parent, message, wParam, lParam);
    return 0;
  }
  switch (message) {
    case WM_PAINT:
      paintToolbar(*tb);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      return mouseMessage(window, *tb, message, lParam);
    case WM_CAPTURECHANGED:
      // lParam is the window gaining the capture; when it is this one, tracking goes on.
      if (reinterpret_cast<HWND>(lParam) != window) captureLost(*tb);
      return 0;
    case WM_CANCELMODE:
      // captureLost clears tracked before it releases the capture, so the WM_CAPTURECHANGED that
      // follows finds nothing to undo.
      captureLost(*tb);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}
