// The frame under the left button, headless (no window manager takes a drag there): the caption
// buttons by style, a caption or border dragged, a button pressed and let go on it or off it, a
// double click on the caption.
#include <string>

#include "window_fixture.h"

namespace wintest {
namespace {

constexpr DWORD kOverlapped = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
constexpr DWORD kDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME | WS_VISIBLE;
constexpr RECT kPlace{100, 80, 400, 300};

class FramePressTest : public WindowTest {
 protected:
  // The centre of a caption button on the screen: 0 the close box, 1 the maximise box, 2 the
  // minimise box (where they stand when the style has them).
  static POINT buttonCentre(HWND w, int slot) {
    RECT r;
    GetWindowRect(w, &r);
    POINT client{0, 0};
    ClientToScreen(w, &client);
    bool tool = GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW;
    int border = static_cast<int>(client.x - r.left);
    int size = GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION) - 4;
    int right = static_cast<int>(r.right) - border - 2 - slot * (size + 2) + (slot == 2 ? 2 : 0);
    return {right - size / 2, r.top + border + 2 + size / 2};
  }
  static int hitAt(HWND w, POINT p) {
    return static_cast<int>(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)));
  }
  static RECT rectOf(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return r;
  }
  // The left button pressed at from (not as a double click), the pointer taken to each of to,
  // the button let go there.
  void drag(POINT from, std::initializer_list<POINT> to) {
    platform::displayAdvanceClock(1000);
    platform::displayMouseMove(from.x, from.y);
    platform::displayMouseButton(1, true);
    for (POINT p : to) platform::displayMouseMove(p.x, p.y);
    platform::displayMouseButton(1, false);
    pump();
  }
};

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

TEST_F(FramePressTest, CaptionButtonsFollowTheStyle) {
  struct Case {
    const char* what;
    DWORD style;
    DWORD exStyle;
    int close, maximise, minimise;  // the hit where each button would stand
  } cases[] = {
      {"dialog", kDialog, 0, HTCLOSE, HTCAPTION, HTCAPTION},
      {"overlapped", kOverlapped, 0, HTCLOSE, HTMAXBUTTON, HTMINBUTTON},
      {"minimise box only", kDialog | WS_MINIMIZEBOX, 0, HTCLOSE, HTMAXBUTTON, HTMINBUTTON},
      {"no system menu", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, HTCAPTION, HTCAPTION, HTCAPTION},
      {"tool window", kDialog | WS_MINIMIZEBOX, WS_EX_TOOLWINDOW, HTCLOSE, HTCAPTION, HTCAPTION},
  };
  for (const Case& c : cases) {
    HWND w = topLevel(c.what, kPlace, c.style, c.exStyle);
    EXPECT_EQ(hitAt(w, buttonCentre(w, 0)), c.close) << c.what;
    EXPECT_EQ(hitAt(w, buttonCentre(w, 1)), c.maximise) << c.what;
    EXPECT_EQ(hitAt(w, buttonCentre(w, 2)), c.minimise) << c.what;
    DestroyWindow(w);
  }
}

TEST_F(FramePressTest, CaptionShowsItsTextAndButtonsOnAPlainWindow) {
  HWND w = topLevel("WWWWWWWW", kPlace, kOverlapped);
  UpdateWindow(w);
  POINT client{0, 0};
  ClientToScreen(w, &client);
  int border = static_cast<int>(client.x - kPlace.left);
  // White text on the active caption's navy; the close box's black cross on its grey face.
  int white = 0;
  for (int x = border + 4; x < border + 60; ++x)
    for (int y = border; y < border + GetSystemMetrics(SM_CYCAPTION); ++y)
      white += pixelAt(w, x, y) == 0xFFFFFF;
  EXPECT_GT(white, 20);
  EXPECT_EQ(pixelAt(w, border + 4, border + 2), 0x000080u);
  POINT close = buttonCentre(w, 0);
  EXPECT_EQ(pixelAt(w, close.x - kPlace.left, close.y - kPlace.top), 0x000000u);
  EXPECT_EQ(pixelAt(w, close.x - kPlace.left - 4, close.y - kPlace.top), 0xC0C0C0u);
}

TEST_F(FramePressTest, CloseBoxClosesWhenTheButtonComesUpOnIt) {
  HWND w = topLevel("W", kPlace, kDialog);
  POINT close = buttonCentre(w, 0);
  drag(close, {{close.x - 40, close.y + 30}});  // let go elsewhere: nothing
  EXPECT_TRUE(IsWindow(w));
  EXPECT_TRUE(recordsOf(w, WM_CLOSE).empty());
  drag(close, {{close.x - 40, close.y + 30}, {close.x + 1, close.y}});  // and back on it
  EXPECT_EQ(recordsOf(w, WM_CLOSE).size(), 1u);
  EXPECT_FALSE(IsWindow(w));  // the default answer to WM_CLOSE
  HWND other = topLevel("O", kPlace, kOverlapped);
  platform::displayClick(buttonCentre(other, 0).x, buttonCentre(other, 0).y);
  pump();
  EXPECT_FALSE(IsWindow(other));
}

