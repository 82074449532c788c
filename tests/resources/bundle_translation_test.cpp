// The German bundle against the English one: the same resources, the same controls with the same
// styles in the same order, the same menu structure, and texts that keep every argument, every
// joining blank and every mnemonic of the English ones.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/resource.h"
#include "platform/resource_formats.h"

namespace {

using Key = std::pair<uint32_t, uint32_t>;  // kind, id
using Entries = std::map<Key, std::string_view>;

// The views point at the bundle's data without copying it, so they may be used only while the
// library is loaded. A bundle without the directory symbol gives an empty map, and of entries with
// the same kind and id the last one stays.
Entries entriesOf(HINSTANCE bundle) {
  Entries entries;
  FARPROC symbol = GetProcAddress(bundle, QZ_RESOURCE_DIRECTORY_SYMBOL);
  if (symbol == nullptr) return entries;
  QzResourceDirectoryFn directory;
  // Copying the pointer's bytes turns the generic FARPROC into the typed function pointer without
  // a cast between function types.
  std::memcpy(&directory, &symbol, sizeof directory);
  const QzResourceDirectory* d = directory();
  for (size_t i = 0; i < d->count; ++i) {
    const QzResourceEntry& e = d->entries[i];
    entries[{e.kind, e.id}] = std::string_view(static_cast<const char*>(e.data), e.size);
  }
  return entries;
}

// The printf conversions of a text as written ("%s", "%-8d"); "%%" is text.
std::vector<std::string> conversions(std::string_view text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 1 < text.size() && text[i + 1] == '%') {
      ++i;
      continue;
    }
    // A conversion runs to the first of these letters: in "%-8d mm" the '%' is at 0 and the 'd' at
    // 3, which gives "%-8d". A length letter is not in the set, so "%ld" stays whole. With no such
    // letter left, the rest of the text is taken.
    size_t end = text.find_first_of("diouxXscpn", i + 1);
    out.emplace_back(text.substr(i, end == std::string_view::npos ? end : end - i + 1));
    i = end == std::string_view::npos ? text.size() : end;
  }
  return out;
}

// How many mnemonics ("&x", not "&&") a text marks.
int mnemonics(std::string_view text) {
  int n = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    n += text[i + 1] != '&';
    // Steps over the character after the '&', so that the second half of "&&" is not taken for a
    // new mark: "A && &B" counts 1.
    ++i;
  }
  return n;
}

bool blankAt(std::string_view text, bool front) {
  return !text.empty() && (front ? text.front() : text.back()) == ' ';
}

// Both bundles are loaded once for the suite and shared by its tests, which only read them.
class Translation : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    english_ = LoadLibraryA(GD_BUNDLE_US);
    german_ = LoadLibraryA(GD_BUNDLE_DEU);
  }
  static void TearDownTestSuite() {
    FreeLibrary(english_);
    FreeLibrary(german_);
  }
  // A fatal failure here keeps the test body from running, so the tests use both handles without
  // checking them again.
  void SetUp() override {
    ASSERT_NE(english_, nullptr) << GD_BUNDLE_US;
    ASSERT_NE(german_, nullptr) << GD_BUNDLE_DEU;
  }
  static HINSTANCE english_;
  static HINSTANCE german_;
};

HINSTANCE Translation::english_ = nullptr;
HINSTANCE Translation::german_ = nullptr;

TEST_F(Translation, SameResourcesAsTheEnglishBundle) {
  Entries english = entriesOf(english_);
  Entries german = entriesOf(german_);
  // Two empty maps would pass every loop below; this bound makes a bundle that yields few or no
  // entries fail.
  EXPECT_GT(english.size(), 80u);
  for (const auto& [key, bytes] : english)
    EXPECT_EQ(german.count(key), 1u) << "German lacks kind " << key.first << " id " << key.second;
  for (const auto& [key, bytes] : german)
    EXPECT_EQ(english.count(key), 1u) << "English lacks kind " << key.first << " id " << key.second;
  for (uint32_t kind :
       {uint32_t{resourceKindIcon}, uint32_t{resourceKindIconGroup}, uint32_t{resourceKindBitmap}})
    for (const auto& [key, bytes] : english) {
      if (key.first == kind) {
        // Pictures hold nothing to translate, so their bytes must be equal. A key missing in
        // German yields an empty view here, which fails the comparison for a picture that has
        // bytes.
        EXPECT_EQ(german[key], bytes) << "picture " << key.second;
      }
    }
}

TEST_F(Translation, TextsKeepArgumentsBlanksAndMnemonics) {
  Entries german = entriesOf(german_);
  int compared = 0;
  for (const auto& [key, english] : entriesOf(english_)) {
    if (key.first != resourceKindString) continue;
    // An id missing in German gives an empty text, which then fails against any English text that
    // is not empty.
    std::string_view text = german[key];
    // Order counts as well as kind: "%d of %s" against "%s of %d" fails, because printf takes its
    // arguments by position.
    EXPECT_EQ(conversions(text), conversions(english)) << key.second << ": " << text;
    EXPECT_EQ(blankAt(text, true), blankAt(english, true)) << key.second << " joins on the left";
    EXPECT_EQ(blankAt(text, false), blankAt(english, false)) << key.second << " on the right";
    EXPECT_EQ(mnemonics(text), mnemonics(english)) << key.second << ": " << text;
    EXPECT_EQ(text.empty(), english.empty()) << key.second;
    EXPECT_EQ(text.find('\n'), english.find('\n')) << key.second << " keeps its lines";
    ++compared;
  }
  // Makes the test fail when the loop found hardly any strings to compare.
  EXPECT_GT(compared, 70);
}

