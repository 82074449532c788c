// The progress window headless: shortened paths, the record's life and its class, the layout by
// rows and buttons, texts put in only when they change, the bar's pixels for every position
// (range 0 included) drawn by the strip that changed, the callback for buttons, Escape and the
// close box, a record destroyed from its own callback, and a compile run cancelled midway.
#include "glyphdesk/shell/progress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "compiler/core/core.h"
#include "platform/gdi/gdi_test_image.h"
#include "platform/input.h"
#include "support/compile_run.h"
#include "support/fault_plan.h"
#include "support/shell_fixture.h"
#include "support/temp_dir.h"
#include "window_fixture.h"

namespace {

// Drives progress records through create, update, show and destroy on a headless display, then
// reads the outcome back from window rectangles, control texts and single pixels. The fixture
// supplies an owner window, a loaded language bundle and a callback that stores presses in a
// vector, so a test asserts on what was stored after the messages have run. A record exists before
// its dialog: updates made early are kept and appear at the first show. Records held in test
// locals end with the test body, before the fixture members their callback writes to.
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A text no longer than the limit comes back whole; a cut one has at most limit - 1 characters.
// The root and the file name stay, and the tail grows before the head. At limit 30,
// "/usr/.../X11/misc/6x13.pcf.gz" uses exactly 29. When even the file name is too long, its end is
// kept after three dots: at limit 20 that is 3 + 16 = 19 characters. Each separator keeps its own
// kind, so mixed slashes survive.
TEST(PathAbbreviate, Table) {
  struct Case {
    const char* text;
    size_t limit;
    const char* expected;
  } cases[] = {
      {"C:\\ZWIN\\FONTS\\ASIAUSER\\misc\\font.bdf", 20, "C:\\...\\font.bdf"},
      {"/usr/share/fonts/X11/misc/6x13.pcf.gz", 20, "/.../6x13.pcf.gz"},
      {"/usr/share/fonts/X11/misc/6x13.pcf.gz", 30, "/usr/.../X11/misc/6x13.pcf.gz"},
      {"/home/me/fonts/a-very-long-font-file-name.bdf", 20, "...nt-file-name.bdf"},
      {"/home/me/fonts/a-very-long-font-file-name.bdf", 46,
       "/home/me/fonts/a-very-long-font-file-name.bdf"},
      {"/home/me/fonts/a-very-long-font-file-name.bdf", 44,
       "/.../fonts/a-very-long-font-file-name.bdf"},
      {"C:/mixed\\separators/and\\more/x.fon", 16, "C:/.../x.fon"},
      {"C:\\mixed/separators\\and/more\\x.fon", 20, "C:\\.../more\\x.fon"},
      {"short.bdf", 9, "short.bdf"},
      {"a/b/c/d/e/f/g/h/i/j/k", 4, "a/b/c/d/e/f/g/h/i/j/k"},
      {"a/b/c/d/e/f/g/h/i/j/k", 5, "...k"},
      {"no-separators-at-all-here", 10, "...l-here"},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    std::string out = pathAbbreviate(c.text, c.limit);
    EXPECT_EQ(out, c.expected) << c.text << " " << c.limit;
    // Limits up to 4 are left out because they leave no room for three dots and a character: the
    // text of 21 characters comes back whole at 4 and becomes "...k" at 5.
    if (std::strlen(c.text) > c.limit && c.limit > 4) {
      EXPECT_LE(out.size(), c.limit - 1) << c.text;
    }
  }
}

// Callback presses, as recorded.
struct Press {
  UINT message;
  int id;
};

// Holds what the records of a test share. The record's callback gets a pointer to presses_, so the
// vector has to outlive every record that may still report a press.
class ProgressTest : public wintest::WindowTest {
 protected:
  void SetUp() override {
    wintest::WindowTest::SetUp();
    owner_ = topLevel("owner", {0, 0, 1024, 768});
  }
  // Static, so that it can be passed as a plain callback; the vector to write to arrives through
  // the data pointer given at creation.
  static void record(HWND, UINT message, int id, ProgressWindow*, void* data) {
    static_cast<std::vector<Press>*>(data)->push_back({message, id});
  }
  // Captions are handed over in order and only the first few, as told by buttons, so at most five
  // may be asked for. With callback false the record gets a null callback while buttons stays as
  // given, which is how the layout test asks for a window without buttons.
  ProgressOwner make(const char* labelA, const char* labelB, int buttons, bool callback = true,
                     uint32_t minimum = 0, uint32_t maximum = 10) {
    const char* captions[] = {"Cancel", "Skip", "Pause", "More", "Less"};
    return ProgressOwner(progressCreate(shelltest::programInstance(), owner_, "Compiling Fonts",
                                        labelA, labelB, minimum, maximum,
                                        callback ? record : nullptr, &presses_, buttons, captions));
  }
  RECT rectIn(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    // The screen rectangle is turned into the dialog's client coordinates as two points. This
    // makes positions comparable between dialogs that stand at different places on the screen.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // Reads what is really on the display, halfway down the bar, and not what the record believes it
  // has drawn. The bar window must exist, so a show has to come first.
  COLORREF barPixel(ProgressWindow* p, int x) {
    HDC dc = GetDC(p->bar);
    COLORREF c = GetPixel(dc, x, (p->barRect.top + p->barRect.bottom) / 2);
    ReleaseDC(p->bar, dc);
    return c;
  }
  // Where the bar's blue ends (the first white column), scanned along its middle.
  int blueEnd(ProgressWindow* p) {
    int x = p->barRect.left;
    while (x < p->barRect.right && barPixel(p, x) == kBlue) ++x;
    for (int rest = x; rest < p->barRect.right; ++rest) EXPECT_EQ(barPixel(p, rest), kWhite);
    return x;
  }
  HWND owner_ = nullptr;
  std::vector<Press> presses_;
  shelltest::LanguageLibrary bundle{GD_BUNDLE_US};
};

// The window class is registered with the first record and unregistered with the last, as if
// counted. Two records are needed to show that destroying one of them leaves the class usable for
// the other.
TEST_F(ProgressTest, ClassAndBrushesLiveWithTheRecords) {
  WNDCLASSA wc{};
  EXPECT_FALSE(GetClassInfoA(shelltest::programInstance(), progressBarClass, &wc));
  ProgressOwner first = make("Source:", "Target:", 1);
  ASSERT_TRUE(first);
  EXPECT_TRUE(GetClassInfoA(shelltest::programInstance(), progressBarClass, &wc));
  ProgressOwner second = make("Source:", "Target:", 1);
  first.reset();
  EXPECT_TRUE(GetClassInfoA(shelltest::programInstance(), progressBarClass, &wc))
      << "one record still lives";
  second.reset();
  EXPECT_FALSE(GetClassInfoA(shelltest::programInstance(), progressBarClass, &wc))
      << "gone with the last";
}

TEST_F(ProgressTest, CreateFailsWithoutClassOrMemory) {
  // A foreign class of the same name under the same instance makes the registration inside
  // progressCreate fail. It must be unregistered again before the memory part, otherwise that part
  // would fail for the first reason and prove nothing.
  WNDCLASSA taken{};
  taken.lpfnWndProc = DefWindowProcA;
  taken.lpszClassName = progressBarClass;
  taken.hInstance = shelltest::programInstance();
  ASSERT_NE(RegisterClassA(&taken), 0);
  EXPECT_EQ(make("a", "b", 1), nullptr) << "the class cannot be registered";
  UnregisterClassA(progressBarClass, shelltest::programInstance());
  FailNth faults;
  // The first allocation fails. The creation then has to take back the class it may have
  // registered, which the GetClassInfoA check below confirms.
  faults.failAt(FaultPoint::allocate, 1);
  progressMemory().faults = &faults;
  EXPECT_EQ(make("a", "b", 1), nullptr) << "no memory for the record";
  // The plan is a local object, so the global pointer to it is cleared before the test ends; the
  // last creation also needs a working allocator.
  progressMemory().faults = nullptr;
  WNDCLASSA wc{};
  EXPECT_FALSE(GetClassInfoA(shelltest::programInstance(), progressBarClass, &wc))
      << "released again";
  EXPECT_NE(make("a", "b", 1), nullptr);
}

TEST_F(ProgressTest, InvalidRecordsAreIgnored) {
  // release() takes the record away from its owner, so the explicit destroys below are the only
  // ones and no destructor adds another.
  ProgressWindow* p = make("Source:", "Target:", 1).release();
  ASSERT_TRUE(progressValid(p));
  progressDestroy(p);
  EXPECT_FALSE(progressValid(p));
  EXPECT_EQ(progressUpdate(p, 3, "x", "y", 0, nullptr), 0) << "a destroyed record";
  EXPECT_EQ(progressShow(p, true), nullptr);
  progressDestroy(p);  // a second time: nothing
  // A zeroed record on the stack has the right type but did not come from progressCreate. Update
  // and show must turn it down by their own check, answering 0 and null.
  ProgressWindow stranger{};
  EXPECT_EQ(progressUpdate(&stranger, 1, "x", nullptr, 0, nullptr), 0) << "not made here";
  EXPECT_EQ(progressShow(&stranger, true), nullptr);
  EXPECT_EQ(progressUpdate(nullptr, 1, nullptr, nullptr, 0, nullptr), 0);
}

// Checks both storage limits and the path from early values to the later dialog. The caption is
// cut to 19 characters, "A caption of more t", and the button then shows that same cut text.
TEST_F(ProgressTest, TextsAreCutAndValuesStoredBeforeTheDialog) {
  std::string longTitle(400, 't');
  const char* captions[] = {"A caption of more than nineteen"};
  ProgressOwner p(progressCreate(nullptr, owner_, longTitle.c_str(), "Source:", nullptr, 0, 4,
                                 record, &presses_, 1, captions));
  EXPECT_EQ(std::strlen(p->title), progressTextMax);
  EXPECT_STREQ(p->captions[0], "A caption of more t");
  EXPECT_EQ(p->dialog, nullptr) << "nothing shown yet";
  // There is no dialog yet, so this only stores position and values and still answers 1. The first
  // show has to bring them into the controls.
  EXPECT_EQ(progressUpdate(p.get(), 2, "/fonts/a.bdf", "/out/a.fon", 0, nullptr), 1);
  HWND dialog = progressShow(p.get(), true);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(shelltest::textOf(GetDlgItem(dialog, progressValueA)), "/fonts/a.bdf");
  // Label B is null, so its row is not visible in this dialog, yet the value control still
  // receives its text.
  EXPECT_EQ(shelltest::textOf(GetDlgItem(dialog, progressValueB)), "/out/a.fon");
  EXPECT_EQ(shelltest::textOf(GetDlgItem(dialog, progressFirstButton)), "A caption of more t");
  EXPECT_EQ(p->position, 2u);
}

// Takes the full dialog as the measure and states each case as a shift from it, so no pixel values
// of the template are written down here. If row A stood at 10, row B at 30 and the bar at 55,
// rowPitch would be 20 and toBar 25; without both labels the bar would rise by 45 and the dialog
// lose 45 in height.
TEST_F(ProgressTest, LayoutByRowsAndButtons) {
  ProgressOwner full = make("Source:", "Target:", 1);
  HWND base = progressShow(full.get(), true);
  RECT rowA = rectIn(base, progressLabelA), rowB = rectIn(base, progressLabelB);
  RECT bar{}, baseDialog{}, button = rectIn(base, progressFirstButton);
  GetWindowRect(full->bar, &bar);
  MapWindowPoints(nullptr, base, reinterpret_cast<POINT*>(&bar), 2);
  GetWindowRect(base, &baseDialog);
  int rowPitch = rowB.top - rowA.top;
  int toBar = bar.top - rowB.top;
  int buttonHeight = button.bottom - button.top;
  // The measures are plain numbers by now, so the full dialog can go before the cases open their
  // own.
  full.reset();
  struct Case {
    const char* what;
    const char* labelA;
    const char* labelB;
    bool callback;
    bool rowAShown, rowBShown;
    // rowBTop is compared only where row B is shown. barUp moves the bar and the buttons; shrink
    // is the loss in dialog height. They differ only without a callback, where nothing moves but
    // the height of the button row falls away.
    int rowBTop, barUp, shrink;
  } cases[] = {
      {"both rows", "Source:", "Target:", true, true, true, rowB.top, 0, 0},
      {"no label A: row B in its place", "", "Target:", true, false, true, rowA.top, rowPitch,
       rowPitch},
      {"no label B", "Source:", nullptr, true, true, false, rowB.top, toBar, toBar},
      {"no labels", nullptr, "", true, false, false, rowB.top, rowPitch + toBar, rowPitch + toBar},
      {"no callback: no buttons", "Source:", "Target:", false, true, true, rowB.top, 0,
       buttonHeight},
  };
  for (const Case& c : cases) {
    ProgressOwner p = make(c.labelA, c.labelB, 1, c.callback);
    HWND dialog = progressShow(p.get(), true);
    // A label and its value must appear or vanish together, since an empty or null label takes the
    // whole row away.
    EXPECT_EQ(IsWindowVisible(GetDlgItem(dialog, progressLabelA)) != 0, c.rowAShown) << c.what;
    EXPECT_EQ(IsWindowVisible(GetDlgItem(dialog, progressValueA)) != 0, c.rowAShown) << c.what;
    EXPECT_EQ(IsWindowVisible(GetDlgItem(dialog, progressValueB)) != 0, c.rowBShown) << c.what;
    if (c.rowBShown) {
      EXPECT_EQ(rectIn(dialog, progressLabelB).top, c.rowBTop) << c.what;
      EXPECT_EQ(rectIn(dialog, progressValueB).top, c.rowBTop) << c.what;
    }
    RECT b{};
    GetWindowRect(p->bar, &b);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&b), 2);
    EXPECT_EQ(b.top, bar.top - c.barUp) << c.what;
    // The template's own control for the bar stays hidden in every case; the visible bar is the
    // separate window in p->bar.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, progressBarPlace))) << c.what;
    RECT d{};
    GetWindowRect(dialog, &d);
    EXPECT_EQ(d.bottom - d.top, baseDialog.bottom - baseDialog.top - c.shrink) << c.what;
    EXPECT_EQ(d.right - d.left, baseDialog.right - baseDialog.left) << c.what;
    // One visible button among all the ids is enough to break the case without a callback, even
    // though that record was also created with one caption.
    bool anyButton = false;
    for (int id = progressFirstButton; id <= progressLastButton; ++id)
      anyButton = anyButton || IsWindowVisible(GetDlgItem(dialog, id));
    EXPECT_EQ(anyButton, c.callback) << c.what;
    if (c.callback) {
      EXPECT_EQ(rectIn(dialog, progressFirstButton).top, button.top - c.barUp) << c.what;
    }
  }
}

