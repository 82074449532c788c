// Window data slots: procedure, instance, owner, id, styles, user data, extra bytes; the text.
#include <cstdio>
#include <cstring>

#include "window/window_state.h"

using namespace platform::win;

namespace {

// Whether size bytes at index lie inside the window's extra bytes; when not, the fault is told.
bool extraSlot(const Window* w, int index, std::size_t size, const char* call) {
  // The sign is tested before the unsigned cast. With 8 extra bytes, a 4-byte value at offset 4
  // fits (4 + 4 = 8), while an 8-byte one there would end at 12 and is refused.
  if (index >= 0 && static_cast<std::size_t>(index) + size <= w->extra.size()) return true;
  extraIndexFault(call, w->handle, index, size, w->extra.size());
  return false;
}

// Expects a range already checked by extraSlot. A 4-byte value is sign-extended, so four bytes of
// 0xFF read as -1; memcpy allows unaligned offsets.
LONG_PTR readExtra(const Window* w, int index, std::size_t size) {
  if (size == sizeof(LONG)) {
    LONG v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  LONG_PTR v;
  std::memcpy(&v, w->extra.data() + index, sizeof v);
  return v;
}

// In the 4-byte case the upper half of value is dropped and just four bytes are written, so
// neighbouring data survive.
void writeExtra(Window* w, int index, std::size_t size, LONG_PTR value) {
  if (size == sizeof(LONG)) {
    auto v = static_cast<LONG>(value);
    std::memcpy(w->extra.data() + index, &v, sizeof v);
    return;
  }
  std::memcpy(w->extra.data() + index, &value, sizeof value);
}

// The size tells which public call is being served, so the fault report can name it.
const char* getName(std::size_t size) {
  return size == sizeof(LONG) ? "GetWindowLongA" : "GetWindowLongPtrA";
}

const char* setName(std::size_t size) {
  return size == sizeof(LONG) ? "SetWindowLongA" : "SetWindowLongPtrA";
}

// Another program's window: its styles as the display tells them.
LONG_PTR foreignLong(HWND window, int index, std::size_t size) {
  DWORD style = 0, exStyle = 0;
  if (!foreignStyles(window, &style, &exStyle)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Passing through LONG sign-extends the top bit: with a 64-bit LONG_PTR, 0x80000000 becomes
  // 0xFFFFFFFF80000000, the same form getLong gives for own windows.
  if (index == GWL_STYLE) return static_cast<LONG_PTR>(static_cast<LONG>(style));
  if (index == GWL_EXSTYLE) return static_cast<LONG_PTR>(static_cast<LONG>(exStyle));
  if (index == GWLP_HWNDPARENT) return reinterpret_cast<LONG_PTR>(GetParent(window));
  extraIndexFault(getName(size), window, index, size, 0);
  return 0;
}

LONG_PTR getLong(HWND window, int index, std::size_t size) {
  Window* w = find(window);
  if (!w) return foreignLong(window, index, size);
  // Indices from 0 up address extra bytes; the negative ones name the fixed slots below.
  if (index >= 0) return extraSlot(w, index, size, getName(size)) ? readExtra(w, index, size) : 0;
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(GetParent(window));
    case GWLP_ID:
      return w->id;
    case GWL_STYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA:
      return w->userData;
    default:
      extraIndexFault(getName(size), window, index, size, w->extra.size());
      return 0;
  }
}

// Style changes pass WM_STYLECHANGING (which may alter the new value) and WM_STYLECHANGED.
LONG_PTR setStyle(HWND window, int index, DWORD value) {
  // Not tested for null because setLong has just found this window.
  Window* w = find(window);
  DWORD& slot = index == GWL_STYLE ? w->style : w->exStyle;
  STYLESTRUCT change{slot, value};
  auto which = static_cast<WPARAM>(static_cast<LONG_PTR>(index));
  sendMessage(window, WM_STYLECHANGING, which, reinterpret_cast<LPARAM>(&change));
  if (!(w = find(window))) return 0;
  // Bound anew because the handler may have destroyed the window or changed its style itself; the
  // old value is read again for the same reason.
  DWORD& current = index == GWL_STYLE ? w->style : w->exStyle;
  DWORD old = current;
  current = change.styleNew;
  if (index == GWL_EXSTYLE && isTopLevel(w) && ((old ^ current) & WS_EX_TOPMOST)) {
    // The bit differs here, so flipping it restores the old state: old 0 and new 8 gives 0, old 8
    // and new 0 gives 8. The other bits keep their new values.
    current ^= WS_EX_TOPMOST;  // topmost changes only through SetWindowPos
  }
  change.styleOld = old;
  sendMessage(window, WM_STYLECHANGED, which, reinterpret_cast<LPARAM>(&change));
  return static_cast<LONG_PTR>(static_cast<LONG>(old));
}

// Returns the previous value. A 0 can be a genuine old value as well as a failure, and failures
// set the last error.
LONG_PTR setLong(HWND window, int index, LONG_PTR value, std::size_t size) {
  Window* w = find(window);
  if (!w || isDesktop(w)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);  // the desktop's data are not the caller's
    return 0;
  }
  if (index >= 0) {
    if (!extraSlot(w, index, size, setName(size))) return 0;
    LONG_PTR old = readExtra(w, index, size);
    writeExtra(w, index, size, value);
    return old;
  }
  // Unknown indices are turned away before getLong, which would otherwise report the fault under
  // the name of the reading call.
  if (index != GWLP_WNDPROC && index != GWLP_HINSTANCE && index != GWLP_HWNDPARENT &&
      index != GWLP_ID && index != GWL_STYLE && index != GWL_EXSTYLE && index != GWLP_USERDATA) {
    extraIndexFault(setName(size), window, index, size, w->extra.size());
    return 0;
  }
  LONG_PTR old = getLong(window, index, size);
  switch (index) {
    case GWLP_WNDPROC:
      // Takes effect with the next message, since sendMessage and DispatchMessageA read the
      // procedure from the window at each call. The old one is returned, so a caller can pass
      // messages on to it.
      w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_HINSTANCE:
      w->instance = reinterpret_cast<HINSTANCE>(value);
      break;
    case GWLP_HWNDPARENT:
      // For a child window nothing changes, and the call still returns the present parent.
      if (!(w->style & WS_CHILD)) w->owner = reinterpret_cast<HWND>(value);
      break;
    case GWLP_ID:
      w->id = value;
      break;
    case GWL_STYLE:
    case GWL_EXSTYLE:
      // Returns directly, because the style messages may have destroyed the window and w must not
      // be used after them.
      return setStyle(window, index, static_cast<DWORD>(value));
    case GWLP_USERDATA:
      w->userData = value;
      break;
    default:
      break;
  }
  return old;
}

}  // namespace

