// The system message box: the buttons of each set, its answers for keys and clicks, the default
// button, the icon and text it draws, and the beep.
#include <functional>

#include "dialog_fixture.h"

using namespace dlgtest;

namespace {

// Shows real message boxes over an owner window and drives them from inside their own modal loop.
// show() stores a list of steps and calls MessageBoxA, which returns only when the box has ended.
// Until then the owner's handler answers each WM_ENTERIDLE by running the next step with the box's
// handle. Steps type keys, click, or read the box into locals captured by reference, and the test
// checks those locals after show() returns.
std::uint32_t pixelOf(COLORREF c) {
  // A COLORREF keeps red in its low byte, the pixels compared here keep it in the third: RGB(1, 2,
  // 3) is 0x030201 and becomes 0x010203.
  return (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

class MessageBoxTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    owner_ = topLevel("owner", {100, 100, 600, 500}, WS_POPUP | WS_VISIBLE | WS_CAPTION);
    // For a dialog's idle message w is MSGF_DIALOGBOX and l is the dialog's handle. Returning
    // nullopt leaves other messages to their normal handling.
    handle(owner_, [this](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
      if (m != WM_ENTERIDLE || w != MSGF_DIALOGBOX) return std::nullopt;
      auto box = reinterpret_cast<HWND>(l);
      if (idle_ < steps_.size())
        steps_[idle_++](box);
      else
        EndDialog(box, -7);  // a script that ran out never leaves the box waiting
      return 0;
    });
  }
  int show(const char* text, UINT style, std::vector<std::function<void(HWND)>> steps) {
    steps_ = std::move(steps);
    // Has to go back to 0 here, because one test calls show() several times on the same fixture.
    idle_ = 0;
    return MessageBoxA(owner_, text, "Question", style);
  }
  // Walks the direct children in Z order. The tests compare the whole list, so a child window made
  // for the icon or the text would fail them.
  static std::vector<int> buttonsOf(HWND box) {
    std::vector<int> ids;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      ids.push_back(GetDlgCtrlID(c));
    return ids;
  }
  HWND owner_ = nullptr;
  std::vector<std::function<void(HWND)>> steps_;
  // Index of the next step. It is advanced before the step runs, so an idle message that arrives
  // during a step goes on to the following one.
  std::size_t idle_ = 0;
};

auto keys(std::vector<UINT> list) {
  // Captures the list by value, since the parameter is gone by the time the step runs.
  return [list](HWND) {
    for (UINT k : list) platform::displayType(k);
  };
}

}  // namespace

TEST_F(MessageBoxTest, EachButtonSetAnswersForItsKeys) {
  // Abort/Retry/Ignore and Yes/No have no Cancel button, so Escape must leave the box open for the
  // keys after it: Tab then moves from Abort to Retry, and Return presses that. MB_DEFBUTTON3 on a
  // set of two is expected to settle on the last button.
  const struct {
    UINT style;
    std::vector<int> buttons;
    std::vector<UINT> keys;
    int answer;
  } cases[] = {
      {MB_OK, {IDOK}, {VK_RETURN}, IDOK},
      {MB_OK, {IDOK}, {VK_ESCAPE}, IDOK},
      {MB_OKCANCEL, {IDOK, IDCANCEL}, {VK_RETURN}, IDOK},
      {MB_OKCANCEL, {IDOK, IDCANCEL}, {VK_ESCAPE}, IDCANCEL},
      {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, {VK_ESCAPE, VK_TAB, VK_RETURN}, IDRETRY},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, {IDYES, IDNO, IDCANCEL}, {VK_RETURN}, IDNO},
      {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, {VK_ESCAPE}, IDCANCEL},
      {MB_YESNO, {IDYES, IDNO}, {'N'}, IDNO},
      {MB_YESNO, {IDYES, IDNO}, {VK_ESCAPE, 'Y'}, IDYES},
      {MB_RETRYCANCEL | MB_DEFBUTTON3, {IDRETRY, IDCANCEL}, {VK_RETURN}, IDCANCEL},
  };
  for (const auto& c : cases) {
    std::vector<int> seen;
    // Starts as true so that a step that never ran fails the EXPECT_FALSE below.
    bool ownerEnabled = true;
    int answer = show("Go on?", c.style, {[&](HWND box) {
                        seen = buttonsOf(box);
                        ownerEnabled = IsWindowEnabled(owner_) != FALSE;
                        keys(c.keys)(box);
                      }});
    EXPECT_EQ(answer, c.answer) << std::hex << c.style;
    EXPECT_EQ(seen, c.buttons) << std::hex << c.style;
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner_));
  }
}