// Measures width and gap from a row of five, then works out where fewer buttons must stand around
// the same centre. With a width of 75 and a gap of 5 the span is 395, and two buttons start at 197
// - 75 - 2 = 120 from the left edge of the five, then at 200.
TEST_F(ProgressTest, ButtonsCentredRightmostFirstCaption) {
  ProgressOwner five = make("Source:", "Target:", 5);
  HWND d5 = progressShow(five.get(), true);
  RECT leftmost = rectIn(d5, progressLastButton), rightmost = rectIn(d5, progressFirstButton);
  int w = rightmost.right - rightmost.left;
  int span = rightmost.right - leftmost.left;
  int gap = (span - 5 * w) / 4;
  five.reset();
  for (int n = 1; n <= 5; ++n) {
    ProgressOwner p = make("Source:", "Target:", n);
    HWND dialog = progressShow(p.get(), true);
    // The halves are divided one by one because each division truncates; joining them into a
    // single division could move the result by a pixel.
    int x = leftmost.left + span / 2 - (n * w) / 2 - ((n - 1) * gap) / 2;
    // Ids grow from right to left, so the highest id in use is the leftmost button and the loop
    // counts down while x grows.
    for (int id = progressFirstButton + n - 1; id >= progressFirstButton; --id) {
      EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, id))) << n << " " << id;
      EXPECT_EQ(rectIn(dialog, id).left, x) << n << " buttons, " << id;
      x += w + gap;
    }
    for (int id = progressFirstButton + n; id <= progressLastButton; ++id)
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, id))) << n << " " << id;
    EXPECT_EQ(shelltest::textOf(GetDlgItem(dialog, progressFirstButton)), "Cancel");
  }
}

