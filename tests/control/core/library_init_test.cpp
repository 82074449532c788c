// The one-call initialisation: the use count and the registration flag through nested calls,
// every component brought up and down on every call, a missing language library still counted,
// the reset, and the reduced pair that leaves the other components alone.
#include <filesystem>
#include <optional>

#include "box_catcher.h"
#include "ctrl_env.h"
#include "dialog_registry.h"
#include "frame_state.h"
#include "local_resource.h"
#include "platform/window.h"
#include "qzctrl.h"
#include "qzctrl_ui.h"

namespace {

namespace fs = std::filesystem;

class LibraryInit : public qztest::CtrlEnv {
 protected:
  void SetUp() override {
    CtrlEnv::SetUp();
    qz::localResourceReset();
    qz::dlg::dialogControlForget();
    qz::frameState() = {};
    boxes_.emplace();
  }
  void TearDown() override {
    while (qz::frameState().useCount > 0) qzCtrlTerm(program());
    boxes_.reset();
    qz::localResourceReset();
    qz::dlg::dialogControlForget();
    CtrlEnv::TearDown();
  }
  void installEnglish() {
    fs::copy_file(GD_BUNDLE_US, progDir_ + "qzresus.so", fs::copy_options::overwrite_existing);
  }
  static int dialogControlUses() { return qz::dlg::dialogControl().totalCount; }
  bool fieldListClass() const {
    WNDCLASSA wc{};
    return GetClassInfoA(program(), "QzFieldList", &wc) != FALSE;
  }

  const std::vector<qztest::CaughtBox>& boxes() const { return boxes_->boxes(); }

  std::optional<qztest::BoxCatcher> boxes_;
};

TEST_F(LibraryInit, NestedCallsCountUsesAndEveryCallReachesEveryComponent) {
  installEnglish();
  struct Step {
    bool init;    // qzCtrlInit, else qzCtrlTerm
    int answer;   // what the call answers
    int uses;     // the use count after it
    bool loaded;  // the language library after it
    int dialogs;  // the dialog control's count of initialisations after it
  };
  const Step steps[] = {
      {true, 1, 1, true, 1},    // first use: the flag is set
      {true, 1, 2, true, 2},    // nested: every component counts up once more
      {false, 1, 1, true, 1},   // one use left
      {false, 1, 0, false, 0},  // the last use ended
      {false, 0, 0, false, 0},  // none in effect: every component is still asked to end
  };
  for (const Step& s : steps) {
    int answer = s.init ? qzCtrlInit(program()) : qzCtrlTerm(program());
    EXPECT_EQ(answer, s.answer) << (s.init ? "init" : "term") << " to " << s.uses;
    EXPECT_EQ(qz::frameState().useCount, s.uses);
    EXPECT_EQ(qz::frameRegistered(), s.uses > 0);
    EXPECT_EQ(localResourceGetInstance() != nullptr, s.loaded);
    EXPECT_EQ(dialogControlUses(), s.dialogs);
  }
  EXPECT_FALSE(fieldListClass());
}

TEST_F(LibraryInit, FieldListClassLivesWhileInitialised) {
  installEnglish();
  ASSERT_EQ(qzCtrlInit(program()), 1);
  EXPECT_TRUE(fieldListClass());
  qzCtrlTerm(program());
  EXPECT_FALSE(fieldListClass());
}

TEST_F(LibraryInit, MissingLanguageLibraryAnswersZeroButCountsTheUse) {
  EXPECT_EQ(qzCtrlInit(program()), 0);
  EXPECT_EQ(boxes().size(), 1u);  // the missing library's box
  EXPECT_EQ(qz::frameState().useCount, 1);
  EXPECT_TRUE(qz::frameRegistered());
  EXPECT_EQ(dialogControlUses(), 1);
  EXPECT_TRUE(fieldListClass());
  EXPECT_EQ(qzCtrlTerm(program()), 1);
  EXPECT_FALSE(qz::frameRegistered());
}

TEST_F(LibraryInit, ResetAnswersTheDialogControlsReset) {
  installEnglish();
  ASSERT_EQ(qzCtrlInit(program()), 1);
  EXPECT_EQ(qzCtrlReset(), 0);  // no focus timer was pending
  EXPECT_EQ(qz::frameState().useCount, 1);
  EXPECT_EQ(dialogControlUses(), 1);
}

TEST_F(LibraryInit, ReducedPairLeavesTheOtherComponentsAlone) {
  installEnglish();
  EXPECT_NE(qzCtrlInitForZephra(program(), "qzresus.so", nullptr, ""), 0);
  EXPECT_TRUE(qz::frameRegistered());
  EXPECT_NE(localResourceGetInstance(), nullptr);
  EXPECT_EQ(dialogControlUses(), 1);
  EXPECT_FALSE(fieldListClass());
  EXPECT_EQ(qzCtrlTermForZephra(program()), 1);
  EXPECT_EQ(localResourceGetInstance(), nullptr);
  EXPECT_EQ(dialogControlUses(), 0);
  EXPECT_EQ(qzCtrlTermForZephra(program()), 0);
}

}  // namespace