TEST_F(FramePressTest, MinimiseAndMaximiseBoxesActOnlyWhenTheStyleHasThem) {
  HWND w = topLevel("W", kPlace, kOverlapped);
  platform::displayClick(buttonCentre(w, 1).x, buttonCentre(w, 1).y);
  pump();
  EXPECT_TRUE(IsZoomed(w));
  platform::displayClick(buttonCentre(w, 1).x, buttonCentre(w, 1).y);  // now the restore box
  pump();
  EXPECT_FALSE(IsZoomed(w));
  EXPECT_TRUE(sameRect(rectOf(w), kPlace)) << text(rectOf(w));
  platform::displayClick(buttonCentre(w, 2).x, buttonCentre(w, 2).y);
  pump();
  EXPECT_TRUE(IsIconic(w));
  HWND d = topLevel("D", kPlace, kDialog | WS_MINIMIZEBOX);  // its maximise box is disabled
  platform::displayClick(buttonCentre(d, 1).x, buttonCentre(d, 1).y);
  pump();
  EXPECT_FALSE(IsZoomed(d));
  EXPECT_TRUE(recordsOf(d, WM_SYSCOMMAND).empty());
}

TEST_F(FramePressTest, DraggedCaptionMovesTheWindowOnceThePointerLeavesTheDragDistance) {
  HWND w = topLevel("W", kPlace, kDialog);
  POINT at{kPlace.left + 60, kPlace.top + 10};
  drag(at, {{at.x + 2, at.y + 1}});
  EXPECT_TRUE(sameRect(rectOf(w), kPlace)) << "a click, not a drag: " << text(rectOf(w));
  clearLog();
  drag(at, {{at.x + 50, at.y + 20}, {at.x + 120, at.y + 45}});
  EXPECT_TRUE(sameRect(rectOf(w), {220, 125, 520, 345})) << text(rectOf(w));
  EXPECT_EQ(messagesOf(w, {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}),
            (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}));
  EXPECT_FALSE(recordsOf(w, WM_MOVE).empty());
  EXPECT_EQ(GetCapture(), nullptr);
  // Escape calls the drag off: the window goes back.
  RECT before = rectOf(w);
  POINT from{before.left + 60, before.top + 10};
  platform::displayAdvanceClock(1000);
  platform::displayMouseMove(from.x, from.y);
  platform::displayMouseButton(1, true);
  platform::displayMouseMove(from.x + 80, from.y + 80);
  platform::displayType(VK_ESCAPE);
  platform::displayMouseButton(1, false);
  pump();
  EXPECT_TRUE(sameRect(rectOf(w), before)) << text(rectOf(w));
}

TEST_F(FramePressTest, DraggedBorderSizesAThickFrameKeepingTheSmallestSize) {
  HWND w = topLevel("W", kPlace, kOverlapped);
  drag({kPlace.right - 1, kPlace.bottom - 1}, {{kPlace.right + 30, kPlace.bottom + 20}});
  EXPECT_TRUE(sameRect(rectOf(w), {100, 80, 431, 321})) << text(rectOf(w));
  drag({kPlace.left, kPlace.top + 100}, {{kPlace.left + 500, kPlace.top + 100}});
  RECT r = rectOf(w);
  EXPECT_EQ(r.right, 431);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXMINTRACK)) << text(r);
  HWND d = topLevel("D", kPlace, kDialog);  // no sizing border
  drag({kPlace.right - 1, kPlace.bottom - 1}, {{kPlace.right + 30, kPlace.bottom + 20}});
  EXPECT_TRUE(sameRect(rectOf(d), kPlace)) << text(rectOf(d));
}

TEST_F(FramePressTest, DoubleClickOnTheCaptionMaximisesWhereTheStyleAllows) {
  HWND w = topLevel("W", kPlace, kOverlapped);
  POINT at{kPlace.left + 60, kPlace.top + 10};
  platform::displayDoubleClick(at.x, at.y);
  pump();
  EXPECT_TRUE(IsZoomed(w));
  RECT r = rectOf(w);
  platform::displayAdvanceClock(1000);
  platform::displayDoubleClick(r.left + 60, r.top + 10);
  pump();
  EXPECT_FALSE(IsZoomed(w));
  EXPECT_TRUE(sameRect(rectOf(w), kPlace)) << text(rectOf(w));
  HWND d = topLevel("D", kPlace, kDialog);
  platform::displayAdvanceClock(1000);
  platform::displayDoubleClick(at.x, at.y);
  pump();
  EXPECT_FALSE(IsZoomed(d));
  EXPECT_TRUE(sameRect(rectOf(d), kPlace)) << text(rectOf(d));
}

}  // namespace
}  // namespace wintest
