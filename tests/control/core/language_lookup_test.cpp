// Lookups in the loaded language bundle by id: an empty string told apart from a missing one,
// the cut to the caller's size, dialog templates and menus, and nothing without a bundle.
#include "language_lookup.h"

#include <cstring>
#include <string>

#include "ctrl_env.h"
#include "local_resource.h"
#include "qzctrl.h"

namespace {

// The loaded bundle is state outside the fixture. It is reset before and after each test, because
// a bundle left by one test would answer the lookups that another expects to fail.
class LanguageLookup : public qztest::CtrlEnv {
 protected:
  void SetUp() override {
    CtrlEnv::SetUp();
    qz::localResourceReset();
  }
  void TearDown() override {
    qz::localResourceReset();
    CtrlEnv::TearDown();
  }
};

TEST_F(LanguageLookup, AnEmptyStringIsFoundAMissingOneIsNot) {
  ASSERT_EQ(localResourceInitForZephra(program(), GD_BUNDLE_LOOKUP), 1);
  // The size includes the terminator: "text" fits whole in 5, becomes "te" with result 2 in 3, and
  // is empty in 1. A result of 0 therefore means found but empty, or cut to nothing; a missing id
  // has its own result.
  const struct {
    unsigned id;
    int size;
    int result;
    const char* text;
  } rows[] = {
      {1, 261, 0, ""},
      {2, 261, 4, "text"},
      {2, 5, 4, "text"},
      {2, 3, 2, "te"},
      {2, 1, 0, ""},
      {3, 261, qz::kStringMissing, ""},
      {0, 261, qz::kStringMissing, ""},
      {65535, 261, qz::kStringMissing, ""},
  };
  for (const auto& r : rows) {
    // One byte more than the largest size, so that buffer[r.size] can still be read when the size
    // is 261.
    char buffer[262];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(qz::languageString(r.id, buffer, r.size), r.result) << r.id << " " << r.size;
    EXPECT_STREQ(buffer, r.text) << r.id << " " << r.size;
    EXPECT_EQ(buffer[r.size], 'x') << "nothing written beyond the size";
  }
  // Without a buffer only the answer tells.
  EXPECT_EQ(qz::languageString(1, nullptr, 261), 0);
  EXPECT_EQ(qz::languageString(3, nullptr, 261), qz::kStringMissing);
  char untouched[4] = "abc";
  // With size 0 there is no room even for a terminator, so the buffer must stay as it is.
  EXPECT_EQ(qz::languageString(2, untouched, 0), 0);
  EXPECT_STREQ(untouched, "abc");
}

TEST_F(LanguageLookup, DialogsAndMenusOfTheBundle) {
  ASSERT_EQ(localResourceInitForZephra(program(), GD_BUNDLE_US), 1);
  DialogTemplateView about{};
  ASSERT_TRUE(qz::languageDialog(11500, about));
  EXPECT_FALSE(about.controls.empty());
  DialogTemplateView none{};
  EXPECT_FALSE(qz::languageDialog(11501, none));
  HMENU menu = qz::languageMenu(6325);
  ASSERT_NE(menu, nullptr);
  EXPECT_GT(GetMenuItemCount(menu), 0);
  // The caller owns the menu it was given and has to destroy it.
  DestroyMenu(menu);
  EXPECT_EQ(qz::languageMenu(6326), nullptr);
  char text[261];
  EXPECT_GT(qz::languageString(16000, text, sizeof text), 0);
}

TEST_F(LanguageLookup, NothingIsFoundWithoutABundle) {
  // Filled beforehand to show that a failed lookup clears the buffer.
  char text[261] = "x";
  EXPECT_EQ(qz::languageString(16000, text, sizeof text), qz::kStringMissing);
  EXPECT_STREQ(text, "");
  DialogTemplateView about{};
  EXPECT_FALSE(qz::languageDialog(11500, about));
  EXPECT_EQ(qz::languageMenu(6325), nullptr);
  // Loads and unloads a bundle known to hold 16000, so the failure below comes from the unloading.
  ASSERT_EQ(localResourceInitForZephra(program(), GD_BUNDLE_US), 1);
  localResourceTerm();
  EXPECT_EQ(qz::languageString(16000, text, sizeof text), qz::kStringMissing) << "unloaded";
}

}  // namespace
