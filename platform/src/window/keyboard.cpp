// Key state (as of the last message and as of now, kept in step with the display's modifiers),
// characters of keys (the display's own when it gives them), synthesised key events.
#include "window/keyboard.h"

#include <array>

#include "window/window_state.h"

namespace platform::win {

namespace {

// Two views of the keyboard. async changes as events arrive, sync as the program takes their
// messages, so sync lags behind while input is queued. taken and the fields after it describe the
// last key press taken, for TranslateMessage.
struct KeyStates {
  std::array<BYTE, 256> async{};  // 0x80 down, 0x01 toggled
  std::array<BYTE, 256> sync{};
  MSG taken{};  // the key-down message last taken
  UINT takenChar = 0;
  bool takenLayout = false;  // it came with the layout (takenChar 0: the layout gives none)
};

KeyStates& keys() {
  static KeyStates k;
  return k;
}

// The toggle bit flips only when the key goes from up to down, so auto-repeat leaves it alone.
// From 0x00, press, release, press and release give 0x81, 0x01, 0x80 and 0x00.
void setDown(std::array<BYTE, 256>& table, UINT vk, bool down) {
  BYTE& b = table[vk & 0xFF];
  if (down && !(b & 0x80)) b ^= 0x01;
  b = static_cast<BYTE>(down ? (b | 0x80) : (b & ~0x80));
}

// The generic key that messages carry for a left/right key.
UINT genericKey(UINT vk) {
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) return VK_SHIFT;
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) return VK_CONTROL;
  if (vk == VK_LMENU || vk == VK_RMENU) return VK_MENU;
  return vk;
}

// Stands in for the side when an event names just the generic modifier.
UINT leftKey(UINT vk) {
  if (vk == VK_SHIFT) return VK_LSHIFT;
  if (vk == VK_CONTROL) return VK_LCONTROL;
  if (vk == VK_MENU) return VK_LMENU;
  return vk;
}

// Keeps a generic modifier down as long as either of its sides is. With both Shift keys held,
// releasing the left one leaves VK_SHIFT down through the right. The sided entry must be written
// first, since the generic one is worked out from it.
void applyKey(std::array<BYTE, 256>& table, UINT vk, bool down) {
  UINT generic = genericKey(vk);
  UINT sided = generic == vk ? leftKey(vk) : vk;
  setDown(table, sided, down);
  // For a key without sides both names are the same, and the single update above is enough.
  if (generic != sided) {
    bool anyDown = down;
    if (generic == VK_SHIFT) anyDown = (table[VK_LSHIFT] | table[VK_RSHIFT]) & 0x80;
    if (generic == VK_CONTROL) anyDown = (table[VK_LCONTROL] | table[VK_RCONTROL]) & 0x80;
    if (generic == VK_MENU) anyDown = (table[VK_LMENU] | table[VK_RMENU]) & 0x80;
    setDown(table, generic, anyDown);
  }
}

// Indexes the shifted US digit row, so '2' gives '@'. vk must be between '0' and '9', which
// keyCharacter checks first.
char shiftedDigit(UINT vk) {
  return ")!@#$%^&*("[vk - '0'];
}

struct OemKey {
  UINT vk;
  char plain;
  char shifted;
};
// US characters of the punctuation keys, the space bar and the keypad operators; those unaffected
// by Shift have the same character in both columns.
constexpr OemKey kOemKeys[] = {
    {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},
    {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},     {VK_SPACE, ' ', ' '},
    {VK_MULTIPLY, '*', '*'},  {VK_ADD, '+', '+'},        {VK_SUBTRACT, '-', '-'},
    {VK_DECIMAL, '.', '.'},   {VK_DIVIDE, '/', '/'},
};

// Characters made with Ctrl held: Ctrl+C gives 3. Enter and Backspace give 0x0A and 0x7F here,
// against 0x0D and 0x08 without Ctrl. 0 means the key makes none.
int controlChar(UINT vk) {
  if (vk >= 'A' && vk <= 'Z') return static_cast<int>(vk - 'A' + 1);
  if (vk == VK_OEM_4) return 0x1B;
  if (vk == VK_OEM_5) return 0x1C;
  if (vk == VK_OEM_6) return 0x1D;
  if (vk == VK_RETURN) return 0x0A;
  if (vk == VK_BACK) return 0x7F;
  if (vk == VK_SPACE) return ' ';
  return 0;
}