// WM_SETTEXT messages reaching the value controls, counted by a hook.
std::map<HWND, int>* gSetTexts = nullptr;
// Runs before the message reaches its window and counts per window. It does nothing while
// gSetTexts is null, and it passes each message on, so other hooks still see it.
LRESULT countSetText(int code, WPARAM wParam, LPARAM lParam) {
  auto* m = reinterpret_cast<CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && m->message == WM_SETTEXT && gSetTexts != nullptr)
    ++(*gSetTexts)[m->hwnd];
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Setting a text again makes a control repaint, so an update must compare first. The hook counts
// the texts really sent, which the final contents of the controls could not show.
TEST_F(ProgressTest, UnchangedTextsDoNotTouchTheirControls) {
  ProgressOwner p = make("Source:", "Target:", 1);
  HWND dialog = progressShow(p.get(), true);
  // Counting starts after the first show, so the texts that fill the new dialog are not included.
  std::map<HWND, int> counts;
  gSetTexts = &counts;
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, countSetText, nullptr, 0);
  HWND a = GetDlgItem(dialog, progressValueA), b = GetDlgItem(dialog, progressValueB);
  const char* captions[] = {"Stop"};
  progressUpdate(p.get(), 1, "/f/a.bdf", "/o/a.fon", 1, captions);
  progressUpdate(p.get(), 2, "/f/a.bdf", "/o/b.fon", 1, captions);
  // A null value and a caption count of 0 mean leave as it is, not clear: value B still reads
  // "/o/b.fon" at the end.
  progressUpdate(p.get(), 3, "/f/a.bdf", nullptr, 0, nullptr);
  progressUpdate(p.get(), 3, "/F/A.BDF", nullptr, 0, nullptr);  // compared with case
  UnhookWindowsHookEx(hook);
  gSetTexts = nullptr;
  // Value A is sent for the first update and again for the upper-case path. Value B is sent for
  // a.fon and for b.fon, and the caption once, because the second "Stop" equals the first.
  EXPECT_EQ(counts[a], 2);
  EXPECT_EQ(counts[b], 2);
  EXPECT_EQ(counts[GetDlgItem(dialog, progressFirstButton)], 1);
  EXPECT_EQ(shelltest::textOf(b), "/o/b.fon");
  EXPECT_EQ(shelltest::textOf(GetDlgItem(dialog, progressFirstButton)), "Stop");
}

