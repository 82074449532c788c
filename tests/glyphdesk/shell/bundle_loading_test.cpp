// Loading language bundles and looking resources up; the compiler's reporter over a bundle.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/message_format.h"
#include "glyphdesk/shell/bundle_reporter.h"
#include "glyphdesk/shell/message_args.h"
#include "platform/resource.h"

namespace {

// A module loaded for one test and released after it.
struct Loaded {
  explicit Loaded(const char* name) : module(LoadLibraryA(name)) {}
  ~Loaded() {
    if (module != nullptr) FreeLibrary(module);
  }
  HMODULE module;
};

TEST(LoadLibrary, ByPathFindsStrings) {
  Loaded bundle(GD_BUNDLE_US);
  ASSERT_NE(bundle.module, nullptr);
  const char* text = nullptr;
  size_t length = 0;
  ASSERT_TRUE(resourceFindString(bundle.module, 100, &text, &length));
  EXPECT_EQ(std::string(text, length), "Glyphdesk");
  // The length leaves out the terminator, yet the text must still end with one, because a user
  // such as formatCheck gets the pointer alone.
  EXPECT_EQ(text[length], '\0');
  EXPECT_FALSE(resourceFindString(bundle.module, 5, &text, &length));
}

TEST(LoadLibrary, BareNameOnlyBesideTheExecutable) {
  Loaded beside("qzrestest.so");  // built into this test's directory
  EXPECT_NE(beside.module, nullptr);
  Loaded elsewhere("qzresus.so");  // lies in bin/, not here; no other search
  EXPECT_EQ(elsewhere.module, nullptr);
  Loaded missing("/nonexistent/qzresxx.so");
  EXPECT_EQ(missing.module, nullptr);
  EXPECT_EQ(LoadLibraryA(""), nullptr);
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
}

// Uses bare handles instead of Loaded, since the test counts the releases itself: two loads give
// one handle and need two FreeLibrary calls, after which a third answers 0.
TEST(LoadLibrary, ReferenceCountedHandle) {
  HMODULE first = LoadLibraryA(GD_BUNDLE_TEST);
  HMODULE second = LoadLibraryA(GD_BUNDLE_TEST);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(FreeLibrary(second), 1);
  EXPECT_TRUE(resourceFindString(first, 16074, nullptr, nullptr));  // still loaded
  EXPECT_EQ(FreeLibrary(first), 1);
  EXPECT_FALSE(resourceFindString(first, 16074, nullptr, nullptr));  // a stale handle finds nothing
  EXPECT_EQ(FreeLibrary(first), 0);
  EXPECT_EQ(FreeLibrary(nullptr), 0);
}

TEST(LoadLibrary, GetProcAddress) {
  Loaded bundle(GD_BUNDLE_TEST);
  ASSERT_NE(bundle.module, nullptr);
  EXPECT_NE(GetProcAddress(bundle.module, QZ_RESOURCE_DIRECTORY_SYMBOL), nullptr);
  EXPECT_EQ(GetProcAddress(bundle.module, "GetKeyboardLanguage"), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, QZ_RESOURCE_DIRECTORY_SYMBOL), nullptr);
}

TEST(LoadString, MissingToldApartFromEmpty) {
  Loaded bundle(GD_BUNDLE_TEST);
  ASSERT_NE(bundle.module, nullptr);
  char buffer[32];
  // The filler shows that LoadStringA itself writes the terminator, for the empty text and for the
  // missing one.
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(LoadStringA(bundle.module, 16071, buffer, sizeof buffer), 0);
  EXPECT_EQ(buffer[0], '\0');
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(LoadStringA(bundle.module, 16072, buffer, sizeof buffer), 0);
  EXPECT_EQ(buffer[0], '\0');
  // LoadStringA answers 0 in both cases, so the difference shows in resourceFindString: 16071 is
  // present with length 0, 16072 is not found. Starting at 99 proves that the length was written.
  size_t length = 99;
  EXPECT_TRUE(resourceFindString(bundle.module, 16071, nullptr, &length));
  EXPECT_EQ(length, 0u);
  EXPECT_FALSE(resourceFindString(bundle.module, 16072, nullptr, nullptr));
}

