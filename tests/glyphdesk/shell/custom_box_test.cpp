// The program's message box headless: buttons of every set with their captions and codes, the
// default button, icons, the layout of its text, answers by click, key and close box, and a
// missing caption; the reporting functions' boxes, titles, tags and beeps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "glyphdesk/shell/message_box.h"
#include "glyphdesk/shell/report.h"
#include "platform/dialog.h"
#include "platform/gdi/gdi_test_image.h"
#include "platform/gdi_resources.h"
#include "platform/input.h"
#include "support/shell_fixture.h"
#include "window_fixture.h"

namespace {

using shelltest::ModalScript;

// What one box showed, read while it was open.
struct Seen {
  HWND dialog = nullptr;
  std::string title;
  std::string text;
  std::vector<int> codes;  // left to right
  std::vector<std::string> captions;
  int defaultCode = 0;
  int focusCode = 0;
  HICON icon = nullptr;
  RECT textRect{};  // client coordinates
  RECT client{};
  POINT iconAt{};
  std::vector<RECT> buttonRects;
  SIZE w{};        // "W" in the box's font
  SIZE natural{};  // the shown text measured in one unbounded area
  DWORD textStyle = 0;
  RECT windowRect{};
};

// The font metrics the box lays itself out with.
void measure(HWND dialog, const std::string& text, SIZE* w, SIZE* natural) {
  // Measures with the font the dialog reports, since a fresh device context carries the system
  // font and could give other widths than the box used.
  HDC dc = GetDC(dialog);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
  GetTextExtentPoint32A(dc, "W", 1, w);
  // The area is so wide that DT_WORDBREAK has nothing to wrap. DT_CALCRECT writes the natural size
  // into the rectangle without drawing, and as that starts at 0, its right and bottom edges are
  // width and height.
  RECT r{0, 0, 32767, 32767};
  DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK);
  *natural = SIZE{r.right, r.bottom};
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
}