// The limit comes from the control's width in the record, so the expected text is computed with
// the same fitWidth and does not depend on the font in use.
TEST_F(ProgressTest, LongValuesAreShortenedToTheirControl) {
  ProgressOwner p = make("Source:", "Target:", 1);
  HWND dialog = progressShow(p.get(), true);
  // A very small fitWidth would cut into the file name and make the checks below meaningless.
  ASSERT_GT(p->fitWidth, 10);
  std::string path = "/home/user/fonts/X11/misc/very/deep/directory/tree/10x20-ISO8859-1.pcf.gz";
  progressUpdate(p.get(), 1, path.c_str(), nullptr, 0, nullptr);
  std::string shown = shelltest::textOf(GetDlgItem(dialog, progressValueA));
  EXPECT_EQ(shown, pathAbbreviate(path, static_cast<size_t>(p->fitWidth)));
  EXPECT_NE(shown.find("..."), std::string::npos);
  EXPECT_TRUE(shown.ends_with("/10x20-ISO8859-1.pcf.gz")) << shown;
  EXPECT_STREQ(p->valueA, path.c_str()) << "the record keeps the whole value";
}

// The blue share is (position - minimum) / (maximum - minimum), held between 0 and 1. Position 6
// in 5..10 gives 1/5, 2 gives nothing and 25 in 0..10 gives a full bar. An empty range counts as
// complete whatever the position, so there is no division by zero.
TEST_F(ProgressTest, BarPixelsForEveryPosition) {
  struct Case {
    uint32_t minimum, maximum, position;
    double share;  // of the bar's width in blue
  } cases[] = {
      {0, 10, 0, 0.0},    {0, 10, 5, 0.5},
      {0, 10, 10, 1.0},   {0, 10, 25, 1.0},
      {5, 10, 2, 0.0},    {5, 10, 6, 0.2},
      {0, 0, 0, 1.0},     {7, 7, 3, 1.0},
      {0, 3, 1, 1 / 3.0}, {0, 4000000000u, 3000000000u, 0.75},
  };
  for (const Case& c : cases) {
    ProgressOwner p = make("Source:", "Target:", 1, true, c.minimum, c.maximum);
    // Set before the first show, so the bar is drawn by a whole paint and not by the strip of an
    // update.
    progressUpdate(p.get(), c.position, nullptr, nullptr, 0, nullptr);
    progressShow(p.get(), true);
    int width = p->barRect.right - p->barRect.left;
    ASSERT_GT(width, 50);
    // Fractions of a pixel are dropped: a third of a width of 200 gives 66 blue columns.
    int expected = p->barRect.left + static_cast<int>(c.share * width);
    EXPECT_EQ(blueEnd(p.get()), expected) << c.minimum << ".." << c.maximum << " at " << c.position;
  }
}

