// The language resources: load counts, the bundle the "Language" setting names (only letters
// make a suffix), the box of a missing bundle, the bundle's name and its replacement, and the
// installed layout.
#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "box_catcher.h"
#include "ctrl_env.h"
#include "local_resource.h"
#include "platform/dialog.h"
#include "platform/resource.h"
#include "qzctrl.h"

namespace {

namespace fs = std::filesystem;

using qztest::moduleFile;

// Drives the exported language-bundle calls against real bundle files copied into the test's
// program directory. Each test copies the bundles it needs, usually writes setting 2102,
// initialises, and then compares the loaded file, the reported suffix and number, the bundle's
// name and the boxes raised. The load count and the last detected language live in the library and
// not in the fixture, so they carry over between calls. That is why the state is reset around each
// test, and why terminations have to balance initialisations before a test can expect another
// first load.
class LanguageResources : public qztest::CtrlEnv {
 protected:
  // The reset drops a bundle or count that an earlier test in the same process left behind. The
  // catcher is held in an optional so that it exists only between SetUp and TearDown, not for the
  // whole life of the fixture object.
  void SetUp() override {
    CtrlEnv::SetUp();
    qz::localResourceReset();
    initStore();
    boxes_.emplace();
  }
  // The bundle state goes before the base class takes down the environment in which the bundle
  // files were installed.
  void TearDown() override {
    boxes_.reset();
    qz::localResourceReset();
    CtrlEnv::TearDown();
  }
  // Copies a bundle into the program directory under `name` (a path below it).
  void install(const char* bundle, const std::string& name) {
    // The name is appended as plain text, so progDir_ has to end in a slash.
    fs::path target = progDir_ + name;
    fs::create_directories(target.parent_path());
    fs::copy_file(bundle, target, fs::copy_options::overwrite_existing);
  }
  void installBoth() {
    install(GD_BUNDLE_US, "qzresus.so");
    install(GD_BUNDLE_DEU, "qzresdeu.so");
  }
  // The file of the loaded bundle, relative to the program directory ("" when none is loaded).
  std::string loaded() const {
    HINSTANCE bundle = localResourceGetInstance();
    if (bundle == nullptr) return "";
    // The program directory is resolved first because the module's path is a resolved one; a
    // symbolic link in between would otherwise turn the result into a chain of parent steps.
    return fs::relative(moduleFile(bundle), fs::canonical(progDir_)).string();
  }
  static std::string language(int* number) {
    // The preset text makes a call that writes nothing show up as "unset" instead of passing by
    // chance.
    char suffix[261] = "unset";
    *number = localResourceGetLanguage(suffix);
    return suffix;
  }
  static std::string name() {
    char buffer[261] = "unset";
    localResourceGetName(buffer);
    return buffer;
  }
  const std::vector<qztest::CaughtBox>& boxes() const { return boxes_->boxes(); }

