// Key symbols of the X server's layout turned into virtual keys, the characters the layout gives
// key presses, and the modifiers an event's state holds.
#include <X11/keysym.h>

#include "platform/input.h"
#include "x11_display.h"

namespace platform::display::x11 {

namespace {

struct KeyName {
  KeySym symbol;
  UINT vk;
  bool extended;
};

constexpr KeyName kKeys[] = {
    {XK_BackSpace, VK_BACK, false},
    {XK_Tab, VK_TAB, false},
    {XK_ISO_Left_Tab, VK_TAB, false},
    {XK_Return, VK_RETURN, false},
    {XK_KP_Enter, VK_RETURN, true},
    {XK_Escape, VK_ESCAPE, false},
    {XK_space, VK_SPACE, false},
    {XK_Delete, VK_DELETE, true},
    {XK_Insert, VK_INSERT, true},
    {XK_Home, VK_HOME, true},
    {XK_End, VK_END, true},
    {XK_Prior, VK_PRIOR, true},
    {XK_Next, VK_NEXT, true},
    {XK_Left, VK_LEFT, true},
    {XK_Up, VK_UP, true},
    {XK_Right, VK_RIGHT, true},
    {XK_Down, VK_DOWN, true},
    {XK_Shift_L, VK_LSHIFT, false},
    {XK_Shift_R, VK_RSHIFT, false},
    {XK_Control_L, VK_LCONTROL, false},
    {XK_Control_R, VK_RCONTROL, true},
    {XK_Alt_L, VK_LMENU, false},
    {XK_Alt_R, VK_RMENU, true},
    {XK_Meta_L, VK_LMENU, false},
    {XK_ISO_Level3_Shift, VK_RMENU, true},
    {XK_Super_L, VK_LWIN, true},
    {XK_Super_R, VK_RWIN, true},
    {XK_Menu, VK_APPS, true},
    {XK_Caps_Lock, VK_CAPITAL, false},
    {XK_Num_Lock, VK_NUMLOCK, true},
    {XK_Scroll_Lock, VK_SCROLL, false},
    {XK_Pause, VK_PAUSE, false},
    {XK_Print, VK_SNAPSHOT, true},
    {XK_KP_Multiply, VK_MULTIPLY, false},
    {XK_KP_Add, VK_ADD, false},
    {XK_KP_Subtract, VK_SUBTRACT, false},
    {XK_KP_Decimal, VK_DECIMAL, false},
    {XK_KP_Divide, VK_DIVIDE, true},
    {XK_KP_Separator, VK_SEPARATOR, false},
    {XK_semicolon, VK_OEM_1, false},
    {XK_equal, VK_OEM_PLUS, false},
    {XK_comma, VK_OEM_COMMA, false},
    {XK_minus, VK_OEM_MINUS, false},
    {XK_period, VK_OEM_PERIOD, false},
    {XK_slash, VK_OEM_2, false},
    {XK_grave, VK_OEM_3, false},
    {XK_bracketleft, VK_OEM_4, false},
    {XK_backslash, VK_OEM_5, false},
    {XK_bracketright, VK_OEM_6, false},
    {XK_apostrophe, VK_OEM_7, false},
};

// Keys whose symbol in the layout has no virtual key (letters of other alphabets, punctuation
// placed elsewhere) take the one of their place on the standard keyboard (evdev key codes).
struct KeyPlace {
  unsigned keycode;
  UINT vk;
};

constexpr KeyPlace kPlaces[] = {
    {20, VK_OEM_MINUS}, {21, VK_OEM_PLUS},   {34, VK_OEM_4}, {35, VK_OEM_6},
    {47, VK_OEM_1},     {48, VK_OEM_7},      {49, VK_OEM_3}, {51, VK_OEM_5},
    {59, VK_OEM_COMMA}, {60, VK_OEM_PERIOD}, {61, VK_OEM_2},
};

UINT rangeKey(KeySym s) {
  if (s >= XK_a && s <= XK_z) return static_cast<UINT>('A' + (s - XK_a));
  if (s >= XK_A && s <= XK_Z) return static_cast<UINT>('A' + (s - XK_A));
  if (s >= XK_0 && s <= XK_9) return static_cast<UINT>('0' + (s - XK_0));
  if (s >= XK_F1 && s <= XK_F12) return static_cast<UINT>(VK_F1 + (s - XK_F1));
  if (s >= XK_KP_0 && s <= XK_KP_9) return static_cast<UINT>(VK_NUMPAD0 + (s - XK_KP_0));
  return 0;
}

}  // namespace

UINT keyOf(XKeyEvent event, bool* extended) {
  *extended = false;
  // The unshifted symbol names the key; the numeric pad with Num Lock gives its digits.
  event.state &= ~static_cast<unsigned>(ShiftMask | LockMask | ControlMask | Mod1Mask);
  KeySym symbol = NoSymbol;
  char text[8];
  XLookupString(&event, text, sizeof text, &symbol, nullptr);
  if (UINT vk = rangeKey(symbol)) return vk;
  for (const KeyName& k : kKeys) {
    if (k.symbol == symbol) {
      *extended = k.extended;
      return k.vk;
    }
  }
  if (symbol == NoSymbol) return 0;
  for (const KeyPlace& p : kPlaces) {
    if (p.keycode == event.keycode) return p.vk;
  }
  return 0;
}

UINT characterOf(XKeyEvent event) {
  char text[8];
  KeySym symbol = NoSymbol;
  int n = XLookupString(&event, text, sizeof text, &symbol, nullptr);
  if (n != 1) return 0;
  auto ch = static_cast<unsigned char>(text[0]);
  // Control characters (Return, Tab, Ctrl combinations) keep the layer's own rules.
  return ch < 0x20 || ch == 0x7F ? 0 : ch;
}

std::uint8_t modifiersOf(unsigned state) {
  std::uint8_t m = RawEvent::known;
  if (state & ShiftMask) m |= RawEvent::shift;
  if (state & ControlMask) m |= RawEvent::control;
  if (state & Mod1Mask) m |= RawEvent::alt;
  if (state & LockMask) m |= RawEvent::capsLock;
  return m;
}

}  // namespace platform::display::x11