// Red marks at both ends act as witnesses: they survive as long as an update draws only between
// the old and the new end of the blue, and they disappear once the whole bar is painted.
TEST_F(ProgressTest, UpdatesRepaintOnlyTheStripThatChanged) {
  ProgressOwner p = make("Source:", "Target:", 1, true, 0, 100);
  progressShow(p.get(), true);
  progressUpdate(p.get(), 20, nullptr, nullptr, 0, nullptr);
  int x20 = blueEnd(p.get());
  // Mark the bar outside the strip that the next update changes.
  HDC dc = GetDC(p->bar);
  RECT marked{p->barRect.right - 5, p->barRect.top, p->barRect.right, p->barRect.bottom};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &marked, red);
  RECT markedLeft{p->barRect.left, p->barRect.top, p->barRect.left + 3, p->barRect.bottom};
  FillRect(dc, &markedLeft, red);
  ReleaseDC(p->bar, dc);
  progressUpdate(p.get(), 40, nullptr, nullptr, 0, nullptr);
  int width = p->barRect.right - p->barRect.left;
  EXPECT_EQ(barPixel(p.get(), p->barRect.right - 2), RGB(255, 0, 0)) << "right of the strip";
  EXPECT_EQ(barPixel(p.get(), p->barRect.left + 1), RGB(255, 0, 0)) << "left of the strip";
  // x20 was the first white column at position 20, so it is the first one the step to 40 has to
  // turn blue.
  EXPECT_EQ(barPixel(p.get(), x20), kBlue);
  // Checks both sides of the new edge. With a width of 200 the edge is 80: column 79 is blue and
  // column 80 is white.
  EXPECT_EQ(barPixel(p.get(), p->barRect.left + 40 * width / 100 - 1), kBlue);
  EXPECT_EQ(barPixel(p.get(), p->barRect.left + 40 * width / 100), kWhite);
  progressUpdate(p.get(), 10, nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(barPixel(p.get(), p->barRect.left + 10 * width / 100), kWhite) << "back: white strip";
  EXPECT_EQ(barPixel(p.get(), p->barRect.left + 1), RGB(255, 0, 0));
  DeleteObject(red);
  // Asks for a paint of the whole window and has it done at once. This has to wipe out both marks;
  // blueEnd would also stumble over the right one.
  InvalidateRect(p->bar, nullptr, TRUE);
  UpdateWindow(p->bar);
  EXPECT_EQ(barPixel(p.get(), p->barRect.left + 1), kBlue) << "a paint draws it whole";
  EXPECT_EQ(blueEnd(p.get()), p->barRect.left + 10 * width / 100);
}

