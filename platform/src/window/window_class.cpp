// Window classes and the atom table they share with registered window messages.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "window/window_state.h"

namespace platform::win {

namespace {
// Registers window classes and gives their names, together with those of registered window
// messages, 16-bit atoms from one table that is only appended to. A class can be named by a string
// or by an atom carried in the pointer, and classFind prefers the instance's own class to a global
// one. Windows hold raw pointers to their class and are counted in windowCount, which keeps a
// class in use from being unregistered. The class data calls reach a class through one of its
// windows.
constexpr ATOM kFirstAtom = 0xC000;
constexpr int kMaxExtraBytes = 40000;

std::vector<std::string>& atoms() {
  static std::vector<std::string> table;
  return table;
}
}  // namespace

bool sameName(const std::string& a, const char* b) {
  return strcasecmp(a.c_str(), b) == 0;
}

// Must be tested before a name is read as a string: values below 0x10000 are atoms, not addresses.
bool isAtomName(const char* name) {
  return reinterpret_cast<std::uintptr_t>(name) < 0x10000;
}

// An atom is the name's position plus kFirstAtom, so the third name gets 0xC002, and removing or
// reordering entries would change atoms already given out. Names differing in case share an atom.
ATOM atomAdd(const std::string& name) {
  std::vector<std::string>& table = atoms();
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (sameName(table[i], name.c_str())) return static_cast<ATOM>(kFirstAtom + i);
  }
  // Leaves room for 0x4000 names, the last being 0xFFFF; one more would wrap in the 16-bit cast.
  if (table.size() >= 0x10000u - kFirstAtom) return 0;
  table.push_back(name);
  return static_cast<ATOM>(kFirstAtom + table.size() - 1);
}

std::string atomName(ATOM atom) {
  std::vector<std::string>& table = atoms();
  if (atom < kFirstAtom || atom - kFirstAtom >= static_cast<int>(table.size())) return {};
  return table[atom - kFirstAtom];
}

static bool classNameIs(const WindowClass& c, const char* name) {
  if (isAtomName(name)) return c.atom == static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
  return sameName(c.name, name);
}

static WindowClass* classFindExact(const char* name, HINSTANCE instance, bool global) {
  for (auto& c : state().classes) {
    if (!classNameIs(*c, name)) continue;
    bool isGlobal = (c->style & CS_GLOBALCLASS) != 0;
    // The two searches do not overlap: the global one ignores the instance, and the other skips
    // global classes even when the instance matches.
    if (global ? isGlobal : (!isGlobal && c->instance == instance)) return c.get();
  }
  return nullptr;
}

WindowClass* classFind(const char* name, HINSTANCE instance) {
  if (!name) return nullptr;
  if (WindowClass* c = classFindExact(name, instance, false)) return c;
  return classFindExact(name, instance, true);
}

}  // namespace platform::win

using namespace platform::win;

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  // Negative sizes must be refused before the cast to size_t below, which would turn them into
  // huge ones.
  if (wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || wc->cbClsExtra > kMaxExtraBytes ||
      wc->cbWndExtra > kMaxExtraBytes)
    return 0;
  std::string name =
      isAtomName(wc->lpszClassName)
          ? atomName(static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(wc->lpszClassName)))
          : std::string(wc->lpszClassName);
  // Catches an empty string and also an atom that is not in the table, for which atomName returns
  // an empty name.
  if (name.empty()) return 0;
  bool global = (wc->style & CS_GLOBALCLASS) != 0;
  // A duplicate counts within its own scope only, so a local class may share its name with a
  // global one and then hides it from classFind for that instance.
  if (classFindExact(name.c_str(), wc->hInstance, global)) return 0;
  auto c = std::make_unique<WindowClass>();
  c->name = name;
  c->atom = atomAdd(name);
  if (!c->atom) return 0;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->iconSmall = wc->hIconSm;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  c->menuName = wc->lpszMenuName;
  c->extra.assign(static_cast<std::size_t>(wc->cbClsExtra), 0);
  c->windowExtra = wc->cbWndExtra;
  // Saved first, because the move below leaves c null.
  ATOM atom = c->atom;
  state().classes.push_back(std::move(c));
  return atom;
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) return 0;
  WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                 wc->cbWndExtra,      wc->hInstance,    wc->hIcon,         wc->hCursor,
                 wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassExA(&ex);
}

BOOL UnregisterClassA(const char* className, HINSTANCE instance) {
  if (!className) return FALSE;
  WindowClass* c = classFindExact(className, instance, false);
  if (!c) c = classFindExact(className, instance, true);
  // Windows keep a raw pointer to their class, so erasing one still in use would leave them
  // dangling.
  if (!c || c->windowCount > 0) return FALSE;
  auto& list = state().classes;
  list.erase(std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }));
  return TRUE;
}

// The name handed out points into the class's own string and lasts no longer than the
// registration. The result is the atom, which is nonzero for a registered class.
BOOL GetClassInfoExA(HINSTANCE instance, const char* className, WNDCLASSEXA* wc) {
  WindowClass* c = classFind(className, instance);
  if (!c || !wc) return FALSE;
  *wc = {sizeof(WNDCLASSEXA), c->style,    c->proc,         static_cast<int>(c->extra.size()),
         c->windowExtra,      c->instance, c->icon,         c->cursor,
         c->background,       c->menuName, c->name.c_str(), c->iconSmall};
  return static_cast<BOOL>(c->atom);
}

