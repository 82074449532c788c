// The module version check: a module's file version against the required one, the box of an
// older module, and no answer but 0 without a version record or an initialisation in effect.
#include "version_check.h"

#include <climits>
#include <filesystem>
#include <optional>
#include <string>

#include "box_catcher.h"
#include "ctrl_env.h"
#include "frame_state.h"
#include "platform/dialog.h"
#include "platform/module.h"
#include "platform/resource.h"

namespace {

using qztest::moduleFile;

// Compares the file version recorded in real loaded modules with a required major and minor
// number, and catches the box shown for a module that is too old. The fixture loads one module of
// version 4.1, one of 1.9 and one without a version record. The check answers only while the frame
// state's registered flag is set, so the tests set it by hand instead of running the whole
// initialisation. That flag is shared by the process and is cleared after each test.
class VersionCheck : public qztest::CtrlEnv {
 protected:
  void SetUp() override {
    CtrlEnv::SetUp();
    v41_ = LoadLibraryA(GD_MODULE_V41);
    v19_ = LoadLibraryA(GD_MODULE_V19);
    plain_ = LoadLibraryA(QZ_TEST_MODULE);
    ASSERT_NE(v41_, nullptr);
    ASSERT_NE(v19_, nullptr);
    ASSERT_NE(plain_, nullptr);
    boxes_.emplace();
  }
  void TearDown() override {
    boxes_.reset();
    // A flag left set would make the test for a missing initialisation depend on the order in
    // which the tests run.
    qz::frameState() = qz::FrameState{};
    FreeLibrary(v41_);
    FreeLibrary(v19_);
    FreeLibrary(plain_);
    CtrlEnv::TearDown();
  }
  HMODULE v41_ = nullptr;
  HMODULE v19_ = nullptr;
  HMODULE plain_ = nullptr;
  std::optional<qztest::BoxCatcher> boxes_;
};

TEST_F(VersionCheck, TheFileVersionAgainstTheRequiredOne) {
  enum { kV41, kV19, kPlain };
  const HMODULE modules[] = {v41_, v19_, plain_};
  // The major number decides first, and the minor one counts only when the majors are equal. So
  // 1.9 satisfies 0.65535 but not 1.10, where the minors compare as the numbers 9 and 10, not as
  // decimals or text.
  const struct {
    int module;  // v41, v19 or plain
    WORD major;
    WORD minor;
    int result;
    const char* found;  // the version the box names, or null for no box
  } rows[] = {
      {kV41, 2, 0, 1, nullptr},   {kV41, 4, 1, 1, nullptr},
      {kV41, 4, 2, 0, "4.1"},     {kV41, 5, 0, 0, "4.1"},
      {kV19, 2, 0, 0, "1.9"},     {kV19, 1, 9, 1, nullptr},
      {kV19, 1, 10, 0, "1.9"},    {kV19, 0, 65535, 1, nullptr},
      {kPlain, 0, 0, 0, nullptr},  // no version record: too old, but no box
  };
  qz::frameState().registered = 1;
  for (const auto& r : rows) {
    // Each row has to see its own boxes only, as the count below expects exactly one.
    boxes_->clear();
    HMODULE module = modules[r.module];
    EXPECT_EQ(qz::checkModuleVersion(module, r.major, r.minor), r.result)
        << moduleFile(module) << " " << r.major << "." << r.minor;
    if (r.found == nullptr) {
      EXPECT_TRUE(boxes_->boxes().empty()) << moduleFile(module);
      continue;
    }
    ASSERT_EQ(boxes_->boxes().size(), 1u);
    const qztest::CaughtBox& box = boxes_->boxes()[0];
    EXPECT_EQ(box.text, "Error: " + moduleFile(module) + "\n\nFound: Ver. " + r.found +
                            "\nRequired: Ver. " + std::to_string(r.major) + "." +
                            std::to_string(r.minor) + " +");
    EXPECT_EQ(box.caption, "");
    EXPECT_EQ(box.style & MB_ICONMASK, static_cast<unsigned>(MB_ICONERROR));
  }
}

TEST_F(VersionCheck, WithoutAnInitialisationInEffectAlways0) {
  for (HMODULE module : {v41_, v19_, plain_}) {
    for (WORD major : {WORD{0}, WORD{2}, WORD{9}})
      EXPECT_EQ(qz::checkModuleVersion(module, major, 0), 0);
  }
  EXPECT_TRUE(boxes_->boxes().empty());
  // Shows that the zeros above came from the flag and not from the modules.
  qz::frameState().registered = 1;
  EXPECT_EQ(qz::checkModuleVersion(v41_, 2, 0), 1) << "the same check with the flag set";
}

TEST_F(VersionCheck, AModuleOfALongPathIsNamedWhole) {
  qz::frameState().registered = 1;
  // Each step adds 61 characters until the directory has at least 300. Many short parts are used
  // because file systems commonly limit a single name to 255 bytes.
  std::string dir = root_;
  while (dir.size() < 300) dir += std::string(60, 'd') + "/";
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(GD_MODULE_V19, dir + "qzver19.so");
  HMODULE deep = LoadLibraryA((dir + "qzver19.so").c_str());
  ASSERT_NE(deep, nullptr);
  // The version can be read through the long path, so the 0 that follows is a real comparison and
  // not a failed lookup.
  EXPECT_EQ(qz::checkModuleVersion(deep, 1, 9), 1);
  EXPECT_EQ(qz::checkModuleVersion(deep, 2, 0), 0);
  ASSERT_EQ(boxes_->boxes().size(), 1u);
  EXPECT_EQ(boxes_->boxes()[0].text,
            "Error: " + moduleFile(deep) + "\n\nFound: Ver. 1.9\nRequired: Ver. 2.0 +");
  EXPECT_GT(moduleFile(deep).size(), 300u);
  FreeLibrary(deep);
}

TEST_F(VersionCheck, AModuleThatIsNoLongerLoadedIsNotChecked) {
  qz::frameState().registered = 1;
  HMODULE gone = LoadLibraryA(GD_BUNDLE_LOOKUP);
  ASSERT_NE(gone, nullptr);
  FreeLibrary(gone);
  // The handle is stale by now. Version 0.0 is the lowest that can be asked for, so a version that
  // is too low cannot be the reason for the 0.
  EXPECT_EQ(qz::checkModuleVersion(gone, 0, 0), 0);
  EXPECT_TRUE(boxes_->boxes().empty());
}

}  // namespace