// Sends real input for the button and Escape, and posts the command of the close box, then tells
// these apart from WM_CLOSE. The first three only report a press and leave the dialog standing;
// WM_CLOSE reports id 0 and destroys the dialog, but not the record.
TEST_F(ProgressTest, PressesReachTheCallback) {
  ProgressOwner p = make("Source:", "Target:", 2);
  HWND dialog = progressShow(p.get(), true);
  UpdateWindow(dialog);
  RECT r{};
  // With two buttons the second id is the left one. A click in the middle of it proves that
  // position and id belong together.
  GetWindowRect(GetDlgItem(dialog, progressFirstButton + 1), &r);
  platform::displayClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  shelltest::pump();
  // Typed keys go to the foreground window, so the dialog must be in front before Escape is sent.
  SetForegroundWindow(dialog);
  platform::displayType(VK_ESCAPE);
  shelltest::pump();
  PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  shelltest::pump();
  // An assertion and not an expectation, because the lines below index the vector.
  ASSERT_EQ(presses_.size(), 3u);
  EXPECT_EQ(presses_[0].message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(presses_[0].id, progressFirstButton + 1) << "the left one of two";
  EXPECT_EQ(presses_[1].id, progressFirstButton) << "Escape";
  EXPECT_EQ(presses_[2].id, progressFirstButton) << "the close box";
  EXPECT_TRUE(IsWindow(dialog)) << "the close box itself closes nothing";
  SendMessageA(dialog, WM_CLOSE, 0, 0);
  ASSERT_EQ(presses_.size(), 4u);
  EXPECT_EQ(presses_[3].message, static_cast<UINT>(WM_CLOSE));
  EXPECT_EQ(presses_[3].id, 0);
  EXPECT_FALSE(IsWindow(dialog));
  // The record must drop its window handles when the dialog dies, otherwise the next show would
  // work with handles of destroyed windows.
  EXPECT_EQ(p->dialog, nullptr) << "the record stays";
  EXPECT_EQ(p->bar, nullptr);
  HWND again = progressShow(p.get(), true);
  EXPECT_NE(again, nullptr) << "a later show makes the dialog again";
  EXPECT_TRUE(IsWindowVisible(again));
}

// The window procedure carries on after its callback has destroyed the record, so it may not touch
// the record afterwards. Both ways into the callback are tried, a button press and WM_CLOSE.
TEST_F(ProgressTest, CallbackMayDestroyTheRecord) {
  ProgressWindow* p = nullptr;
  auto destroyer = [](HWND, UINT, int, ProgressWindow* record, void* data) {
    progressDestroy(record);
    *static_cast<ProgressWindow**>(data) = nullptr;
  };
  const char* captions[] = {"Cancel"};
  // A raw pointer, because an owner would destroy the record a second time. The address of p is
  // passed as data, so the callback can set p to null and show that it ran.
  p = progressCreate(nullptr, owner_, "t", "a", "b", 0, 5, destroyer, &p, 1, captions);
  HWND dialog = progressShow(p, true);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(progressFirstButton, BN_CLICKED), 0);
  EXPECT_EQ(p, nullptr);
  EXPECT_FALSE(IsWindow(dialog));
  p = progressCreate(nullptr, owner_, "t", "a", "b", 0, 5, destroyer, &p, 1, captions);
  dialog = progressShow(p, true);
  SendMessageA(dialog, WM_CLOSE, 0, 0);
  EXPECT_EQ(p, nullptr);
  EXPECT_FALSE(IsWindow(dialog));
}