TEST_F(MessageBoxTest, AClickAnswersWithThatButton) {
  int answer = show("Replace the file?", MB_YESNO, {[](HWND box) {
                      RECT r;
                      GetWindowRect(GetDlgItem(box, IDNO), &r);
                      // GetWindowRect answers in screen coordinates, so the middle of the button
                      // can be clicked without converting it.
                      platform::displayClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                    }});
  EXPECT_EQ(answer, IDNO);
}

TEST_F(MessageBoxTest, ButtonsCaptionsAndLayout) {
  std::vector<std::string> captions;
  RECT yes{}, no{}, client{};
  show("A question", MB_YESNOCANCEL, {[&](HWND box) {
         char text[32];
         for (int id : {IDYES, IDNO, IDCANCEL}) {
           GetDlgItemTextA(box, id, text, sizeof text);
           captions.push_back(text);
         }
         GetWindowRect(GetDlgItem(box, IDYES), &yes);
         GetWindowRect(GetDlgItem(box, IDNO), &no);
         GetClientRect(box, &client);
         GetWindowTextA(box, text, sizeof text);
         // The box's own caption goes in last, after the three buttons, which is the order the
         // expected list has.
         captions.push_back(text);
         EndDialog(box, IDCANCEL);
       }});
  EXPECT_EQ(captions, (std::vector<std::string>{"&Yes", "&No", "Cancel", "Question"}));
  EXPECT_EQ(yes.top, no.top);
  EXPECT_LT(yes.right, no.left);
  EXPECT_EQ(yes.right - yes.left, no.right - no.left);
}

TEST_F(MessageBoxTest, TheIconAndTheTextAreDrawnAndTheBeepRecorded) {
  std::vector<std::uint32_t> iconArea;
  int textPixels = 0;
  show("The font could not be read.", MB_OK | MB_ICONINFORMATION, {[&](HWND box) {
         // Forces the pending paint now; otherwise the pixels below could be read before the box
         // has drawn itself.
         UpdateWindow(box);
         POINT origin{0, 0};
         ClientToScreen(box, &origin);
         RECT wr;
         GetWindowRect(box, &wr);
         // Offset of the client area inside the window, needed because the pixels are read at
         // positions counted from the window's corner.
         int dx = origin.x - wr.left, dy = origin.y - wr.top;
         RECT ok;
         GetWindowRect(GetDlgItem(box, IDOK), &ok);
         // The scan stops above the OK button so that its caption is not counted as message text.
         int bottom = ok.top - wr.top;
         for (int y = dy; y < bottom; ++y)
           for (int x = dx; x < wr.right - wr.left - 4; ++x) {
             // The first 7 + gdiIconSize client columns count as icon area, where anything but the
             // face colour is ink. To the right of them just the text colour counts.
             std::uint32_t p = wintest::pixelAt(box, x, y);
             if (x < dx + 7 + gdiIconSize && p != pixelOf(GetSysColor(COLOR_BTNFACE)))
               iconArea.push_back(p);
             if (x >= dx + 7 + gdiIconSize && p == pixelOf(GetSysColor(COLOR_WINDOWTEXT)))
               ++textPixels;
           }
         EndDialog(box, IDOK);
       }});
  EXPECT_GT(iconArea.size(), 100u);
  EXPECT_GT(textPixels, 50);
  EXPECT_EQ(platform::messageBeepLast(), static_cast<UINT>(MB_ICONINFORMATION));
}

TEST_F(MessageBoxTest, AmpersandsShowAsTheyAre) {
  // No mnemonic is taken from the text: pressing its letter does nothing, Enter answers.
  int answer = show("&Delete", MB_OKCANCEL, {keys({'D', VK_RETURN})});
  EXPECT_EQ(answer, IDOK);
}