namespace platform::win {

// The parameters serve the debug message alone, hence the attributes; the last error is set in
// builds with NDEBUG too.
void extraIndexFault([[maybe_unused]] const char* call, [[maybe_unused]] HWND window,
                     [[maybe_unused]] int index, [[maybe_unused]] std::size_t size,
                     [[maybe_unused]] std::size_t extraBytes) {
  SetLastError(ERROR_INVALID_INDEX);
#ifndef NDEBUG
  if (index >= 0)
    std::fprintf(stderr, "%s: %zu bytes at offset %d lie beyond the %zu extra bytes of window %p\n",
                 call, size, index, extraBytes, static_cast<void*>(window));
  else
    std::fprintf(stderr, "%s: index %d names nothing of window %p\n", call, index,
                 static_cast<void*>(window));
#endif
}

}  // namespace platform::win

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  return getLong(window, index, sizeof(LONG_PTR));
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  return setLong(window, index, value, sizeof(LONG_PTR));
}

LONG GetWindowLongA(HWND window, int index) {
  return static_cast<LONG>(getLong(window, index, sizeof(LONG)));
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
  // The LONG value widens with its sign on the way in, and the old value is cut back to 32 bits on
  // the way out.
  return static_cast<LONG>(setLong(window, index, value, sizeof(LONG)));
}

BOOL SetWindowTextA(HWND window, const char* text) {
  if (!find(window)) return FALSE;
  // The text is handed to the window procedure, which decides what to do with it; its nonzero
  // answer counts as success.
  return sendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextA(HWND window, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Terminated up front, so the caller gets an empty string when the window is unknown or its
  // procedure writes nothing.
  buffer[0] = '\0';
  if (!find(window)) return 0;
  return static_cast<int>(
      sendMessage(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND window) {
  if (!find(window)) return 0;
  return static_cast<int>(sendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}