// Showing with false still creates the dialog and only leaves it hidden. The later show must
// answer the same handle, make it visible and raise it above the owner.
TEST_F(ProgressTest, HiddenAndShownAgain) {
  ProgressOwner p = make("Source:", "Target:", 1);
  HWND dialog = progressShow(p.get(), false);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(IsWindowVisible(dialog));
  EXPECT_FALSE(p->shown);
  EXPECT_EQ(progressShow(p.get(), true), dialog) << "created once";
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_TRUE(p->shown);
  EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), dialog) << "brought to the top";
}

// Fifty fonts compiled one by one under the window; Cancel is pressed while the 17th compiles.
// The fonts lie in a directory of a fixed relative name, so that the picture shows the same paths
// in every build.
TEST_F(ProgressTest, CompileRunCancelledMidway) {
  // Removes the directory both before and after, so leftovers of an aborted run cannot add to the
  // files counted below.
  struct RunDir {
    std::string path = "progress-run";
    RunDir() { std::filesystem::remove_all(path); }
    ~RunDir() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name) const { return path + "/" + name; }
  } dir;
  std::filesystem::create_directories(dir.file("out"));
  std::vector<std::string> sources;
  for (int i = 0; i < 50; ++i) {
    std::string name = dir.file("font" + std::to_string(100 + i) + ".bdf");
    std::filesystem::copy_file(std::string(GD_TEST_DATA) + "/fon/proportional.bdf", name);
    sources.push_back(name);
  }
  std::string shot = "progress-midway.png";
  HWND shown = nullptr;
  shelltest::CompileRun run = shelltest::compileRun(
      shelltest::programInstance(), owner_, sources, dir.file("out"),
      [&](int done, ProgressWindow* record) {
        // Kept aside because the record and its window are gone once the run returns, and the
        // handle is still needed to check that.
        shown = record->dialog;
        if (done == 16) {
          // Pending paints are done first, otherwise the picture could show the state before this
          // step.
          UpdateWindow(record->dialog);
          platform::displayWritePng(record->dialog, shot.c_str());
        }
        if (done == 17) {
          RECT r{};
          GetWindowRect(GetDlgItem(record->dialog, progressFirstButton), &r);
          // Presses the first button with a real click at its centre. The run is given
          // shelltest::pump, so the press can reach the record while the run is still going on.
          platform::displayClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        }
      },
      shelltest::pump);
  EXPECT_TRUE(run.cancelled);
  EXPECT_EQ(run.handled, 17) << "the file being compiled is finished, no other";
  EXPECT_EQ(run.compiled, 17);
  // 50 sources less the 17 compiled.
  EXPECT_EQ(run.failed, 33) << "every file not compiled counts";
  EXPECT_TRUE(run.warnings.empty());
  EXPECT_FALSE(IsWindow(shown)) << "the window went with the run";
  std::vector<std::string> written;
  for (const auto& e : std::filesystem::directory_iterator(dir.file("out")))
    written.push_back(e.path().filename().string());
  // Directory order is unspecified, so the names are sorted before the first and last are
  // compared. Numbering starts at 100, so the 17th file is font116.
  std::sort(written.begin(), written.end());
  ASSERT_EQ(written.size(), 17u) << "no partial or temporary file";
  EXPECT_EQ(written.front(), "font100.fon");
  EXPECT_EQ(written.back(), "font116.fon");
  gditest::Image want, got;
  ASSERT_TRUE(gditest::readPng(shot, got));
  std::string expected = std::string(GD_TEST_DATA) + "/screens/shell/" + shot;
  // With the variable set, the new picture replaces the stored one before it is read, so that run
  // compares the picture with itself.
  if (std::getenv("GD_UPDATE_FIXTURES") != nullptr) gditest::writePng(expected, got);
  ASSERT_TRUE(gditest::readPng(expected, want)) << expected;
  EXPECT_EQ(gditest::describeDifference(want, got), "");
}

}  // namespace