TEST(LoadString, CopiesAtMostSizeMinusOne) {
  Loaded bundle(GD_BUNDLE_TEST);
  ASSERT_NE(bundle.module, nullptr);
  char buffer[32];
  EXPECT_EQ(LoadStringA(bundle.module, 16074, buffer, sizeof buffer), 14);
  EXPECT_STREQ(buffer, "Index rebuilt.");
  // The size counts the terminator: 6 bytes hold the five letters of "Index" and the NUL. The
  // result is the number of characters copied.
  EXPECT_EQ(LoadStringA(bundle.module, 16074, buffer, 6), 5);
  EXPECT_STREQ(buffer, "Index");
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(LoadStringA(bundle.module, 16074, buffer, 1), 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(LoadStringA(bundle.module, 16074, buffer, 0), 0);
  EXPECT_EQ(LoadStringA(nullptr, 16074, buffer, sizeof buffer), 0);
}

// Valid order is by kind first and by id within a kind, which is why menu 6325 may stand before
// string 7. Sizes leave out the terminator.
const QzResourceEntry kGoodEntries[] = {
    {resourceKindMenu, 6325, "\x01\x02", 2},
    {resourceKindString, 7, "seven", 5},
};
const QzResourceEntry kUnsorted[] = {
    {resourceKindString, 8, "b", 1},
    {resourceKindString, 7, "a", 1},
};
const QzResourceEntry kRepeated[] = {
    {resourceKindString, 7, "a", 1},
    {resourceKindString, 7, "b", 1},
};
// A size of 2 puts the end of the text at the letter c, where a terminator is required.
const QzResourceEntry kUnterminated[] = {{resourceKindString, 7, "abc", 2}};
// Terminated at offset 3, but with a NUL inside, so the text read as a C string would end after
// its first letter.
const QzResourceEntry kInnerNul[] = {{resourceKindString, 7, "a\0c", 3}};

TEST(ResourceDirectory, LookupByKindAndId) {
  QzResourceDirectory directory{kQzResourceMagic, kQzResourceVersion, 2, kGoodEntries};
  HINSTANCE instance = resourceOpenDirectory(&directory);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(resourceOpenDirectory(&directory), instance);
  const void* data = nullptr;
  size_t size = 0;
  ASSERT_TRUE(resourceFind(instance, resourceKindMenu, 6325, &data, &size));
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(std::memcmp(data, "\x01\x02", 2), 0);
  // Kind and id together form the key: 6325 exists as a menu and is not found as a dialog or a
  // string.
  EXPECT_FALSE(resourceFind(instance, resourceKindDialog, 6325, &data, &size));
  EXPECT_FALSE(resourceFind(instance, resourceKindString, 6325, &data, &size));
  EXPECT_TRUE(resourceFindString(instance, 7, nullptr, nullptr));
  EXPECT_EQ(FreeLibrary(instance), 0);  // a directory inside the program is never unloaded
}

TEST(ResourceDirectory, MalformedDirectoriesRefused) {
  // Each row spoils one thing, in this order: magic, version, sort order, unique ids, terminator,
  // inner NUL, entry pointer. The first two rows use the good table, so that nothing else can be
  // the reason for the refusal.
  const QzResourceDirectory bad[] = {
      {kQzResourceMagic + 1, kQzResourceVersion, 2, kGoodEntries},
      {kQzResourceMagic, kQzResourceVersion + 1, 2, kGoodEntries},
      {kQzResourceMagic, kQzResourceVersion, 2, kUnsorted},
      {kQzResourceMagic, kQzResourceVersion, 2, kRepeated},
      {kQzResourceMagic, kQzResourceVersion, 1, kUnterminated},
      {kQzResourceMagic, kQzResourceVersion, 1, kInnerNul},
      {kQzResourceMagic, kQzResourceVersion, 1, nullptr},
  };
  for (const QzResourceDirectory& directory : bad) {
    EXPECT_EQ(resourceOpenDirectory(&directory), nullptr) << &directory - bad;
  }
  EXPECT_EQ(resourceOpenDirectory(nullptr), nullptr);
}

TEST(EnglishBundle, EveryDeclaredStringPresentAndFitting) {
  Loaded bundle(GD_BUNDLE_US);
  ASSERT_NE(bundle.module, nullptr);
  // Guards the loop below, which would pass without checking anything if the table were empty.
  ASSERT_GT(kMessageArgsCount, 70u);
  for (size_t i = 0; i < kMessageArgsCount; ++i) {
    const char* text = nullptr;
    size_t length = 0;
    // Stops at a missing text because formatCheck needs one; a text that does not fit its argument
    // kinds is reported and the loop goes on.
    ASSERT_TRUE(resourceFindString(bundle.module, kMessageArgs[i].id, &text, &length))
        << kMessageArgs[i].id;
    EXPECT_TRUE(formatCheck(text, kMessageArgs[i].kinds).ok) << kMessageArgs[i].id;
  }
}

class ReporterTest : public testing::Test {
 protected:
  std::vector<std::string> shown_;
  // Collects the warnings in place of showing them, so the tests can check both their number and
  // their words.
  WarningSink sink_ = [this](const std::string& text) { shown_.push_back(text); };
};

TEST_F(ReporterTest, RejectedFontTextAsTheCompilerComposesIt) {
  Loaded bundle(GD_BUNDLE_US);
  ASSERT_NE(bundle.module, nullptr);
  BundleReporter reporter(bundle.module, sink_);
  // The second argument of format bounds that piece, terminator included. The percent sign in the
  // file name tests that the joined text is not formatted again later.
  std::string text = reporter.format(1350, 1044, "helvR12%.bdf") + reporter.format(2873, 522) +
                     reporter.format(1351, 261, 5);
  EXPECT_EQ(text,
            "The font file helvR12%.bdf could not be compiled. The SIZE line is missing. Reading "
            "stopped at line 5.");
  reporter.warningText(text);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], text);  // shown as it stands, never used as a format
}