  std::optional<qztest::BoxCatcher> boxes_;
};

TEST_F(LanguageResources, LoadCountsPairInitialisationsWithTerminations) {
  installBoth();
  // The state after a row follows from inits minus terms: 3 and 2 leave 1, still loaded, while 1
  // and 4 must stop at 0. The row with surplus terminations stands last because no reset follows
  // it, so the closing pair below runs on the very count it left.
  const struct {
    int inits;
    int terms;
    bool loadedAfter;
  } rows[] = {{1, 0, true},  {1, 1, false}, {2, 1, true},
              {2, 2, false}, {3, 2, true},  {1, 4, false}};
  for (const auto& r : rows) {
    qz::localResourceReset();
    HINSTANCE first = nullptr;
    for (int i = 0; i < r.inits; ++i) {
      ASSERT_EQ(localResourceInit(program()), 1);
      if (i == 0) first = localResourceGetInstance();
      EXPECT_EQ(localResourceGetInstance(), first) << "a later call only counts";
    }
    for (int i = 0; i < r.terms; ++i) localResourceTerm();
    EXPECT_EQ(localResourceGetInstance() != nullptr, r.loadedAfter) << r.inits << " " << r.terms;
  }
  // Terminations beyond the count leave it at 0: one more pair loads and unloads again.
  ASSERT_EQ(localResourceInit(program()), 1);
  localResourceTerm();
  EXPECT_EQ(localResourceGetInstance(), nullptr);
  EXPECT_TRUE(boxes().empty());
}

// The count runs 0 after the failure, 1 after the first success, 2 after the second call, then 1
// and 0. Had the failure been counted, the bundle would still be loaded after the second
// termination.
TEST_F(LanguageResources, BothInitialisationsShareTheCountAndAFailureIsNotCounted) {
  EXPECT_EQ(localResourceInit(program()), 0) << "no bundle at all";
  ASSERT_EQ(boxes().size(), 1u);
  installBoth();
  ASSERT_EQ(localResourceInit(program()), 1);
  // The path does not exist, yet the answer is 1 and no box appears, because a loaded bundle keeps
  // the path from being tried.
  EXPECT_EQ(localResourceInitForZephra(program(), "missing.so"), 1) << "loaded: only counts";
  localResourceTerm();
  EXPECT_NE(localResourceGetInstance(), nullptr);
  localResourceTerm();
  EXPECT_EQ(localResourceGetInstance(), nullptr) << "the failed call was not counted";
  EXPECT_EQ(boxes().size(), 1u);
}

// Each setting with the English and German bundles beside the program, and German under the
// name the setting would make of itself if it could shape the path (the trap).
TEST_F(LanguageResources, TheSettingNamesTheBundleOnlyWhenItIsLetters) {
  // The "before" columns hold what the setting alone gives, the last three what the load made of
  // it. "fra" is first reported as 4 and "fra", but no qzresfra.so exists, so the load falls back
  // to qzresus.so and reports 2 and "us". "deuTsch" looks for a lower-case file name while its
  // suffix keeps the given case. Seven letters pass, the nine of "deutschen" do not.
  const struct {
    const char* setting;
    const char* trap;  // file below the program directory holding the German bundle, or null
    int numberBefore;
    const char* suffixBefore;
    const char* file;
    int number;
    const char* suffix;
  } rows[] = {
      {"enu", nullptr, 2, "us", "qzresus.so", 2, "us"},
      {"ENG", nullptr, 2, "us", "qzresus.so", 2, "us"},
      {"DEU", nullptr, 5, "DEU", "qzresdeu.so", 5, "DEU"},
      {"deu", nullptr, 5, "deu", "qzresdeu.so", 5, "deu"},
      {"jpn", nullptr, 29, "jp", "qzresus.so", 2, "us"},
      {"fra", nullptr, 4, "fra", "qzresus.so", 2, "us"},
      {"xyz", "qzresxyz.so", 2, "xyz", "qzresxyz.so", 2, "xyz"},
      {"deuTsch", "qzresdeutsch.so", 2, "deuTsch", "qzresdeutsch.so", 2, "deuTsch"},
      {"../x", "qzres../x.so", 2, "us", "qzresus.so", 2, "us"},
      {"a/b", "qzresa/b.so", 2, "us", "qzresus.so", 2, "us"},
      {"a\\b", nullptr, 2, "us", "qzresus.so", 2, "us"},
      {" deu", "qzres deu.so", 2, "us", "qzresus.so", 2, "us"},
      {"ab12", "qzresab12.so", 2, "us", "qzresus.so", 2, "us"},
      {"deutschen", "qzresdeutschen.so", 2, "us", "qzresus.so", 2, "us"},
      {"", "qzres.so", 2, "us", "qzresus.so", 2, "us"},
  };
  installBoth();
  for (const auto& r : rows) {
    // Without the reset a row would report the language of the row before it instead of detecting
    // its own.
    qz::localResourceReset();
    // The trap holds the German bundle under the row's own name. For refused settings, loading it
    // would change the file that loaded() reports; for "xyz" and "deuTsch" it is the file that has
    // to be found.
    if (r.trap != nullptr) install(GD_BUNDLE_DEU, r.trap);
    ASSERT_EQ(registrySetString(2102, r.setting), 1);
    int number = -1;
    EXPECT_EQ(language(&number), r.suffixBefore) << r.setting;
    EXPECT_EQ(number, r.numberBefore) << r.setting;
    ASSERT_EQ(localResourceInit(program()), 1) << r.setting;
    EXPECT_EQ(loaded(), r.file) << r.setting;
    EXPECT_EQ(language(&number), r.suffix) << r.setting;
    EXPECT_EQ(number, r.number) << r.setting;
    localResourceTerm();
    // Removed so that it cannot satisfy the lookup of a later row.
    if (r.trap != nullptr) fs::remove(progDir_ + r.trap);
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_F(LanguageResources, ALaterLanguageChangeWaitsForTheNextFirstLoad) {
  installBoth();
  ASSERT_EQ(registrySetString(2102, "deu"), 1);
  ASSERT_EQ(localResourceInit(program()), 1);
  ASSERT_EQ(registrySetString(2102, "enu"), 1);
  // Raises the count to 2 without reading the changed setting.
  ASSERT_EQ(localResourceInit(program()), 1);
  int number = 0;
  EXPECT_EQ(language(&number), "deu") << "the loaded bundle's language";
  EXPECT_EQ(loaded(), "qzresdeu.so");
  // Two terminations are needed to reach 0; after one alone, the next initialisation would only
  // count again and keep the German bundle.
  localResourceTerm();
  localResourceTerm();
  ASSERT_EQ(localResourceInit(program()), 1);
  EXPECT_EQ(loaded(), "qzresus.so");
}

TEST_F(LanguageResources, AMissingBundleShowsOneBoxNamingItsPath) {
  const std::string programFile = moduleFile(program());
  ASSERT_FALSE(programFile.empty());
  ASSERT_EQ(registrySetString(2102, "deu"), 1);
  // Neither the German bundle nor the English fallback exists here, and the single box names the
  // fallback, qzresus.so.
  EXPECT_EQ(localResourceInit(program()), 0);
  // A bundle of the right file name in another directory must not be picked up for
  // "sub/qzresus.so" below.
  install(GD_BUNDLE_US, "other/qzresus.so");
  fs::create_directories(progDir_ + "sub");
  // A file that exists but cannot be loaded as a module gets the same box as one that is absent.
  qztest::writeFile(progDir_ + "sub/text.so", "not a module");
  EXPECT_EQ(localResourceInitForZephra(program(), (progDir_ + "none.so").c_str()), 0);
  EXPECT_EQ(localResourceInitForZephra(program(), "sub/qzresus.so"), 0);
  EXPECT_EQ(localResourceInitForZephra(program(), "sub/text.so"), 0);
  const std::string paths[] = {progDir_ + "qzresus.so", progDir_ + "none.so",
                               progDir_ + "sub/qzresus.so", progDir_ + "sub/text.so"};
  ASSERT_EQ(boxes().size(), std::size(paths));
  for (size_t i = 0; i < std::size(paths); ++i) {
    EXPECT_EQ(boxes()[i].text, "Error: NOT FOUND " + paths[i]);
    EXPECT_EQ(boxes()[i].caption, programFile);
    EXPECT_EQ(boxes()[i].style & MB_ICONMASK, static_cast<unsigned>(MB_ICONERROR));
  }
  EXPECT_EQ(localResourceGetInstance(), nullptr);
  EXPECT_EQ(name(), "");
}

TEST_F(LanguageResources, ZephraLoadsTheGivenPathAndKeepsTheLanguage) {
  installBoth();
  install(GD_BUNDLE_DEU, "other/bundle.so");
  ASSERT_EQ(registrySetString(2102, "deu"), 1);
  ASSERT_EQ(localResourceInitForZephra(program(), "other/bundle.so"), 1) << "in the bundle dir";
  EXPECT_EQ(loaded(), "other/bundle.so");
  int number = 0;
  EXPECT_EQ(language(&number), "us") << "no detection: as before any";
  EXPECT_EQ(number, 2);
  EXPECT_EQ(name(), "qzres");
  localResourceTerm();
  // This pair is here for its side effect: it detects "deu", and the result outlives the unload.
  ASSERT_EQ(localResourceInit(program()), 1);
  localResourceTerm();
  // A detection during the next load would now report "fra" or the English fallback, so "deu"
  // below proves that none took place.
  ASSERT_EQ(registrySetString(2102, "fra"), 1);
  ASSERT_EQ(localResourceInitForZephra(program(), (progDir_ + "qzresus.so").c_str()), 1);
  EXPECT_EQ(loaded(), "qzresus.so");
  EXPECT_EQ(language(&number), "deu") << "left as the last detection made it";
  EXPECT_EQ(number, 5);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(LanguageResources, TheNameAndItsReplacement) {
  // Two bytes more than the 261 a caller has to provide, so that a write past the end can be seen.
  char buffer[263];
  EXPECT_EQ(localResourceGetName(nullptr), nullptr);
  std::memset(buffer, 'x', sizeof buffer);
  // The result points at the terminating zero: the buffer itself for an empty name, buffer + 5 for
  // "qzres".
  EXPECT_EQ(localResourceGetName(buffer), buffer);
  EXPECT_STREQ(buffer, "") << "empty before any load";
  EXPECT_EQ(localResourceSetName("qzresdeu.so"), 0) << "nothing loaded to replace";

  installBoth();
  ASSERT_EQ(localResourceInit(program()), 1);
  EXPECT_EQ(localResourceGetName(buffer), buffer + 5);
  EXPECT_STREQ(buffer, "qzres");
  HINSTANCE english = localResourceGetInstance();

  // A failed replacement must leave both the loaded bundle and its name as they were.
  EXPECT_EQ(localResourceSetName("missing.so"), 0);
  EXPECT_EQ(localResourceSetName(nullptr), 0);
  EXPECT_EQ(localResourceGetInstance(), english);
  EXPECT_EQ(name(), "qzres");

  ASSERT_EQ(localResourceSetName("qzresdeu.so"), 1) << "relative: in the bundle directory";
  EXPECT_EQ(loaded(), "qzresdeu.so");
  EXPECT_EQ(name(), "qzresdeu.so");
  EXPECT_TRUE(resourceFindString(english, 16000, nullptr, nullptr)) << "the one before stays";

  // A path of 260 characters fills the 261 of a caller's buffer; one more is refused.
  const std::string base = "qzresdeu.so";
  // 260 - 11 - 1 gives 248 letters; with the slash and the 11 characters of the base name the path
  // is exactly 260 long.
  std::string dir(260 - base.size() - 1, 'd');
  install(GD_BUNDLE_DEU, dir + "/" + base);
  const std::string longest = dir + "/" + base;
  ASSERT_EQ(longest.size(), 260u);
  ASSERT_EQ(localResourceSetName(longest.c_str()), 1);
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(localResourceGetName(buffer), buffer + 260);
  EXPECT_EQ(std::string(buffer), longest);
  EXPECT_EQ(buffer[261], 'x');
  // The extra letter makes 261 characters. The file does exist, so the refusal comes from the
  // length alone.
  install(GD_BUNDLE_DEU, dir + "/q" + base);
  EXPECT_EQ(localResourceSetName((dir + "/q" + base).c_str()), 0);
  EXPECT_EQ(name(), longest);

  const std::string absolute = progDir_ + "qzresus.so";
  ASSERT_EQ(localResourceSetName(absolute.c_str()), 1);
  EXPECT_EQ(name(), absolute);
  EXPECT_EQ(loaded(), "qzresus.so");
  // One termination is enough, since the replacements swapped the bundle without adding to the
  // count.
  localResourceTerm();
  EXPECT_EQ(localResourceGetInstance(), nullptr);
  EXPECT_EQ(name(), "");
}

TEST_F(LanguageResources, AnInstalledProgramFindsTheBundlesInItsLibraryDirectory) {
  const std::string prefix = root_ + "prefix/";
  fs::create_directories(prefix + "bin");
  fs::create_directories(prefix + "lib/glyphdesk");
  fs::copy_file(QZ_TEST_MODULE, prefix + "bin/program.so");
  fs::copy_file(GD_BUNDLE_US, prefix + "lib/glyphdesk/qzresus.so");
  installBoth();  // beside the other program only
  // Opened from its copy so that the module's own path lies in prefix/bin, from which the library
  // directory is derived.
  void* installed = ::dlopen((prefix + "bin/program.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(installed, nullptr) << ::dlerror();
  ASSERT_EQ(localResourceInit(reinterpret_cast<HINSTANCE>(installed)), 1);
  EXPECT_EQ(moduleFile(localResourceGetInstance()),
            fs::canonical(prefix + "lib/glyphdesk/qzresus.so").string());
  localResourceTerm();
  ::dlclose(installed);
  EXPECT_EQ(qz::languageBundleDirectory(program()), progDir_) << "not installed: beside it";
}

}  // namespace
