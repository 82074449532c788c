// The toolbar under the mouse: press and release notifications, clicks that make commands, drags
// off a button, disabled, check and radio-group buttons, lost capture.
#include "ui_fixture.h"

namespace {

using uitest::Command;
using uitest::kToolbarId;

constexpr WPARAM kId = kToolbarId;

// A notification carries the toolbar's id in wParam and packs the button's command into the low
// word of lParam, with the kind of event in the high word.
Command pressOf(uint32_t command) {
  return {kId, MAKELPARAM(command, toolbarNotifyPress)};
}
Command releaseOf(uint32_t command) {
  return {kId, MAKELPARAM(command, toolbarNotifyRelease)};
}
// A real command has the button's command in wParam and 0 in lParam, which is how the parent tells
// it from a notification.
Command commandOf(uint32_t command) {
  return {command, 0};
}

class ToolbarInput : public uitest::ToolbarTest {
 protected:
  void clickButton(int index) {
    POINT p = centre(index);
    clickAt(toolbar, p.x, p.y);
  }
  // Appends buttons after the table; answers the index of the first.
  int add(std::initializer_list<QzToolbarButton> buttons) {
    // The count before the append is the index of the first new button.
    int first = static_cast<int>(send(toolbarButtonCount));
    EXPECT_EQ(send(toolbarAddButtons, buttons.size(), reinterpret_cast<LPARAM>(buttons.begin())),
              1);
    pump();
    clearLog();
    return first;
  }
  // The offsets count from where the button is drawn, so (1, 1) lies on its top left edge and (26,
  // 13) on its right edge.
  uint32_t framePixel(int index, int dx, int dy) {
    POINT at = drawnAt(index);
    return ctltest::clientPixel(toolbar, at.x + dx, at.y + dy);
  }
};

// The press is told when the button goes down, and the release and the command when it comes up,
// in that order. By then the button is raised again.
TEST_F(ToolbarInput, AClickNotifiesPressReleaseAndTheCommand) {
  clickButton(3);
  const std::vector<Command> expected = {pressOf(15301), releaseOf(15301), commandOf(15301)};
  EXPECT_EQ(commands(), expected);
  EXPECT_EQ(send(toolbarIsPressed, 15301), 0);
}

TEST_F(ToolbarInput, PointsOnNoButtonDoNothing) {
  struct Row {
    POINT p;
    const char* where;
  };
  // These points sit close to the edges of the hit area: y 1 misses while y 2 hits, and x 66 is
  // still the separator while x 70 is already the button.
  const Row rows[] = {{{4, 15}, "left margin"},
                      {{66, 15}, "separator"},
                      {{80, 1}, "above row 2"},
                      {{80, 29}, "below row 28"},
                      {{400, 15}, "right of the last button"}};
  for (const Row& r : rows) {
    clearLog();
    clickAt(toolbar, r.p.x, r.p.y);
    EXPECT_TRUE(commands().empty()) << r.where;
    // A press on no button must not take the capture, or the toolbar would swallow the mouse input
    // that follows.
    EXPECT_EQ(GetCapture(), nullptr) << r.where;
  }
  clearLog();
  clickAt(toolbar, 70, 2);  // the item rectangle's corner hits
  EXPECT_EQ(commands().size(), 3u);
}

// While the mouse is held, the pressed state follows the pointer, and the capture lets the toolbar
// see it leave. The release is still told so that it pairs with the press, but the command needs
// the pointer over the button.
TEST_F(ToolbarInput, ADragOffTheButtonGivesNoCommandAndLeavesItRaised) {
  POINT p = centre(3);
  moveTo(toolbar, p.x, p.y);
  button(true);
  EXPECT_EQ(GetCapture(), toolbar);
  EXPECT_EQ(send(toolbarIsPressed, 15301), toolbarStatePressed);
  // The edge colours swap with the state: the top left edge is shadow when pressed and highlight
  // when raised.
  EXPECT_EQ(framePixel(3, 1, 1), ctltest::sysRgb(COLOR_BTNSHADOW)) << "drawn pressed";
  moveTo(toolbar, p.x, 60);
  EXPECT_EQ(send(toolbarIsPressed, 15301), 0);
  button(false);
  const std::vector<Command> expected = {pressOf(15301), releaseOf(15301)};
  EXPECT_EQ(commands(), expected);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(framePixel(3, 1, 1), ctltest::sysRgb(COLOR_BTNHIGHLIGHT)) << "raised again";
  EXPECT_EQ(framePixel(3, 26, 13), ctltest::sysRgb(COLOR_BTNSHADOW));
}

// Tracking stays with the button that was pressed. The neighbour neither looks pressed nor gives
// its command, and the release names the first button.
TEST_F(ToolbarInput, ReleasedOnANeighbourItIsStillNoCommand) {
  POINT p = centre(3), q = centre(4);
  moveTo(toolbar, p.x, p.y);
  button(true);
  moveTo(toolbar, q.x, q.y);
  button(false);
  const std::vector<Command> expected = {pressOf(15301), releaseOf(15301)};
  EXPECT_EQ(commands(), expected);
  EXPECT_EQ(send(toolbarIsPressed, 15306), 0);
}

TEST_F(ToolbarInput, BackOverTheButtonBeforeTheReleaseIsAClick) {
  POINT p = centre(3);
  moveTo(toolbar, p.x, p.y);
  button(true);
  moveTo(toolbar, p.x, 60);
  moveTo(toolbar, p.x + 3, p.y);
  EXPECT_EQ(send(toolbarIsPressed, 15301), toolbarStatePressed);
  button(false);
  ASSERT_EQ(commands().size(), 3u);
  EXPECT_EQ(commands().back(), commandOf(15301));
}

// Press and release notifications go out whatever the enabled state; only the pressed look and the
// command depend on it.
TEST_F(ToolbarInput, ADisabledButtonNotifiesButNeverPressesOrCommands) {
  ASSERT_EQ(send(toolbarEnableButton, 15301, 0), 1);
  POINT p = centre(3);
  moveTo(toolbar, p.x, p.y);
  button(true);
  EXPECT_EQ(send(toolbarIsPressed, 15301), 0);
  button(false);
  const std::vector<Command> expected = {pressOf(15301), releaseOf(15301)};
  EXPECT_EQ(commands(), expected);
}

TEST_F(ToolbarInput, ACheckButtonTogglesOnEveryClick) {
  int i = add({toolbarButton(0, 601, toolbarStateEnabled, toolbarStyleCheck)});
  clickButton(i);
  // The answer is the state bit itself, not 1, so compare it with toolbarStateChecked or with 0.
  EXPECT_EQ(send(toolbarIsChecked, 601), toolbarStateChecked);
  clickButton(i);
  EXPECT_EQ(send(toolbarIsChecked, 601), 0);
  const std::vector<Command> expected = {pressOf(601), releaseOf(601), commandOf(601),
                                         pressOf(601), releaseOf(601), commandOf(601)};
  EXPECT_EQ(commands(), expected);
}

// Clicking 702 checks it and clears 701. A second click on 702 changes nothing in the group, so it
// sends the two notifications but no command.
TEST_F(ToolbarInput, ARadioGroupKeepsOneCheckedAndItsCheckedButtonMakesNoCommand) {
  const uint8_t radio = toolbarStyleCheck | toolbarStyleGroup;
  const uint8_t on = toolbarStateEnabled | toolbarStateChecked;
  int i = add({toolbarButton(0, 701, on, radio), toolbarButton(1, 702, toolbarStateEnabled, radio),
               toolbarButton(2, 703, toolbarStateEnabled, radio)});
  clickButton(i + 1);
  EXPECT_EQ(send(toolbarIsChecked, 702), toolbarStateChecked);
  EXPECT_EQ(send(toolbarIsChecked, 701), 0);
  EXPECT_EQ(commands().back(), commandOf(702));
  clearLog();
  clickButton(i + 1);
  EXPECT_EQ(send(toolbarIsChecked, 702), toolbarStateChecked) << "stays checked";
  const std::vector<Command> expected = {pressOf(702), releaseOf(702)};
  EXPECT_EQ(commands(), expected);
}

// The second press of a double click can arrive as WM_LBUTTONDBLCLK. It has to be treated like an
// ordinary press, or fast clicking would lose every other command.
TEST_F(ToolbarInput, ADoubleClickIsTwoClicks) {
  POINT p = centre(3);
  doubleClickAt(toolbar, p.x, p.y);
  int made = 0;
  for (const Command& c : commands()) made += c == commandOf(15301);
  EXPECT_EQ(made, 2);
}

TEST_F(ToolbarInput, LosingTheCaptureEndsTheTrackingWithoutACommand) {
  POINT p = centre(3);
  moveTo(toolbar, p.x, p.y);
  button(true);
  // Taking the capture away sends WM_CAPTURECHANGED to the toolbar, which must drop its tracking
  // there.
  SetCapture(parent);
  EXPECT_EQ(send(toolbarIsPressed, 15301), 0);
  ReleaseCapture();
  // The capture is free again, so this release goes to the toolbar under the pointer. With the
  // tracking over it must cause neither a release note nor a command.
  button(false);
  const std::vector<Command> expected = {pressOf(15301)};
  EXPECT_EQ(commands(), expected);
}

// The parent deletes the button from inside the press notification, before the toolbar has
// finished handling the press. Afterwards index 3 is a different button, so the toolbar must look
// again once the notification returns; going on with the old index would press, and later command,
// the wrong button.
TEST_F(ToolbarInput, AButtonDeletedWhileTrackedEndsTheTracking) {
  handle(parent, [this](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
    if (m == WM_COMMAND && wp == kId && HIWORD(lp) == toolbarNotifyPress)
      SendMessageA(toolbar, toolbarDeleteButton, 3, 0);
    return std::nullopt;
  });
  POINT p = centre(3);
  moveTo(toolbar, p.x, p.y);
  button(true);
  EXPECT_EQ(GetCapture(), nullptr);
  button(false);
  const std::vector<Command> expected = {pressOf(15301)};
  EXPECT_EQ(commands(), expected);
  EXPECT_EQ(send(toolbarButtonCount), 13);
}

}  // namespace