TEST_F(ReporterTest, WarningUnownedTagsWithTheSixteenBitId) {
  Loaded bundle(GD_BUNDLE_US);
  ASSERT_NE(bundle.module, nullptr);
  BundleReporter reporter(bundle.module, sink_);
  reporter.warningUnowned(118, "Could not write to font file");
  // 0x10000 + 118 is 65654; its low sixteen bits are 118, so the tag reads QZ118 both times.
  reporter.warningUnowned(0x10000u + 118, "100% full");
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_EQ(shown_[0],
            "Could not write to font file. The disk may be full or write-protected. (QZ118)");
  EXPECT_EQ(shown_[1], "100% full. The disk may be full or write-protected. (QZ118)");
}

TEST_F(ReporterTest, UnusableAndMissingFormatsFallBack) {
  Loaded bundle(GD_BUNDLE_TEST);
  ASSERT_NE(bundle.module, nullptr);
  BundleReporter reporter(bundle.module, sink_);
  // The test bundle's 1351 takes a text, the program passes a number: refused at run time.
  EXPECT_EQ(reporter.format(1351, 261, 7), "Missing message 1351.");
  EXPECT_EQ(reporter.format(10003, 261), "Missing internal message 10003.");
  // A bound of 12 leaves eleven characters, "Font x.pcf " with its trailing blank; a bound of 0
  // gives an empty text.
  EXPECT_EQ(reporter.format(1350, 12, "x.pcf"), "Font x.pcf ");
  EXPECT_EQ(reporter.format(1350, 0, "x.pcf"), "");
  BundleReporter none(nullptr, sink_);
  // With no module at all, the id in decimal is the whole text, and warningUnowned drops its
  // caller's text as well.
  EXPECT_EQ(none.format(1350, 261, "x.pcf"), "1350");
  none.warningUnowned(118, "t");
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], "118");
}

TEST(BundleName, FromSuffix) {
  EXPECT_EQ(resourceBundleName("us"), "qzresus.so");
}

}  // namespace
