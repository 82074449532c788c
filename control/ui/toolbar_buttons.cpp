// The toolbar's messages 1025 to 1050: button states, bitmaps, adding, inserting, deleting and
// reading buttons, and the geometry they share with input and painting.
#include <algorithm>
#include <new>

#include "toolbar.h"

namespace qz::toolbar {

// Buttons enter the toolbar through here alone. A separator's width of zero or less becomes 8, so
// a visible separator has a positive advance; hitTest and painting read an advance of 0 as hidden.
Button fromRecord(const QzToolbarButton& record) {
  Button b{record.image.get(), record.command.get(), record.state, record.style};
  if (isSeparator(b) && b.image <= 0) b.image = kSeparatorDefault;
  return b;
}

QzToolbarButton toRecord(const Button& b) {
  return toolbarButton(b.image, b.command, b.state, b.style);
}

bool isVisible(const Button& b) {
  return !(b.state & toolbarStateHidden);
}
bool isSeparator(const Button& b) {
  return b.style & toolbarStyleSeparator;
}
// A hidden button takes no room. A separator is cut to 4096 here while its stored width stays as
// given, so 65535 buttons add up to at most 268,431,360 pixels and the sums of left edges fit an
// int.
int advanceOf(const Button& b) {
  if (!isVisible(b)) return 0;
  return isSeparator(b) ? std::min(b.image, kMaxSeparator) : kButtonAdvance;
}

// Adds up the advances of the buttons before index: with three plain visible buttons, index 2
// starts at 8 + 27 + 27 = 62. For a hidden button left is still set but the answer is false; an
// index out of range leaves left untouched.
bool buttonLeft(const Toolbar& tb, int index, int& left) {
  if (index < 0 || index >= static_cast<int>(tb.buttons.size())) return false;
  left = kFirstLeft;
  for (int i = 0; i < index; ++i) left += advanceOf(tb.buttons[static_cast<std::size_t>(i)]);
  return isVisible(tb.buttons[static_cast<std::size_t>(index)]);
}

// Walks by advance, not by drawn width, so the border column two neighbours share belongs to the
// right one: with two plain buttons x = 34 hits button 0 and x = 35 hits button 1, though button 0
// is drawn through column 35.
int hitTest(const Toolbar& tb, POINT p) {
  if (p.y < kHitTop || p.y >= kHitBottom || p.x < kFirstLeft) return -1;
  int left = kFirstLeft;
  for (std::size_t i = 0; i < tb.buttons.size(); ++i) {
    const Button& b = tb.buttons[i];
    int advance = advanceOf(b);
    if (advance > 0 && p.x < left + advance) return isSeparator(b) ? -1 : static_cast<int>(i);
    left += advance;
  }
  return -1;
}

// A client height of 32 gives (32 - 27) / 2 = 2, the first hit row. Other heights move the drawing
// only; the hit rows stay fixed.
int drawTop(HWND window) {
  RECT c{};
  GetClientRect(window, &c);
  return (c.bottom - kButtonHeight) / 2;
}

void redrawButton(const Toolbar& tb, int index, bool now) {
  int left = 0;
  if (!buttonLeft(tb, index, left)) return;
  int top = drawTop(tb.window);
  RECT r{left, top, left + kButtonWidth, top + kButtonHeight};
  InvalidateRect(tb.window, &r, FALSE);
  if (now) UpdateWindow(tb.window);
}

void repaintAll(const Toolbar& tb) {
  InvalidateRect(tb.window, nullptr, FALSE);
}

// The button at index is not tested itself, so callers check its group style first.
void clearGroup(Toolbar& tb, int index) {
  auto grouped = [&](int i) {
    return i >= 0 && i < static_cast<int>(tb.buttons.size()) &&
           (tb.buttons[static_cast<std::size_t>(i)].style & toolbarStyleGroup);
  };
  // Grows the run both ways until a button without the group style or an end of the list: with
  // group buttons at 2, 3 and 4, index 3 gives 2 to 4. Hidden buttons do not break the run.
  int first = index, last = index;
  while (grouped(first - 1)) --first;
  while (grouped(last + 1)) ++last;
  for (int i = first; i <= last; ++i) {
    Button& b = tb.buttons[static_cast<std::size_t>(i)];
    if (i == index || !(b.state & toolbarStateChecked)) continue;
    b.state &= static_cast<uint8_t>(~toolbarStateChecked);
    redrawButton(tb, i, false);
  }
}

namespace {

// When several buttons carry the same command, the first one wins. Separators take part in the
// search too.
int commandIndex(const Toolbar& tb, WPARAM command) {
  for (std::size_t i = 0; i < tb.buttons.size(); ++i) {
    if (tb.buttons[i].command == static_cast<uint32_t>(command)) return static_cast<int>(i);
  }
  return -1;
}

// The state bit of messages 1025 to 1029 and 1033 to 1037.
uint8_t messageBit(UINT message) {
  // The order follows the message numbers, since the distance from the first message of each set
  // is the index: 1034 - 1033 = 1 picks the checked bit.
  constexpr uint8_t kBits[] = {toolbarStateEnabled, toolbarStateChecked, toolbarStatePressed,
                               toolbarStateHidden, toolbarStateIndeterminate};
  UINT first = message >= toolbarIsEnabled ? toolbarIsEnabled : toolbarEnableButton;
  return kBits[message - first];
}

// Answers 1 when the command exists, even if nothing changed, and 0 when it does not.
LRESULT setBit(Toolbar& tb, UINT message, WPARAM command, bool on) {
  int index = commandIndex(tb, command);
  if (index < 0) return 0;
  Button& b = tb.buttons[static_cast<std::size_t>(index)];
  uint8_t bit = messageBit(message);
  uint8_t state = on ? static_cast<uint8_t>(b.state | bit) : static_cast<uint8_t>(b.state & ~bit);
  // An unchanged state ends here, so checking a group button that is already checked neither
  // redraws it nor touches its neighbours.
  if (state == b.state) return 1;
  b.state = state;
  if (message == toolbarCheckButton && (b.style & toolbarStyleGroup) && on) clearGroup(tb, index);
  // Hiding or showing moves all the buttons to the right, and redrawButton skips a button that is
  // now hidden, so the whole bar is repainted.
  if (message == toolbarHideButton)
    repaintAll(tb);
  else
    redrawButton(tb, index, false);
  return 1;
}

// Replaces all the bits at once. Unlike setBit it leaves the other buttons of a group as they are.
LRESULT setState(Toolbar& tb, WPARAM command, uint8_t state) {
  int index = commandIndex(tb, command);
  if (index < 0) return 0;
  Button& b = tb.buttons[static_cast<std::size_t>(index)];
  uint8_t old = b.state;
  b.state = state;
  if ((old ^ state) & toolbarStateHidden)
    repaintAll(tb);
  else if (old != state)
    redrawButton(tb, index, false);
  return 1;
}

// Answers the index of the bitmap's first picture, counted across all entries, or -1 when memory
// runs out.
LRESULT addBitmap(Toolbar& tb, int pictures, WORD id, HINSTANCE module) {
  int before = 0;
  for (std::size_t i = 0; i < tb.bitmaps.size(); ++i) {
    BitmapEntry& e = tb.bitmaps[i];
    if (e.module == module && e.id == id) {
      if (e.pictures >= pictures) return before;
      // Only the last entry may grow, because growing an earlier one would shift the picture
      // indices buttons already use. With entries of 10 and 5 pictures, asking for 12 from the
      // first adds a new entry that starts at 15.
      if (i + 1 == tb.bitmaps.size()) {
        e.pictures = pictures;
        return before;
      }
    }
    before += e.pictures;
  }
  try {
    tb.bitmaps.push_back(BitmapEntry{pictures, module, id, nullptr});
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return before;
}

// Inserts count records before index; answers 1, or 0 when they do not fit.
LRESULT insertButtons(Toolbar& tb, std::size_t index, const QzToolbarButton* records,
                      std::size_t count) {
  // Subtracting from the limit keeps a huge count from wrapping round, as adding it to the size
  // could.
  if (!records || index > tb.buttons.size() || count > kMaxButtons - tb.buttons.size()) return 0;
  try {
    // Room for all the records is made first, so the inserts below cannot reallocate and fail
    // halfway: either all the buttons go in or none.
    tb.buttons.reserve(tb.buttons.size() + count);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  auto at = tb.buttons.begin() + static_cast<std::ptrdiff_t>(index);
  for (std::size_t i = 0; i < count; ++i) at = tb.buttons.insert(at, fromRecord(records[i])) + 1;
  // Keeps tracked on the same button: tracked 3 becomes 5 when two buttons go in at index 1. The
  // value -1 is below any index and stays.
  if (tb.tracked >= static_cast<int>(index)) tb.tracked += static_cast<int>(count);
  repaintAll(tb);
  return 1;
}

LRESULT deleteButton(Toolbar& tb, WPARAM index) {
  if (index >= tb.buttons.size()) return 0;
  int i = static_cast<int>(index);
  tb.buttons.erase(tb.buttons.begin() + i);
  if (tb.tracked == i) {
    // Cleared before the capture goes: ReleaseCapture sends WM_CAPTURECHANGED at once, and
    // captureLost would otherwise act on the button that has moved into this index.
    tb.tracked = -1;
    if (GetCapture() == tb.window) ReleaseCapture();
  } else if (tb.tracked > i) {
    --tb.tracked;
  }
  repaintAll(tb);
  return 1;
}

// Uses the fixed hit rows, not drawTop. A hidden button or a null rect answers 0 and writes
// nothing.
LRESULT itemRect(const Toolbar& tb, WPARAM index, RECT* rect) {
  int left = 0;
  if (!rect || index >= tb.buttons.size() || !buttonLeft(tb, static_cast<int>(index), left))
    return 0;
  const Button& b = tb.buttons[index];
  *rect = {left, kHitTop, left + (isSeparator(b) ? advanceOf(b) : kButtonWidth), kHitBottom};
  return 1;
}

}  // namespace

LRESULT buttonMessage(Toolbar& tb, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case toolbarEnableButton:
    case toolbarCheckButton:
    case toolbarPressButton:
    case toolbarHideButton:
    case toolbarIndeterminateButton:
      return setBit(tb, message, wParam, LOWORD(lParam) != 0);
    case toolbarIsEnabled:
    case toolbarIsChecked:
    case toolbarIsPressed:
    case toolbarIsHidden:
    // These answer the bit itself, not 1, and -1 for an unknown command, so callers must tell -1
    // from a set bit.
    case toolbarIsIndeterminate: {
      int index = commandIndex(tb, wParam);
      return index < 0 ? -1
                       : tb.buttons[static_cast<std::size_t>(index)].state & messageBit(message);
    }
    case toolbarSetState:
      return setState(tb, wParam, static_cast<uint8_t>(lParam & 0xFF));
    case toolbarGetState: {
      int index = commandIndex(tb, wParam);
      return index < 0 ? -1 : tb.buttons[static_cast<std::size_t>(index)].state;
    }
    case toolbarAddBitmap:
      return addBitmap(tb, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HINSTANCE>(lParam));
    case toolbarAddButtons:
      return insertButtons(tb, tb.buttons.size(), reinterpret_cast<const QzToolbarButton*>(lParam),
                           wParam);
    // An index equal to the button count is accepted and appends.
    case toolbarInsertButton:
      return insertButtons(tb, wParam, reinterpret_cast<const QzToolbarButton*>(lParam), 1);
    case toolbarDeleteButton:
      return deleteButton(tb, wParam);
    case toolbarGetButton:
      if (wParam >= tb.buttons.size() || lParam == 0) return 0;
      *reinterpret_cast<QzToolbarButton*>(lParam) = toRecord(tb.buttons[wParam]);
      return 1;
    case toolbarButtonCount:
      return static_cast<LRESULT>(tb.buttons.size());
    case toolbarCommandToIndex:
      return commandIndex(tb, wParam);
    case toolbarGetItemRect:
      return itemRect(tb, wParam, reinterpret_cast<RECT*>(lParam));
    default:
      return 0;
  }
}

}  // namespace qz::toolbar
