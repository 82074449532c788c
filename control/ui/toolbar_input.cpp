// The toolbar's mouse tracking: a press captures the mouse over a button, the button looks
// pressed while the pointer is over it, and a release over an enabled button is a click.
#include "toolbar.h"

namespace qz::toolbar {

namespace {

int controlId(HWND window) {
  return static_cast<int>(GetWindowLongPtrA(window, GWLP_ID));
}

// The press and release notifications: WM_COMMAND (toolbar id, command | code << 16).
void notify(const Toolbar& tb, uint32_t command, WORD code) {
  SendMessageA(tb.parent, WM_COMMAND, static_cast<WPARAM>(controlId(tb.window)),
               MAKELPARAM(command & 0xFFFF, code));
}

Button* trackedButton(Toolbar& tb) {
  if (tb.tracked < 0 || tb.tracked >= static_cast<int>(tb.buttons.size())) return nullptr;
  return &tb.buttons[static_cast<std::size_t>(tb.tracked)];
}

bool enabled(const Button& b) {
  return b.state & toolbarStateEnabled;
}

void setPressed(Toolbar& tb, int index, bool on, bool now) {
  Button& b = tb.buttons[static_cast<std::size_t>(index)];
  uint8_t state = on ? static_cast<uint8_t>(b.state | toolbarStatePressed)
                     : static_cast<uint8_t>(b.state & ~toolbarStatePressed);
  if (state == b.state) return;
  b.state = state;
  redrawButton(tb, index, now);
}

void press(HWND window, Toolbar& tb, POINT p) {
  int index = hitTest(tb, p);
  if (index < 0) return;
  tb.tracked = index;
  SetCapture(window);
  Button& b = tb.buttons[static_cast<std::size_t>(index)];
  uint32_t command = b.command;
  if (enabled(b)) setPressed(tb, index, true, true);
  notify(tb, command, toolbarNotifyPress);
}

void move(Toolbar& tb, POINT p) {
  Button* b = trackedButton(tb);
  if (!b || !enabled(*b)) return;
  bool over = hitTest(tb, p) == tb.tracked;
  if (over != static_cast<bool>(b->state & toolbarStatePressed))
    setPressed(tb, tb.tracked, over, false);
}

// A click on an enabled button: answers whether it makes a command.
bool click(Toolbar& tb, int index) {
  Button& b = tb.buttons[static_cast<std::size_t>(index)];
  b.state &= static_cast<uint8_t>(~toolbarStatePressed);
  bool check = b.style & toolbarStyleCheck;
  bool group = b.style & toolbarStyleGroup;
  bool command = true;
  if (check && group) {
    if (b.state & toolbarStateChecked) {
      command = false;
    } else {
      b.state |= toolbarStateChecked;
      clearGroup(tb, index);
    }
  } else if (check) {
    b.state ^= toolbarStateChecked;
  }
  redrawButton(tb, index, false);
  return command;
}

void release(HWND window, Toolbar& tb, POINT p) {
  Button* b = trackedButton(tb);
  if (!b) return;
  int index = tb.tracked;
  uint32_t command = b->command;
  tb.tracked = -1;  // before the capture goes, so that losing it ends nothing more
  if (GetCapture() == window) ReleaseCapture();
  notify(tb, command, toolbarNotifyRelease);
  Toolbar* still = toolbarOf(window);
  if (!still || index >= static_cast<int>(still->buttons.size())) return;
  Button& after = still->buttons[static_cast<std::size_t>(index)];
  if (!enabled(after) || after.command != command) return;
  if (hitTest(*still, p) != index) {
    setPressed(*still, index, false, false);  // released off the button: no command
    return;
  }
  if (!click(*still, index)) return;
  UpdateWindow(window);
  SendMessageA(still->parent, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

}  // namespace

LRESULT mouseMessage(HWND window, Toolbar& tb, UINT message, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      press(window, tb, p);
      break;
    case WM_MOUSEMOVE:
      move(tb, p);
      break;
    case WM_LBUTTONUP:
      release(window, tb, p);
      break;
    default:
      break;
  }
  return 0;
}

void captureLost(Toolbar& tb) {
  Button* b = trackedButton(tb);
  if (!b) return;
  int index = tb.tracked;
  tb.tracked = -1;
  if (enabled(*b)) setPressed(tb, index, false, false);
  if (GetCapture() == tb.window) ReleaseCapture();
}

}  // namespace qz::toolbar