RECT clientRectOf(HWND dialog, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  // A rectangle is two points in memory, so mapping two points from the screen, given as null,
  // moves both corners.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Copies what the tests compare out of a live dialog, so the checks can run after the box is gone.
// It has to be called from a script step, while the box is still open.
Seen look(HWND dialog) {
  Seen s;
  s.dialog = dialog;
  s.title = shelltest::textOf(dialog);
  s.text = shelltest::textOf(GetDlgItem(dialog, messageBoxTextId));
  s.textRect = clientRectOf(dialog, GetDlgItem(dialog, messageBoxTextId));
  GetClientRect(dialog, &s.client);
  // The box keeps its request under DWLP_USER, and icon and position come from there. Where that
  // slot is null, both keep their starting values.
  auto* request = reinterpret_cast<MessageBoxRequest*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (request != nullptr) {
    s.icon = request->icon;
    s.iconAt = {request->iconX, request->iconY};
  }
  std::vector<std::pair<LONG, HWND>> buttons;
  for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[16] = "";
    GetClassNameA(c, cls, sizeof cls);
    if (std::strcmp(cls, "Button") == 0) buttons.push_back({clientRectOf(dialog, c).left, c});
  }
  // GetWindow lists children in z-order, which need not match the screen. Sorting pairs of left
  // edge and handle puts the buttons from left to right.
  std::sort(buttons.begin(), buttons.end());
  for (auto& [x, button] : buttons) {
    s.codes.push_back(GetDlgCtrlID(button));
    s.captions.push_back(shelltest::textOf(button));
    s.buttonRects.push_back(clientRectOf(dialog, button));
    if ((GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      s.defaultCode = GetDlgCtrlID(button);
  }
  s.focusCode = GetFocus() != nullptr ? GetDlgCtrlID(GetFocus()) : 0;
  measure(dialog, s.text, &s.w, &s.natural);
  s.textStyle = static_cast<DWORD>(GetWindowLongA(GetDlgItem(dialog, messageBoxTextId), GWL_STYLE));
  GetWindowRect(dialog, &s.windowRect);
  return s;
}

// Fixture for boxes shown modally. showBox opens one through reportMessageBox, which does not
// return until the box ends, so whatever is done to an open box is a ModalScript step. The first
// step, look, fills a Seen that the test checks afterwards.
class CustomBoxTest : public wintest::WindowTest {
 protected:
  void SetUp() override {
    wintest::WindowTest::SetUp();
    // A query left over from another test could send the box to the system's own dialog; null
    // selects the program's box.
    reportSetKeyboardLanguageQuery(nullptr);
    reportInit(shelltest::programInstance());
  }
  void TearDown() override {
    reportTerm();
    wintest::WindowTest::TearDown();
  }
  // Opens a box of `style` over an owner, looks at it and ends it with `finish`.
  int showBox(uint32_t style, const char* text, Seen& seen, ModalScript::Step finish = nullptr) {
    HWND owner = topLevel("owner", {100, 100, 700, 500});
    // Capturing seen by reference holds because the steps run inside reportMessageBox, while this
    // function is still active.
    std::vector<ModalScript::Step> steps = {[&](HWND active) { seen = look(active); }};
    // Without a finish the script runs out of steps and ends the box itself, and the answer is
    // then -99 instead of a button code.
    if (finish) steps.push_back(finish);
    ModalScript script(steps);
    script.start();
    int answer = reportMessageBox(owner, shelltest::programInstance(), style, "Caption", text);
    EXPECT_EQ(script.done(), steps.size());
    return answer;
  }
  shelltest::LanguageLibrary bundle{GD_BUNDLE_US};
};

TEST_F(CustomBoxTest, ButtonSetsWithTheirCaptionsAndCodes) {
  struct Case {
    unsigned set;
    std::vector<int> codes;
    std::vector<std::string> captions;
  } cases[] = {
      {0, {32700}, {"OK"}},
      {1, {32700, 32701}, {"OK", "Cancel"}},
      {2, {32702, 32703, 32704}, {"&Abort", "&Retry", "&Ignore"}},
      {3, {32705, 32706, 32701}, {"&Yes", "&No", "Cancel"}},
      {4, {32705, 32706}, {"&Yes", "&No"}},
      {5, {32703, 32701}, {"&Retry", "Cancel"}},
      {6, {32705, 32706, 32710, 32701}, {"&Yes", "&No", "No to A&ll", "Cancel"}},
      {7, {32709, 32701}, {"&Continue", "Cancel"}},
      {8, {32709, 32707, 32701}, {"&Continue", "&Skip", "Cancel"}},
      {9, {32709, 32708, 32701}, {"&Continue", "S&kip All", "Cancel"}},
      {10, {32709, 32707, 32708, 32701}, {"&Continue", "&Skip", "S&kip All", "Cancel"}},
      {11, {32705, 32706, 32711, 32701}, {"&Yes", "&No", "Yes to &All", "Cancel"}},
      {12, {32700}, {"OK"}},
      {200, {32700}, {"OK"}},
  };
  for (const Case& c : cases) {
    Seen seen;
    // The style is made of fields: the set in the low byte, the icon kind from bit 8, the default
    // button from bit 12 and the alignment from bit 16. 0x10500 thus means left-aligned, first
    // button default and no icon. Sets 12 and 200 are not defined and fall back to OK alone.
    int answer = showBox(0x10500 | c.set, "Which buttons?", seen);
    EXPECT_EQ(answer, -99) << "the script ended it";
    EXPECT_EQ(seen.codes, c.codes) << "set " << c.set;
    EXPECT_EQ(seen.captions, c.captions) << "set " << c.set;
    EXPECT_EQ(seen.defaultCode, c.codes[0]) << "set " << c.set;
    EXPECT_EQ(seen.focusCode, c.codes[0]) << "set " << c.set;
    EXPECT_EQ(seen.title, "Caption");
    // Equal widths, one character width apart, centred, a character height above the bottom.
    SIZE w = seen.w;
    const RECT& first = seen.buttonRects.front();
    const RECT& last = seen.buttonRects.back();
    for (size_t i = 1; i < seen.buttonRects.size(); ++i) {
      EXPECT_EQ(seen.buttonRects[i].left - seen.buttonRects[i - 1].right, w.cx);
      EXPECT_EQ(seen.buttonRects[i].right - seen.buttonRects[i].left, first.right - first.left);
    }
    EXPECT_LE(std::abs((first.left - seen.client.left) - (seen.client.right - last.right)), 1)
        << "set " << c.set << " centred";
    EXPECT_EQ(seen.client.bottom - first.bottom, w.cy);
    // A button is one and three quarter characters high: for a character height of 16, 7 * 16 / 4
    // is 28.
    EXPECT_EQ(first.bottom - first.top, 7 * w.cy / 4);
    EXPECT_GE(first.right - first.left, 6 * w.cx);
  }
}

TEST_F(CustomBoxTest, DefaultButtonFromTheStyleClampedToTheLast) {
  // Field 0 is the first button, and fields up to 3 are clamped to the last: field 3 in set 4,
  // which has two buttons, gives No (32706). Fields 4 and 15 are out of range and give the first
  // button.
  struct Case {
    unsigned field;
    unsigned set;
    int expected;
  } cases[] = {
      {0, 11, 32705}, {1, 11, 32706}, {2, 11, 32711}, {3, 11, 32701}, {3, 4, 32706},
      {2, 0, 32700},  {4, 11, 32705}, {15, 3, 32705}, {1, 3, 32706},
  };
  for (const Case& c : cases) {
    Seen seen;
    showBox((c.field << 12) | c.set | 0x0500, "Default?", seen);
    EXPECT_EQ(seen.defaultCode, c.expected) << "field " << c.field << " set " << c.set;
    EXPECT_EQ(seen.focusCode, c.expected) << "field " << c.field << " set " << c.set;
  }
}

TEST_F(CustomBoxTest, IconsByKind) {
  struct Case {
    unsigned kind;
    HICON expected;
  } cases[] = {
      {0, LoadIconA(nullptr, IDI_EXCLAMATION)},
      {2, LoadIconA(bundle.module(), MAKEINTRESOURCEA(132))},
      {3, LoadIconA(nullptr, IDI_QUESTION)},
      {4, LoadIconA(nullptr, IDI_ASTERISK)},
      {1, nullptr},
      {5, nullptr},
      {15, nullptr},
  };
  // A null here would make the row expect a box without an icon, and a missing error icon would go
  // unnoticed.
  ASSERT_NE(cases[1].expected, nullptr) << "the bundle's error icon";
  for (const Case& c : cases) {
    Seen seen;
    showBox(c.kind << 8, "An icon?", seen);
    EXPECT_EQ(seen.icon, c.expected) << "kind " << c.kind;
    int v = GetSystemMetrics(SM_CXVSCROLL);
    // With an icon, the text starts after a margin, 32 pixels of icon and a gap, where margin and
    // gap are each as wide as a scroll bar. For a bar of 16 that is 2 * 16 + 32 = 64, against 16
    // without an icon.
    int expectedLeft = c.expected != nullptr ? 2 * v + 32 : v;
    EXPECT_EQ(seen.textRect.left, expectedLeft) << "kind " << c.kind;
    if (c.expected != nullptr) {
      EXPECT_EQ(seen.iconAt.x, v);
      // Twice the icon's middle, y + 16, against twice the text's middle; doubling keeps halves
      // out of the comparison.
      EXPECT_LE(std::abs(2 * seen.iconAt.y + 32 - (seen.textRect.top + seen.textRect.bottom)), 1)
          << "a short line is centred on the icon";
    }
  }
}

TEST_F(CustomBoxTest, AlignmentFromTheStyle) {
  struct Case {
    unsigned field;
    DWORD style;
  } cases[] = {{0, SS_CENTER}, {1, SS_LEFT}, {2, SS_RIGHT}, {3, SS_LEFT}};
  for (const Case& c : cases) {
    Seen seen;
    showBox(c.field << 16, "Aligned", seen);
    EXPECT_EQ(seen.textStyle & SS_TYPEMASK, c.style) << "field " << c.field;
  }
}

TEST_F(CustomBoxTest, EmptyTextIsOneBlankOneCharacterWide) {
  Seen seen;
  // 0x11501 means left alignment, second button as default, no icon and the OK and Cancel set, so
  // the box has to make room for two buttons though its text is one blank.
  showBox(0x11501, "", seen);
  SIZE w = seen.w;
  EXPECT_EQ(seen.text, " ");
  EXPECT_EQ(seen.textRect.right - seen.textRect.left, seen.natural.cx) << "one blank";
  EXPECT_EQ(seen.textRect.bottom - seen.textRect.top, w.cy) << "one line";
  EXPECT_GE(seen.client.right - seen.client.left,
            seen.buttonRects.back().right - seen.buttonRects.front().left)
      << "at least as wide as its buttons";
}

TEST_F(CustomBoxTest, AmpersandsAreShownNotTakenForMnemonics) {
  Seen seen;
  showBox(0x10500, "&File && more", seen);
  // Each ampersand is doubled, one to two and two to four, because a static control takes a single
  // one as the mark of a mnemonic.
  EXPECT_EQ(seen.text, "&&File &&&& more");
}

TEST_F(CustomBoxTest, LongLineWrapsIntoLinesOfAboutEqualWidth) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "word" + std::to_string(i) + " ";
  Seen seen;
  showBox(0x10500, text.c_str(), seen);
  SIZE w = seen.w;
  int v = GetSystemMetrics(SM_CXVSCROLL);
  int fx = 2 * GetSystemMetrics(SM_CXDLGFRAME);
  // The width a line may take: half of what the screen leaves after two margins and the frame.
  // With v = 16 and fx = 6 that is (1024 - 32 - 6) / 2 = 493; a text 3000 wide then needs (493 +
  // 2999) / 493 = 7 lines.
  int wrap = (1024 - 2 * v - fx) / 2;
  int lines = (wrap + seen.natural.cx - 1) / wrap;
  ASSERT_GE(lines, 2);
  // An equal share of the text per line, plus some slack because words do not break evenly. For
  // 3000 over 7 lines and a W of 10 that is 50 / 7 + 3000 / 7 = 7 + 428 = 435.
  int target = 5 * w.cx / lines + seen.natural.cx / lines;
  int width = seen.textRect.right - seen.textRect.left;
  EXPECT_LE(width, target);
  EXPECT_GT(width, target - 10 * w.cx) << "lines of about equal width, not as long as possible";
  int rows = (seen.textRect.bottom - seen.textRect.top) / w.cy;
  EXPECT_GE(rows, lines);
  EXPECT_LE(rows, lines + 1);
  EXPECT_LT(seen.client.right, 1024 / 2 + 40) << "about half the screen";
}

TEST_F(CustomBoxTest, CentredOverItsOwner) {
  Seen seen;
  showBox(0x10500, "Centred", seen);
  const RECT& box = seen.windowRect;
  EXPECT_LE(std::abs((box.left + box.right) / 2 - 400), 1);
  EXPECT_LE(std::abs((box.top + box.bottom) / 2 - 300), 1);
}

// Button codes serve as control ids, so a code finds its button. The result is in screen
// coordinates, as displayClick takes them.
POINT centreOnScreen(HWND dialog, int code) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, code), &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST_F(CustomBoxTest, AnswersByClickKeyAndCloseBox) {
  // Buttons answer with the box's own codes, while Escape and the close box answer IDCANCEL. That
  // differs from pressing Cancel, which gives boxCancel, and holds even in set 4, which has no
  // Cancel button.
  struct Case {
    const char* what;
    uint32_t style;
    std::function<void(HWND)> act;
    int expected;
  } cases[] = {
      {"click No", 0x10303,
       [](HWND d) {
         POINT p = centreOnScreen(d, boxNo);
         platform::displayClick(p.x, p.y);
       },
       boxNo},
      {"click Yes to all", 0x1030B,
       [](HWND d) {
         POINT p = centreOnScreen(d, boxYesToAll);
         platform::displayClick(p.x, p.y);
       },
       boxYesToAll},
      {"Enter presses the default", 0x11303, [](HWND) { platform::displayType(VK_RETURN); }, boxNo},
      {"Escape", 0x10303, [](HWND) { platform::displayType(VK_ESCAPE); }, IDCANCEL},
      {"Escape without Cancel", 0x10304, [](HWND) { platform::displayType(VK_ESCAPE); }, IDCANCEL},
      {"close box", 0x10303, [](HWND d) { PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL},
      {"mnemonic N", 0x10303, [](HWND) { platform::displayType('N'); }, boxNo},
      {"Alt and mnemonic R", 0x10502,
       [](HWND) {
         // R is Retry in set 2. Alt is held down across the key, then released so that it does not
         // stay pressed for the next case.
         platform::displayKey(VK_MENU, true);
         platform::displayType('R');
         platform::displayKey(VK_MENU, false);
       },
       boxRetry},
      {"Tab then Space", 0x10301,
       [](HWND) {
         platform::displayType(VK_TAB);
         shelltest::pump();  // the layer addresses waiting keys to the focus they find
         platform::displayType(VK_SPACE);
       },
       boxCancel},
  };
  for (const Case& c : cases) {
    Seen seen;
    int answer = showBox(c.style, "Answer me", seen, [&](HWND d) {
      UpdateWindow(d);
      c.act(d);
    });
    EXPECT_EQ(answer, c.expected) << c.what;
  }
}

TEST_F(CustomBoxTest, MissingTemplateAnswersOne) {
  shelltest::LanguageLibrary noDialogs{GD_BUNDLE_TEST};
  ModalScript script({shelltest::idle});
  script.start();
  // Failure has two answers: 1 from the plain box, IDCANCEL from a question, so a caller that asks
  // sees a cancelled question.
  EXPECT_EQ(reportMessageBox(nullptr, nullptr, 0x10000, "Caption", "Text"), 1);
  EXPECT_EQ(reportAskYesNoCancel(nullptr, 16074), IDCANCEL) << "the questions answer 2";
  EXPECT_FALSE(script.forced()) << "no box was shown";
}

TEST_F(CustomBoxTest, MissingCaptionShowsTheCodeInDecimal) {
  shelltest::LanguageLibrary partial{GD_BUNDLE_NO_CAPTION};
  ASSERT_NE(partial.module(), nullptr);
  Seen seen;
  int answer = showBox(0x10303, "Still works", seen, [](HWND d) {
    POINT p = centreOnScreen(d, boxNo);
    platform::displayClick(p.x, p.y);
  });
  EXPECT_EQ(seen.captions, (std::vector<std::string>{"&Yes", "32706", "Cancel"}));
  EXPECT_EQ(answer, boxNo) << "the box works without the caption";
}

// The reporting family over the box.
class ReportBoxTest : public CustomBoxTest {
 protected:
  // Runs `report` and answers what its box showed; the box is ended by pressing Enter.
  Seen reported(const std::function<void()>& report) {
    Seen seen;
    ModalScript script({[&](HWND active) { seen = look(active); },
                        [](HWND) { platform::displayType(VK_RETURN); }});
    script.start();
    report();
    EXPECT_FALSE(script.forced());
    return seen;
  }
};

TEST_F(ReportBoxTest, TitleFromStringOneHundredElseTheProgramName) {
  EXPECT_STREQ(reportTitle(), "Glyphdesk");
  shelltest::LanguageLibrary noTitle{GD_BUNDLE_TEST};
  // Run again so that the title is looked up in the bundle without string 100, which leaves the
  // program's name.
  reportInit(nullptr);
  EXPECT_STREQ(reportTitle(), "custom_box_test");
}

TEST_F(ReportBoxTest, KindsTagsAndBeeps) {
  HWND owner = topLevel("owner", {0, 0, 400, 300});
  struct Case {
    const char* what;
    std::function<void()> report;
    const char* text;
    HICON icon;
    int beeps;
    UINT beep;
  } cases[] = {
      {"warning", [&] { reportWarning(owner, 113, "vi", "/a b/fonts.dir"); },
       "The text editor vi could not be started to open /a b/fonts.dir. (QZ113)",
       LoadIconA(nullptr, IDI_EXCLAMATION), 1, MB_ICONEXCLAMATION},
      {"error", [&] { reportError(owner, 16106); },
       "The font file cannot be installed for the preview. (QZ16106)",
       LoadIconA(bundle.module(), MAKEINTRESOURCEA(132)), 1, MB_ICONHAND},
      {"information", [&] { reportInfo(owner, 16103); },
       "The font file holds no X font name and cannot be previewed. (QZ16103)",
       LoadIconA(nullptr, IDI_ASTERISK), 0, 0},
      {"question without tag", [&] { reportAskYesNoCancel(owner, 16103); },
       "The font file holds no X font name and cannot be previewed.",
       LoadIconA(nullptr, IDI_QUESTION), 0, 0},
      {"fallback without tag", [&] { reportWarning(owner, 4242); },
       "Message 4242 has no text in the language resources.", LoadIconA(nullptr, IDI_EXCLAMATION),
       1, MB_ICONEXCLAMATION},
      {"unowned keeps %", [&] { reportWarningUnowned(0x10000 + 118, "100% full"); },
       "100% full. The disk may be full or write-protected. (QZ118)",
       LoadIconA(nullptr, IDI_EXCLAMATION), 1, MB_ICONEXCLAMATION},
  };
  for (const Case& c : cases) {
    // The counter runs on across cases, so the difference is what one report added.
    // messageBeepLast could still hold an earlier sound, which is why it is not read for reports
    // without a beep.
    int beepsBefore = platform::messageBeepCount();
    Seen seen = reported(c.report);
    EXPECT_EQ(seen.text, c.text) << c.what;
    EXPECT_EQ(seen.title, "Glyphdesk") << c.what;
    EXPECT_EQ(seen.icon, c.icon) << c.what;
    EXPECT_EQ(platform::messageBeepCount() - beepsBefore, c.beeps) << c.what;
    if (c.beeps != 0) {
      EXPECT_EQ(platform::messageBeepLast(), c.beep) << c.what;
    }
  }
}

TEST_F(ReportBoxTest, QuestionAnswers) {
  // The questions turn box codes into the standard ids: 32705 becomes IDYES. Yes to All has no
  // standard id of its own and is answered with 5.
  struct Case {
    bool withAll;
    int press;
    int expected;
  } cases[] = {
      {false, boxYes, IDYES},      {false, boxNo, IDNO}, {false, boxCancel, IDCANCEL},
      {true, boxYes, IDYES},       {true, boxNo, IDNO},  {true, boxYesToAll, 5},
      {true, boxCancel, IDCANCEL},
  };
  for (const Case& c : cases) {
    ModalScript script({[&](HWND d) {
      POINT p = centreOnScreen(d, c.press);
      platform::displayClick(p.x, p.y);
    }});
    script.start();
    int answer =
        c.withAll ? reportAskYesNoAllCancel(nullptr, 16103) : reportAskYesNoCancel(nullptr, 16103);
    EXPECT_EQ(answer, c.expected) << c.press;
  }
}

// Answers other than 1, which sends the boxes to the system's dialog.
int keyboardLanguageTwo() {
  return 2;
}
int keyboardLanguageOne() {
  return 1;
}

TEST_F(ReportBoxTest, SystemBoxWhenTheKeyboardQueryAnswersOtherThanOne) {
  reportSetKeyboardLanguageQuery(keyboardLanguageOne);
  Seen seen = reported([] { reportWarning(nullptr, 16103); });
  EXPECT_EQ(seen.icon, LoadIconA(nullptr, IDI_EXCLAMATION)) << "query 1: the program's box";

  // From here on the boxes are the system's, whose ids differ from the box's codes. The answer is
  // translated back, so IDIGNORE comes out as boxIgnore. Set 11 (0x1030B) has no system
  // counterpart and shows OK alone.
  reportSetKeyboardLanguageQuery(keyboardLanguageTwo);
  struct Case {
    uint32_t style;
    std::vector<int> ids;
    int press;
    int expected;
  } cases[] = {
      {0x10000, {IDOK}, IDOK, boxOk},
      {0x10001, {IDOK, IDCANCEL}, IDCANCEL, boxCancel},
      {0x10002, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE, boxIgnore},
      {0x10303, {IDYES, IDNO, IDCANCEL}, IDNO, boxNo},
      {0x10004, {IDYES, IDNO}, IDYES, boxYes},
      {0x10005, {IDRETRY, IDCANCEL}, IDRETRY, boxRetry},
      {0x1030B, {IDOK}, IDOK, boxOk},
  };
  for (const Case& c : cases) {
    std::vector<int> ids;
    ModalScript script({[&](HWND d) {
      // The open dialog is asked for each standard id in turn, since the controls it has tell
      // which button set it was built with.
      for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO})
        if (GetDlgItem(d, id) != nullptr) ids.push_back(id);
      PostMessageA(d, WM_COMMAND, MAKEWPARAM(c.press, BN_CLICKED), 0);
    }});
    script.start();
    EXPECT_EQ(reportMessageBox(nullptr, nullptr, c.style, "Caption", "System"), c.expected);
    // The probing order differs from that of the rows, for example where Retry stands before
    // Cancel, so both lists are sorted.
    std::sort(ids.begin(), ids.end());
    std::vector<int> want = c.ids;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(ids, want) << std::hex << c.style;
  }
  ModalScript script(
      {[](HWND d) { PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }});
  script.start();
  EXPECT_EQ(reportAskYesNoAllCancel(nullptr, 16103), IDCANCEL)
      << "the four-button question shows OK alone and answers 2";
  reportSetKeyboardLanguageQuery(nullptr);
}

