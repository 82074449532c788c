// The font preview headless: a one-row and a multi-row font stepped through their rows with the
// buttons and their keys, every row's grid compared pixel by pixel with the glyphs FreeType reads
// from the same FON file; names with dots and of eight characters; rows without a face; the
// failures (a file that cannot be installed, a foreign FON without the X font record, a damaged
// header, a preview larger than the screen); the font resource removed at every close.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/compile_driver.h"
#include "glyphdesk/shell/font_preview.h"
#include "glyphdesk/shell/report.h"
#include "platform/gdi/gdi_test_image.h"
#include "platform/input.h"
#include "support/font_builder.h"
#include "support/preview_oracle.h"
#include "support/shell_fixture.h"
#include "support/temp_dir.h"
#include "window_fixture.h"

namespace {

using shelltest::ModalScript;

// One character of the generated BDF source. Nothing checks its fields against each other: rows
// has to hold as many strings as height says, and each string has to cover width in whole bytes,
// so 8 pixels take two digits and 40 take ten.
struct BdfGlyph {
  int code;
  int dwidth;
  int width, height, xoff, yoff;  // the BBX
  std::vector<std::string> rows;  // hexadecimal bitmap rows
};

// Derives the font's bounding box from the arguments: 9 pixels with ascent 8 and descent 2 become
// "FONTBOUNDINGBOX 9 10 0 -2". The CHARS count comes from the vector, so it agrees with the
// STARTCHAR blocks that follow.
std::string bdfText(const std::string& fontName, int pixels, int ascent, int descent,
                    const std::vector<BdfGlyph>& glyphs) {
  std::ostringstream out;
  out << "STARTFONT 2.1\nFONT " << fontName << "\nSIZE " << pixels << " 75 75\n"
      << "FONTBOUNDINGBOX " << pixels << " " << ascent + descent << " 0 " << -descent << "\n"
      << "STARTPROPERTIES 2\nFONT_ASCENT " << ascent << "\nFONT_DESCENT " << descent
      << "\nENDPROPERTIES\nCHARS " << glyphs.size() << "\n";
  for (const BdfGlyph& g : glyphs) {
    out << "STARTCHAR c" << g.code << "\nENCODING " << g.code << "\nSWIDTH 500 0\nDWIDTH "
        << g.dwidth << " 0\nBBX " << g.width << " " << g.height << " " << g.xoff << " " << g.yoff
        << "\nBITMAP\n";
    // A glyph without rows writes nothing between BITMAP and ENDCHAR, which is how a character of
    // zero height is expressed.
    for (const std::string& row : g.rows) out << row << "\n";
    out << "ENDCHAR\n";
  }
  out << "ENDFONT\n";
  return out.str();
}

// A patterned 8 × 10 glyph different for every code.
BdfGlyph pattern(int code) {
  // The offset of -2 puts two of the ten rows under the baseline, so the glyph exactly fills a
  // font of ascent 8 and descent 2. The advance of 9 leaves one blank column after the 8 of ink.
  BdfGlyph g{code, 9, 8, 10, 0, -2, {}};
  for (int y = 0; y < 10; ++y) {
    char hex[3];
    // The mask keeps the value to two digits, which with the terminating null fill the three
    // bytes. For code 0x41, row 0 is 65 * 37 = 2405, giving 65, and row 1 is 2416 ^ 8, giving 78.
    // As 37 is odd, codes with different low bytes differ already in row 0.
    std::snprintf(hex, sizeof hex, "%02X", ((code * 37 + y * 11) ^ (y << 3)) & 0xFF);
    g.rows.push_back(hex);
  }
  return g;
}

// Each preview test prepares a FON and hands run() a list of steps. The steps execute while
// previewRun has not yet returned, and each receives the window that is then in front: the preview
// dialog or a message box over it. Checks after run() therefore see the state after closing.
class PreviewTest : public wintest::WindowTest {
 protected:
  void SetUp() override {
    wintest::WindowTest::SetUp();
    // The width of 1024 from x = 0 puts the owner's centre at 512, the value the layout test
    // compares with. The WM_FONTCHANGE messages are also counted on this window.
    owner_ = topLevel("Glyphdesk - X Font Compiler", {0, 0, 1024, 768});
    reportInit(shelltest::programInstance());
  }
  void TearDown() override {
    // Undoes SetUp in reverse order, so reporting ends before the base fixture is taken down.
    reportTerm();
    wintest::WindowTest::TearDown();
  }
  // Compiles BDF `text` saved as `name` into the test's directory; answers the FON's path.
  std::string compile(const std::string& name, const std::string& text) {
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
    // file closed before fontCompile opens it.
    std::ofstream(dir_.file(name)) << text;
    RecordingReporter reporter;
    std::string source = dir_.file(name);
    // Laid out like argv: the source stands at index 1 and the first entry is only a placeholder.
    // The string source must outlive the call because the array holds a pointer into it.
    const char* names[] = {"", source.c_str()};
    RunContext context;
    // An expectation rather than an assertion, so that after an unexpected result atomsFree still
    // runs and a path is still returned.
    EXPECT_EQ(fontCompile(context, 2, names, dir_.path().c_str(), reporter), 85) << name;
    atomsFree(context);
    // Rebuilds the name under which the compiler stores its output: the last four characters
    // (".bdf") dropped, lower case, at most eight characters. "Mixed.Case.bdf" becomes
    // "mixed.case" and then "mixed.ca.fon", while the inner dot of "a.b.bdf" stays. The name must
    // have at least four characters.
    std::string base = name.substr(0, name.size() - 4);
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return dir_.file(base.substr(0, 8) + ".fon");
  }
  INT_PTR run(const std::string& fon, std::vector<ModalScript::Step> steps) {
    ModalScript script(std::move(steps));
    // The script has to be started first, since previewRun does not return until the preview is
    // finished.
    script.start();
    INT_PTR result = previewRun(shelltest::programInstance(), owner_, fon.c_str());
    EXPECT_FALSE(script.forced()) << "the preview closed by itself";
    return result;
  }
  // The row shown now against FreeType's reading of the same file.
  static void matchesFreeType(HWND dialog, const std::string& fon, bool expectInk = true) {
    // The oracle draws the expected picture from the file on disk for the current row and grid,
    // and the other picture is read back from the dialog's pixels. Nothing here asks for a
    // repaint, so a step that needs one calls UpdateWindow beforehand.
    shelltest::Picture want;
    std::string error;
    ASSERT_TRUE(
        shelltest::previewOracle(fon, previewRowIndex(), previewGrid(), 0xFFFFFF, want, error))
        << error;
    HDC dc = GetDC(dialog);
    shelltest::Picture got = shelltest::pictureFromDC(dc, previewGrid());
    ReleaseDC(dialog, dc);
    int inked = 0;
    EXPECT_EQ(shelltest::pictureDifference(want, got, &inked), "")
        << fon << " row " << previewRowIndex();
    // Two blank pictures would also be equal. The ink count makes sure that a row with characters
    // really was drawn, and that an empty one was not.
    if (expectInk) {
      EXPECT_GT(inked, 0) << "row " << previewRowIndex() << " has characters";
    } else {
      EXPECT_EQ(inked, 0) << "row " << previewRowIndex() << " is empty";
    }
  }
  static std::string text(HWND dialog, int id) { return shelltest::textOf(GetDlgItem(dialog, id)); }
  static bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }
  // Clicks the centre of the control in screen coordinates instead of sending it a command, so a
  // disabled button gets the click just as it would from a user.
  static void click(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    platform::displayClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  static void altKey(UINT key) {
    platform::displayKey(VK_MENU, true);
    platform::displayType(key);
    // Without the release Alt would stay down and alter the keys typed by later steps.
    platform::displayKey(VK_MENU, false);
  }
  HWND owner_ = nullptr;
  TempDir dir_;
  // Built with the fixture, before SetUp, and destroyed after TearDown, so it is there for the
  // whole life of the windows and of reporting.
  shelltest::LanguageLibrary bundle{GD_BUNDLE_US};
};

TEST_F(PreviewTest, SingleRowFontIsRowOneWithTheRowButtonsOff) {
  std::string fon = std::string(GD_TEST_DATA) + "/fon/proporti.fon";
  int steps = 0;
  run(fon, {[&](HWND d) {
              ++steps;
              EXPECT_TRUE(IsWindowVisible(d));
              EXPECT_EQ(text(d, previewFontName),
                        "-test-prop-bold-i-normal--12-120-75-75-p-50-iso8859-1");
              EXPECT_EQ(text(d, previewCurrentRowLabel), "CurrentRow: 1");
              EXPECT_EQ(text(d, previewLastRowLabel), "LastRow: 1");
              for (int id : {previewNextRow, previewPreviousRow, previewFirstRow})
                EXPECT_FALSE(enabled(d, id)) << id;
              UpdateWindow(d);
              matchesFreeType(d, fon);
            },
            [](HWND) { platform::displayType(VK_ESCAPE); }});
  // The expectations inside a step cannot fail if the step never runs; the counter proves that it
  // ran exactly once.
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(fontFaceFind("proporti_0"), nullptr) << "removed at close";
  EXPECT_EQ(messagesOf(owner_, {WM_FONTCHANGE}).size(), 1u)
      << "the installation told to the top-level windows, the removal not";
}

TEST_F(PreviewTest, RowsFromZeroAreNumberedFromOneAndSteppedThrough) {
  std::vector<BdfGlyph> glyphs;
  for (int row = 0; row < 4; ++row) {
    // The high byte of a code is its row and the low byte its column: row 2 with column 0x41 is
    // code 0x241.
    for (int col : {0x41, 0x42, 0x5A, 0x7E, 0xA0, 0xFF}) glyphs.push_back(pattern(row * 256 + col));
  }
  BdfGlyph zeroWidth = pattern(0x150);  // ink, but no width: its cell stays empty
  zeroWidth.dwidth = 0;
  glyphs.push_back(zeroWidth);
  glyphs.push_back({0x151, 6, 0, 0, 0, 0, {}});  // no ink and no height
  std::string fon =
      compile("rows.bdf",
              bdfText("-test-rows-medium-r-normal--10-100-75-75-c-90-iso10646-1", 9, 8, 2, glyphs));
  auto expectRow = [&](int number, bool previous, bool next) {
    // Captures by copy because number, previous and next no longer exist when the script calls the
    // returned step.
    return [=](HWND d) {
      UpdateWindow(d);
      EXPECT_EQ(text(d, previewCurrentRowLabel), "CurrentRow: " + std::to_string(number));
      // The label counts this font's rows from one while the index counts from zero, so
      // "CurrentRow: 1" goes with index 0.
      EXPECT_EQ(previewRowIndex(), number - 1);
      EXPECT_EQ(enabled(d, previewPreviousRow), previous) << number;
      EXPECT_EQ(enabled(d, previewFirstRow), previous) << number;
      EXPECT_EQ(enabled(d, previewNextRow), next) << number;
      matchesFreeType(d, fon);
    };
  };
  run(fon, {[&](HWND d) {
              EXPECT_EQ(text(d, previewLastRowLabel), "LastRow: 4");
              // The arguments are row and column, so (1, 0x50) is the zero-width glyph of code
              // 0x150 and (1, 0x51) the inkless one of 0x151.
              EXPECT_FALSE(previewFont()->drawable(1, 0x50)) << "zero width";
              EXPECT_FALSE(previewFont()->drawable(1, 0x51)) << "zero height";
              EXPECT_TRUE(previewFont()->drawable(1, 0x42));
            },
            expectRow(1, false, true), [](HWND d) { click(d, previewNextRow); },
            expectRow(2, true, true), [](HWND) { altKey('N'); }, expectRow(3, true, true),
            [](HWND) { platform::displayType('N'); }, expectRow(4, true, false),
            [](HWND d) { click(d, previewNextRow); },  // disabled at the last row
            expectRow(4, true, false), [](HWND) { altKey('P'); }, expectRow(3, true, true),
            [](HWND d) { click(d, previewFirstRow); }, expectRow(1, false, true),
            [](HWND d) { click(d, IDCANCEL); }});
  // Every row has a face of its own, named after the file with the row number; the first and the
  // last stand for all four.
  EXPECT_EQ(fontFaceFind("rows_0"), nullptr);
  EXPECT_EQ(fontFaceFind("rows_3"), nullptr);
}

TEST_F(PreviewTest, TwoByteRowsKeepTheirNumbersAndAnEmptyRowDrawsNothing) {
  std::string fon = std::string(GD_TEST_DATA) + "/fon/twobyte.fon";
  run(fon, {[&](HWND d) {
              UpdateWindow(d);
              // The label shows the row byte itself here, 0x21 being 33, without the shift by one
              // seen in a font that begins at row 0.
              EXPECT_EQ(text(d, previewCurrentRowLabel), "CurrentRow: 33");
              EXPECT_EQ(text(d, previewLastRowLabel), "LastRow: 36");
              EXPECT_EQ(previewFont()->rowCount(), 4);
              // Faces are indexed from the font's first row, so index 2 is row 33 + 2 = 35, which
              // is 0x23.
              EXPECT_NE(previewFont()->rowFont(2), nullptr) << "row 0x23 has a face, no characters";
              matchesFreeType(d, fon);
            },
            [](HWND d) { click(d, previewNextRow); }, [&](HWND d) { matchesFreeType(d, fon); },
            [](HWND d) { click(d, previewNextRow); },
            [&](HWND d) {
              EXPECT_EQ(text(d, previewCurrentRowLabel), "CurrentRow: 35");
              matchesFreeType(d, fon, false);
            },
            [](HWND d) { click(d, previewNextRow); },
            [&](HWND d) {
              EXPECT_EQ(text(d, previewCurrentRowLabel), "CurrentRow: 36");
              matchesFreeType(d, fon);
            },
            [](HWND) { platform::displayType(VK_ESCAPE); }});
}

TEST_F(PreviewTest, NamesWithDotsAndOfEightCharacters) {
  std::vector<BdfGlyph> glyphs;
  // Every third code from 0x21 to 0x7E gives 32 glyphs, all in row 0, with gaps between them that
  // have to stay empty in the grid.
  for (int c = 0x21; c < 0x7F; c += 3) glyphs.push_back(pattern(c));
  std::string bdf =
      bdfText("-test-named-medium-r-normal--10-100-75-75-c-90-iso8859-1", 9, 8, 2, glyphs);
  for (const char* name : {"a.b.bdf", "courier1.bdf", "Mixed.Case.bdf"}) {
    std::string fon = compile(name, bdf);
    // Checks that the path worked out by compile() is the one really written, before the preview
    // is asked to open it.
    ASSERT_TRUE(std::filesystem::exists(fon)) << fon;
    bool shown = false;
    run(fon, {[&](HWND d) {
                UpdateWindow(d);
                shown = IsWindowVisible(d) != 0;
                EXPECT_EQ(text(d, previewFontName),
                          "-test-named-medium-r-normal--10-100-75-75-c-90-iso8859-1");
                matchesFreeType(d, fon);
              },
              [](HWND) { platform::displayType(VK_ESCAPE); }});
    EXPECT_TRUE(shown) << name;
  }
  // The directory goes, even one with a dot in its name, then only the last extension; case is
  // kept and a name without an extension is used whole. The last two calls name files that do not
  // exist, as only the string matters.
  EXPECT_EQ(previewFaceName(dir_.file("a.b.fon"), 0), "a.b_0");
  EXPECT_EQ(previewFaceName("dir.d/COURIER1.FON", 3), "COURIER1_3");
  EXPECT_EQ(previewFaceName("plain", 0), "plain_0");
}

TEST_F(PreviewTest, FailuresAreToldAndTheResourceRemoved) {
  std::string good = std::string(GD_TEST_DATA) + "/fon/fixed.fon";
  std::vector<unsigned char> bytes = readFileBytes(good);
  // A foreign FON: the same fonts without the X font record (its type renamed).
  std::vector<unsigned char> foreign = bytes;
  // The type name is stored behind a byte with its length, so searching for the count as well
  // avoids a chance match on the three letters alone.
  const std::string snf = "\x03SNF";
  auto at = std::search(foreign.begin(), foreign.end(), snf.begin(), snf.end());
  ASSERT_NE(at, foreign.end());
  // Index 0 is the length byte, so this changes the S. The length stays the same and no offset in
  // the file moves.
  at[1] = 'X';
  writeFileBytes(dir_.file("foreign.fon"), foreign);
  // A damaged record: the SNF header's first row above its last.
  std::vector<unsigned char> damaged = bytes;
  writeFileBytes(dir_.file("damaged.fon"), damaged);
  {
    std::FILE* f = std::fopen(dir_.file("damaged.fon").c_str(), "r+b");
    // The resource table supplies the offset of the record, which is then patched in place in the
    // copy just written.
    std::vector<FonResource> resources = fonReadResources(f);
    for (const FonResource& r : resources) {
      if (r.typeName != "SNF") continue;
      std::fseek(f, r.offset + 20, SEEK_SET);  // firstRow, lastRow
      // Two 16-bit values, low byte first: a first row of 5 and a last row of 1.
      unsigned char rows[4] = {5, 0, 1, 0};
      std::fwrite(rows, 1, sizeof rows, f);
    }
    // Closing flushes the patch, so the preview later reads the damaged bytes.
    std::fclose(f);
  }
  writeFileBytes(dir_.file("garbage.fon"), std::vector<unsigned char>(300, 0x5A));
  struct Case {
    std::string file;
    const char* message;
    // Null when the file cannot be installed at all; then no face is looked up and no
    // WM_FONTCHANGE is expected. The other two are copies of the fixed font and keep its face
    // name, whatever the file is called.
    const char* face;
  } cases[] = {
      {dir_.file("garbage.fon"), "The font file cannot be installed for the preview. (QZ16106)",
       nullptr},
      {dir_.file("missing.fon"), "The font file cannot be installed for the preview. (QZ16106)",
       nullptr},
      {dir_.file("foreign.fon"),
       "The font file holds no X font name and cannot be previewed. (QZ16103)", "fixed_0"},
      {dir_.file("damaged.fon"),
       "The font file holds no X font name and cannot be previewed. (QZ16103)", "fixed_0"},
  };
  for (const Case& c : cases) {
    // Starts the log afresh so that the message count below belongs to this case alone.
    clearLog();
    std::string shown;
    // Begins as true so that the check below fails if the step never runs.
    bool previewVisible = true;
    INT_PTR result = run(c.file, {[&](HWND box) {
                           // 0xFFFF is the identifier of the text control in a standard message
                           // box.
                           shown = shelltest::textOf(GetDlgItem(box, 0xFFFF));
                           HWND preview = GetParent(box);
                           previewVisible = preview != nullptr && IsWindowVisible(preview);
                           if (c.face != nullptr) {
                             EXPECT_NE(fontFaceFind(c.face), nullptr)
                                 << "installed while the message shows";
                           }
                           // Closing the box is the only input needed; the preview then ends on
                           // its own with result 0.
                           platform::displayType(VK_RETURN);
                         }});
    EXPECT_EQ(result, 0) << c.file;
    EXPECT_EQ(shown, c.message) << c.file;
    EXPECT_FALSE(previewVisible) << "the preview stays hidden when it gives up";
    if (c.face != nullptr) {
      EXPECT_EQ(fontFaceFind(c.face), nullptr) << c.file << ": removed";
    }
    EXPECT_EQ(messagesOf(owner_, {WM_FONTCHANGE}).size(), c.face != nullptr ? 1u : 0u) << c.file;
  }
}

// The twobyte fixture with the face name of one row changed in every place it is written.
std::string withFaceRenamed(const TempDir& dir, const std::string& from, const std::string& to) {
  std::vector<unsigned char> bytes = readFileBytes(std::string(GD_TEST_DATA) + "/fon/twobyte.fon");
  for (auto at = bytes.begin();
       (at = std::search(at, bytes.end(), from.begin(), from.end())) != bytes.end(); ++at) {
    std::copy(to.begin(), to.end(), at);
  }
  // The file name has to stay twobyte.fon, because the faces the preview looks for are built from
  // it, such as twobyte_35.
  std::string path = dir.file("twobyte.fon");
  writeFileBytes(path, bytes);
  return path;
}

TEST_F(PreviewTest, ARowWithoutItsFaceStaysEmpty) {
  std::string fon = withFaceRenamed(dir_, "twobyte_35", "twobyte_3X");
  run(fon, {[&](HWND d) {
              EXPECT_EQ(previewFont()->rowCount(), 4);
              EXPECT_EQ(previewFont()->rowFont(2), nullptr) << "its face is not installed";
              EXPECT_NE(previewFont()->rowFont(3), nullptr);
              click(d, previewNextRow);
              // Both clicks are in one step, so the first must be handled here before the second
              // is sent.
              shelltest::pump();
              click(d, previewNextRow);
            },
            [&](HWND d) {
              UpdateWindow(d);
              EXPECT_EQ(text(d, previewCurrentRowLabel), "CurrentRow: 35");
              matchesFreeType(d, fon, false);
              platform::displayType(VK_ESCAPE);
            }});
}

TEST_F(PreviewTest, AFirstRowWithoutItsFaceIsTold) {
  std::string fon = withFaceRenamed(dir_, "twobyte_33", "twobyte_3X");
  std::string shown;
  run(fon, {[&](HWND box) {
        shown = shelltest::textOf(GetDlgItem(box, 0xFFFF));
        platform::displayType(VK_RETURN);
      }});
  EXPECT_EQ(shown, "The preview cannot set up the font twobyte_33 (row font: ). (QZ16104)");
  // Looks for the second row's face, since twobyte_33 was renamed and would be absent even if the
  // resource were still installed.
  EXPECT_EQ(fontFaceFind("twobyte_34"), nullptr) << "removed after the failure";
}

TEST_F(PreviewTest, Screenshot) {
  std::vector<BdfGlyph> glyphs;
  for (int c = 0x21; c < 0x7F; ++c) glyphs.push_back(pattern(c));
  std::string fon =
      compile("shot.bdf",
              bdfText("-test-shot-medium-r-normal--10-100-75-75-c-90-iso8859-1", 9, 8, 2, glyphs));
  std::string path = "preview-pattern.png";
  run(fon, {[&](HWND d) {
              UpdateWindow(d);
              platform::displayWritePng(d, path.c_str());
            },
            [](HWND) { platform::displayType(VK_ESCAPE); }});
  gditest::Image want, got;
  ASSERT_TRUE(gditest::readPng(path, got));
  std::string expected = std::string(GD_TEST_DATA) + "/screens/shell/" + path;
  // With the variable set, the fresh picture replaces the stored one before it is read, so the
  // comparison then passes whatever was drawn. It is meant for accepting a deliberate change of
  // appearance.
  if (std::getenv("GD_UPDATE_FIXTURES") != nullptr) gditest::writePng(expected, got);
  ASSERT_TRUE(gditest::readPng(expected, want)) << expected;
  EXPECT_EQ(gditest::describeDifference(want, got), "");
}

TEST_F(PreviewTest, LargerThanTheScreenIsToldAndStaysOpen) {
  BdfGlyph big{0x41, 40, 40, 60, 0, -10, {}};
  // Forty pixels are five bytes, hence ten digits. Rows 0, 7, 14 and so on up to 56 are solid, and
  // the others set only the left and right edge pixels.
  for (int y = 0; y < 60; ++y) big.rows.push_back(y % 7 == 0 ? "FFFFFFFFFF" : "8000000001");
  std::string fon =
      compile("huge.bdf", bdfText("-test-huge-medium-r-normal--60-600-75-75-c-400-iso8859-1", 40,
                                  50, 10, {big, pattern(0x42)}));
  std::string shown;
  bool stillOpen = false;
  // The first step gets the message box; once that is closed the preview carries on, and the
  // second step gets the dialog itself.
  run(fon, {[&](HWND box) {
              shown = shelltest::textOf(GetDlgItem(box, 0xFFFF));
              platform::displayType(VK_RETURN);
            },
            [&](HWND d) {
              stillOpen = IsWindowVisible(d) && previewFont() != nullptr;
              RECT r{};
              GetWindowRect(d, &r);
              EXPECT_GT(r.bottom - r.top, 768);
              platform::displayType(VK_ESCAPE);
            }});
  EXPECT_EQ(shown, "The preview is larger than the screen; part of it cannot be seen. (QZ16105)");
  EXPECT_TRUE(stillOpen);
}

TEST_F(PreviewTest, LayoutGivesTheGridEighteenBySeventeenCells) {
  std::string fon = std::string(GD_TEST_DATA) + "/fon/fixed.fon";
  run(fon, {[&](HWND d) {
        const PreviewGrid& g = previewGrid();
        RECT frame{};
        GetWindowRect(GetDlgItem(d, previewGridFrame), &frame);
        EXPECT_EQ(frame.right - frame.left, 18 * g.cellWidth);
        EXPECT_EQ(frame.bottom - frame.top, 17 * g.cellHeight);
        TEXTMETRICA tm{};
        HDC dc = GetDC(d);
        // GetTextMetricsA describes the font selected in the device context, so the row's face has
        // to be selected first.
        SelectObject(dc, previewFont()->rowFont(0));
        GetTextMetricsA(dc, &tm);
        ReleaseDC(d, dc);
        EXPECT_EQ(g.lineHeight, tm.tmHeight + tm.tmExternalLeading);
        EXPECT_GE(g.cellWidth, tm.tmMaxCharWidth);
        RECT close{}, box{};
        GetWindowRect(GetDlgItem(d, IDCANCEL), &close);
        EXPECT_GT(close.top, frame.bottom) << "the buttons below the grown grid";
        GetWindowRect(d, &box);
        EXPECT_LE(close.bottom, box.bottom);
        // Halving the sum of the edges rounds to a whole pixel, so a difference of one is
        // accepted.
        EXPECT_LE(std::abs((box.left + box.right) / 2 - 512), 1) << "centred over the owner";
        platform::displayType(VK_ESCAPE);
      }});
}

TEST_F(PreviewTest, FontFaceFindIgnoresCase) {
  std::string fon = std::string(GD_TEST_DATA) + "/fon/fixed.fon";
  // Installs the font directly, without the preview, so this test has to remove it itself.
  ASSERT_GT(AddFontResourceA(fon.c_str()), 0);
  const LOGFONTA* found = fontFaceFind("FIXED_0");
  ASSERT_NE(found, nullptr);
  // The result carries the face name as the font spells it, not as it was asked for.
  EXPECT_STREQ(found->lfFaceName, "fixed_0");
  EXPECT_EQ(fontFaceFind("fixed_1"), nullptr);
  EXPECT_EQ(fontFaceFind(""), nullptr);
  RemoveFontResourceA(fon.c_str());
  EXPECT_EQ(fontFaceFind("fixed_0"), nullptr);
}

}  // namespace