BOOL GetClassInfoA(HINSTANCE instance, const char* className, WNDCLASSA* wc) {
  WNDCLASSEXA ex;
  BOOL found = GetClassInfoExA(instance, className, &ex);
  if (!found || !wc) return FALSE;
  *wc = {ex.style, ex.lpfnWndProc, ex.cbClsExtra,    ex.cbWndExtra,   ex.hInstance,
         ex.hIcon, ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return found;
}

int GetClassNameA(HWND window, char* buffer, int size) {
  Window* w = find(window);
  if (!buffer || size <= 0) return 0;
  std::string name;
  if (w)
    name = w->windowClass ? w->windowClass->name : std::string("#32769");
  else if (!foreignClassName(window, &name))
    return 0;
  // One byte is kept for the terminator: size 5 with the name "Button" copies "Butt" and returns
  // 4.
  std::size_t n = std::min(name.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// Returns the address of the field so that reading and writing share one mapping. A field added
// here must be pointer-sized, since callers access a whole ULONG_PTR.
static ULONG_PTR* classSlot(WindowClass* c, int index) {
  switch (index) {
    case GCLP_HBRBACKGROUND:
      return reinterpret_cast<ULONG_PTR*>(&c->background);
    case GCLP_HCURSOR:
      return reinterpret_cast<ULONG_PTR*>(&c->cursor);
    case GCLP_HICON:
      return reinterpret_cast<ULONG_PTR*>(&c->icon);
    case GCLP_HICONSM:
      return reinterpret_cast<ULONG_PTR*>(&c->iconSmall);
    case GCLP_HMODULE:
      return reinterpret_cast<ULONG_PTR*>(&c->instance);
    case GCLP_WNDPROC:
      return reinterpret_cast<ULONG_PTR*>(&c->proc);
    case GCLP_MENUNAME:
      return reinterpret_cast<ULONG_PTR*>(&c->menuName);
    default:
      return nullptr;
  }
}

// The class of a window whose class data are asked for; null (with the last error) for none.
static WindowClass* classOfWindow(HWND window) {
  Window* w = find(window);
  if (w && w->windowClass) return w->windowClass;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return nullptr;
}

// Whether a pointer-sized value at index lies inside the class extra bytes; when not, the fault
// is told.
static bool classExtraSlot(const WindowClass* c, HWND window, int index, const char* call) {
  // The sign is tested before the unsigned cast. With 12 extra bytes and 8-byte pointers, offset 4
  // is the last that fits, as 4 + 8 = 12.
  if (index >= 0 && static_cast<std::size_t>(index) + sizeof(ULONG_PTR) <= c->extra.size())
    return true;
  extraIndexFault(call, window, index, sizeof(ULONG_PTR), c->extra.size());
  return false;
}

ULONG_PTR GetClassLongPtrA(HWND window, int index) {
  WindowClass* c = classOfWindow(window);
  if (!c) return 0;
  if (index >= 0) {
    if (!classExtraSlot(c, window, index, "GetClassLongPtrA")) return 0;
    ULONG_PTR v;
    // Copied bytewise because the offset need not be aligned for a ULONG_PTR.
    std::memcpy(&v, c->extra.data() + index, sizeof v);
    return v;
  }
  // These four are narrower than a slot or computed, so classSlot does not know them. Of them
  // SetClassLongPtrA accepts the style alone; the others end in its fault branch.
  if (index == GCL_STYLE) return c->style;
  if (index == GCL_CBWNDEXTRA) return static_cast<ULONG_PTR>(c->windowExtra);
  if (index == GCL_CBCLSEXTRA) return c->extra.size();
  if (index == GCW_ATOM) return c->atom;
  ULONG_PTR* slot = classSlot(c, index);
  if (!slot) extraIndexFault("GetClassLongPtrA", window, index, sizeof(ULONG_PTR), c->extra.size());
  return slot ? *slot : 0;
}

ULONG_PTR SetClassLongPtrA(HWND window, int index, LONG_PTR value) {
  WindowClass* c = classOfWindow(window);
  if (!c) return 0;
  ULONG_PTR old = 0;
  if (index >= 0) {
    if (!classExtraSlot(c, window, index, "SetClassLongPtrA")) return 0;
    std::memcpy(&old, c->extra.data() + index, sizeof old);
    std::memcpy(c->extra.data() + index, &value, sizeof value);
  } else if (index == GCL_STYLE) {
    old = c->style;
    c->style = static_cast<UINT>(value);
  } else if (ULONG_PTR* slot = classSlot(c, index)) {
    // Replacing the procedure affects windows created later; existing ones keep the copy that
    // newWindow took.
    old = *slot;
    *slot = static_cast<ULONG_PTR>(value);
  } else {
    extraIndexFault("SetClassLongPtrA", window, index, sizeof(ULONG_PTR), c->extra.size());
  }
  return old;
}

UINT RegisterWindowMessageA(const char* name) {
  // The same name gives the same number on later calls, because atomAdd finds the existing entry.
  if (!name || !*name) return 0;
  return atomAdd(name);
}