TEST_F(Translation, DialogsKeepTheirControlsAndStyles) {
  for (const auto& [key, bytes] : entriesOf(english_)) {
    if (key.first != resourceKindDialog) continue;
    SCOPED_TRACE("dialog " + std::to_string(key.second));
    DialogTemplateView en, de;
    ASSERT_TRUE(resourceLoadDialog(english_, key.second, en));
    ASSERT_TRUE(resourceLoadDialog(german_, key.second, de));
    EXPECT_EQ(de.style, en.style);
    EXPECT_EQ(de.exStyle, en.exStyle);
    EXPECT_EQ(de.menuId, en.menuId);
    EXPECT_EQ(de.pointSize, en.pointSize);
    EXPECT_STREQ(de.fontFace, en.fontFace);
    EXPECT_STREQ(de.className, en.className);
    // Captions and control texts differ by language, so only whether they are empty is compared.
    EXPECT_EQ(de.caption[0] == '\0', en.caption[0] == '\0');
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(de.controls.size(), en.controls.size()) << "same controls in the same order";
    for (size_t i = 0; i < en.controls.size(); ++i) {
      const DialogControlView& e = en.controls[i];
      const DialogControlView& d = de.controls[i];
      SCOPED_TRACE("control " + std::to_string(e.id));
      EXPECT_EQ(d.id, e.id);
      EXPECT_STREQ(d.className, e.className);
      EXPECT_EQ(d.style, e.style);
      EXPECT_EQ(d.exStyle, e.exStyle);
      EXPECT_EQ(d.text[0] == '\0', e.text[0] == '\0') << d.text;
      EXPECT_EQ(mnemonics(d.text), mnemonics(e.text)) << d.text;
    }
  }
}

// The windows move and size their controls by where they lie to each other (the preview's buttons
// below its grid, the progress buttons left to right): what lies above another control in the
// same column, or left of it in the same row, in English does so in German too.
TEST_F(Translation, ControlsKeepTheirArrangement) {
  // Edges may touch, but the columns must truly overlap. With a at y 10, height 14, x 5, width 50,
  // a control b at y 24 counts as below it when b.x is 54, but not when it is 55.
  auto above = [](const DialogControlView& a, const DialogControlView& b) {
    return a.y + a.cy <= b.y && a.x < b.x + b.cx && b.x < a.x + a.cx;
  };
  auto leftOf = [](const DialogControlView& a, const DialogControlView& b) {
    return a.x + a.cx <= b.x && a.y < b.y + b.cy && b.y < a.y + a.cy;
  };
  int pairs = 0;
  for (uint32_t id : {6300u, 7050u, 11500u, 15000u}) {
    DialogTemplateView en, de;
    ASSERT_TRUE(resourceLoadDialog(english_, id, en));
    ASSERT_TRUE(resourceLoadDialog(german_, id, de));
    ASSERT_EQ(de.controls.size(), en.controls.size()) << id;
    for (size_t i = 0; i < en.controls.size(); ++i) {
      // Goes through ordered pairs, since above(a, b) and above(b, a) are different questions. A
      // control of positive size is neither above nor left of itself.
      for (size_t j = 0; j < en.controls.size(); ++j) {
        const auto &ea = en.controls[i], &eb = en.controls[j];
        const auto &da = de.controls[i], &db = de.controls[j];
        std::string which = "dialog " + std::to_string(id) + ": controls " + std::to_string(ea.id) +
                            " and " + std::to_string(eb.id);
        // Checked in one direction only: German may have relations that English lacks, but must
        // not lose one.
        if (above(ea, eb)) {
          EXPECT_TRUE(above(da, db)) << which << ", above";
        }
        if (leftOf(ea, eb)) {
          EXPECT_TRUE(leftOf(da, db)) << which << ", left of";
        }
        // Counts the English relations, so that the bound at the end fails the test if the dialogs
        // gave too few to compare.
        pairs += above(ea, eb) + leftOf(ea, eb);
      }
    }
  }
  EXPECT_GT(pairs, 100);
}

TEST_F(Translation, MenuKeepsItsStructure) {
  MenuView en, de;
  ASSERT_TRUE(resourceLoadMenu(english_, 6325, en));
  ASSERT_TRUE(resourceLoadMenu(german_, 6325, de));
  // The items form a flat list in which depth and childCount carry the tree, so equal values at
  // each index mean the same nesting. The sizes must match before the loop indexes both lists.
  ASSERT_EQ(de.items.size(), en.items.size());
  for (size_t i = 0; i < en.items.size(); ++i) {
    const MenuItemView& e = en.items[i];
    const MenuItemView& d = de.items[i];
    EXPECT_EQ(d.id, e.id) << i;
    EXPECT_EQ(d.flags, e.flags) << d.text;
    EXPECT_EQ(d.depth, e.depth) << d.text;
    EXPECT_EQ(d.childCount, e.childCount) << d.text;
    EXPECT_EQ(mnemonics(d.text), mnemonics(e.text)) << d.text;
  }
}

}  // namespace