struct Modifier {
  std::uint8_t bit;
  UINT generic, left, right;
};
constexpr Modifier kModifiers[] = {
    {display::RawEvent::shift, VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
    {display::RawEvent::control, VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
    {display::RawEvent::alt, VK_MENU, VK_LMENU, VK_RMENU},
};

// Changes that come from the display's modifiers have no message to carry them into sync later, so
// both tables are changed together.
void bothTables(UINT vk, bool down) {
  applyKey(keys().async, vk, down);
  applyKey(keys().sync, vk, down);
}

}  // namespace

void keyStateFollow(std::uint8_t modifiers) {
  // Without the known bit the event says nothing about modifiers, and the tables stay as they are.
  if (!(modifiers & display::RawEvent::known)) return;
  KeyStates& k = keys();
  for (const Modifier& m : kModifiers) {
    bool held = (modifiers & m.bit) != 0;
    // The display's bit does not tell the side, so a modifier found held is entered as the left
    // key.
    if (held && !(k.async[m.generic] & 0x80)) bothTables(m.left, true);
    if (held || !(k.async[m.generic] & 0x80)) continue;
    // Each side that is down is released; the generic key goes up with the last of them.
    for (UINT side : {m.left, m.right})
      if (k.async[side] & 0x80) bothTables(side, false);
  }
  // Just the toggle bit of Caps Lock is replaced; its down bit stays with the key's own events.
  auto on = static_cast<BYTE>((modifiers & display::RawEvent::capsLock) ? 1 : 0);
  for (auto* table : {&k.async, &k.sync})
    (*table)[VK_CAPITAL] = static_cast<BYTE>(((*table)[VK_CAPITAL] & ~0x01) | on);
}

void keyCharacterTaken(const MSG& msg, UINT character, bool layout) {
  // Other messages leave the record alone, so it still describes the last press when a release is
  // taken in between.
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
  keys().taken = msg;
  keys().takenChar = character;
  keys().takenLayout = layout;
}

void keyStateRaw(UINT vk, bool down) {
  applyKey(keys().async, vk, down);
}
void keyStateRetrieved(UINT vk, bool down) {
  applyKey(keys().sync, vk, down);
}
bool keyDownNow(UINT vk) {
  return (keys().async[vk & 0xFF] & 0x80) != 0;
}
UINT keyMessageKey(UINT vk) {
  return genericKey(vk);
}

// The character a key press makes on a US keyboard with the modifiers of the last message.
int keyCharacter(UINT vk) {
  const auto& k = keys().sync;
  bool shift = k[VK_SHIFT] & 0x80;
  bool ctrl = k[VK_CONTROL] & 0x80;
  bool alt = k[VK_MENU] & 0x80;
  bool caps = k[VK_CAPITAL] & 0x01;
  // Ctrl and Alt together make no character in this US table.
  if (ctrl && alt) return 0;
  if (ctrl) return controlChar(vk);
  // Shift and Caps Lock cancel each other: either one gives 'A', both or neither give 'a', which
  // is 32 higher.
  if (vk >= 'A' && vk <= 'Z') return static_cast<int>((shift != caps) ? vk : vk + 32);
  if (vk >= '0' && vk <= '9') return shift ? shiftedDigit(vk) : static_cast<int>(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<int>('0' + vk - VK_NUMPAD0);
  if (vk == VK_RETURN) return '\r';
  if (vk == VK_TAB) return '\t';
  if (vk == VK_BACK) return 0x08;
  if (vk == VK_ESCAPE) return 0x1B;
  for (const OemKey& o : kOemKeys) {
    if (o.vk == vk) return shift ? o.shifted : o.plain;
  }
  return 0;
}

}  // namespace platform::win

using namespace platform::win;
namespace display = platform::display;

// Reads the state as of the last message taken. A key that is down gives a negative value and the
// low bit is the toggle: 0x81 becomes 0xFF81, or -127.
SHORT GetKeyState(int virtualKey) {
  BYTE b = keys().sync[static_cast<std::size_t>(virtualKey) & 0xFF];
  return static_cast<SHORT>(((b & 0x80) ? 0xFF80 : 0) | (b & 0x01));
}

// Reads the state as of the latest event processed and reports just whether the key is down; the
// toggle bit is left out.
SHORT GetAsyncKeyState(int virtualKey) {
  BYTE b = keys().async[static_cast<std::size_t>(virtualKey) & 0xFF];
  return static_cast<SHORT>((b & 0x80) ? 0x8000 : 0);
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  UINT m = msg->message;
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN && m != WM_KEYUP && m != WM_SYSKEYUP) return FALSE;
  // A release counts as translated but makes no character.
  if (m == WM_KEYUP || m == WM_SYSKEYUP) return TRUE;
  const MSG& t = keys().taken;
  // The recorded character is used only if the message matches the last press taken in all these
  // fields. A message the program built itself falls back to the US table.
  bool same = t.hwnd == msg->hwnd && t.message == m && t.wParam == msg->wParam &&
              t.lParam == msg->lParam && t.time == msg->time;
  int ch = keyCharacter(static_cast<UINT>(msg->wParam));
  if (same && keys().takenChar)
    ch = static_cast<int>(keys().takenChar);
  else if (same && keys().takenLayout && ch > ' ' && ch != 0x7F)
    ch = 0;  // the layout makes no character of the key
  if (ch) {
    // The character message keeps the key press's lParam, time and point, and is WM_SYSCHAR when
    // the press was a system key.
    queuePostFront({msg->hwnd, m == WM_KEYDOWN ? UINT{WM_CHAR} : UINT{WM_SYSCHAR},
                    static_cast<WPARAM>(ch), msg->lParam, msg->time, msg->pt});
  }
  return TRUE;
}

// Sends a synthesised key through inputProcess at the current pointer position, so it reaches the
// focus and the key tables as a real one would.
void keybd_event(BYTE virtualKey, BYTE scanCode, DWORD flags, ULONG_PTR) {
  display::RawEvent e;
  e.kind =
      (flags & KEYEVENTF_KEYUP) ? display::RawEvent::Kind::keyUp : display::RawEvent::Kind::keyDown;
  e.virtualKey = virtualKey;
  e.scanCode = scanCode;
  e.extended = (flags & KEYEVENTF_EXTENDEDKEY) != 0;
  e.time = clockNow();
  POINT p = cursorPos();
  e.x = p.x;
  e.y = p.y;
  inputProcess(e);
}