TEST_F(ReportBoxTest, FormatIntoCallerBuffers) {
  char buffer[64];
  std::memset(buffer, '#', sizeof buffer);
  // The result tells whether the message was found and written, not its length: a size of 1 or 6
  // still gives 1 though the text is cut, while 4242 gives 0 although its fallback text is
  // written.
  EXPECT_EQ(reportFormat(buffer, 0, 101, "6", "00"), 0);
  EXPECT_EQ(buffer[0], '#') << "size 0 leaves the buffer";
  EXPECT_EQ(reportFormat(buffer, 1, 101, "6", "00"), 1);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(reportFormat(buffer, sizeof buffer, 101, "6", "00"), 1);
  EXPECT_STREQ(buffer, "Version 6.00");
  EXPECT_EQ(reportFormat(buffer, 6, 101, "6", "00"), 1);
  EXPECT_STREQ(buffer, "Versi");
  EXPECT_EQ(reportFormat(buffer, sizeof buffer, 4242), 0);
  EXPECT_STREQ(buffer, "Message 4242 has no text in the language resources.");
  // With kReportLiteral the next argument is the format itself rather than a text looked up by id.
  EXPECT_EQ(reportFormat(buffer, sizeof buffer, kReportLiteral, "%s-%d", "x", 7), 1);
  EXPECT_STREQ(buffer, "x-7");
}

TEST_F(ReportBoxTest, Screenshot) {
  HWND owner = topLevel("owner", {0, 0, 1024, 768});
  std::string path = "messagebox-question.png";
  // The picture has to be taken in a step, as the box is gone once the call below returns.
  // UpdateWindow paints it first, and Escape then ends it.
  ModalScript script({[&](HWND d) {
                        UpdateWindow(d);
                        platform::displayWritePng(d, path.c_str());
                      },
                      [](HWND) { platform::displayType(VK_ESCAPE); }});
  script.start();
  reportAskYesNoAllCancel(owner, 1352, "/home/user/fonts/misc/6x13.bdf",
                          "/home/user/fonts/misc/6x13.pcf.gz", "6x13.fon");
  gditest::Image want, got;
  ASSERT_TRUE(gditest::readPng(path, got));
  std::string expected = std::string(GD_TEST_DATA) + "/screens/shell/" + path;
  if (std::getenv("GD_UPDATE_FIXTURES") != nullptr) gditest::writePng(expected, got);
  ASSERT_TRUE(gditest::readPng(expected, want)) << expected;
  EXPECT_EQ(gditest::describeDifference(want, got), "");
}

}  // namespace
