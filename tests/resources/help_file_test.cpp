// The help file beside the programs: an anchor ctx-<number> for every context number a program
// asks the help viewer for, and links that lead somewhere.
//
// The numbers come from the declared ids (resources/dialog_ids.txt): context help passes a
// dialog's control ids, and every dialog and main-window command has a topic. Beyond them: the
// contents, and the controls made at run time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/resource.h"
#include "tools/rc/resource_ids.h"

namespace {

namespace fs = std::filesystem;

// Context numbers that no template declares.
const unsigned kContents = 1009;  // the help command's topic
const unsigned kToolbar = 6326;   // the main window's toolbar, created at start-up
const unsigned kLabels = 0xFFFF;  // labels without an id of their own
const unsigned kBoxButtons[] = {32700, 32701, 32702, 32703, 32704, 32705,
                                32706, 32707, 32708, 32709, 32710, 32711};  // message box buttons

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<unsigned> requiredContexts() {
  std::string path = GD_RESOURCE_DIR "/dialog_ids.txt";
  ResourceDeclarations declarations;
  ScriptError error;
  EXPECT_TRUE(idDeclarationsParse(readText(path), path, declarations, error))
      << scriptErrorText(error);
  std::set<unsigned> numbers = {kContents, kToolbar, kLabels};
  numbers.insert(std::begin(kBoxButtons), std::end(kBoxButtons));
  for (const DeclaredResource& r : declarations.resources) {
    if (r.kind == resourceKindDialog) {
      numbers.insert(r.id);
      for (const DeclaredControl& c : r.controls) numbers.insert(c.id);
    } else if (r.kind == resourceKindMenu) {
      numbers.insert(r.numbers.begin(), r.numbers.end());
    }
  }
  return numbers;
}

// Every id="..." of the file with how often it occurs.
std::map<std::string, int> idsOf(const std::string& html) {
  std::map<std::string, int> ids;
  static const std::regex id(R"re(\bid="([^"]*)")re");
  for (std::sregex_iterator it(html.begin(), html.end(), id), end; it != end; ++it)
    ++ids[(*it)[1].str()];
  return ids;
}

class HelpFile : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::is_regular_file(path_)) << path_ << " is not beside the programs";
    html_ = readText(path_);
  }
  // Where the programs are (the bundles lie beside them), help/ and the English file's name.
  const fs::path path_ = fs::path(GD_BUNDLE_US).parent_path() / "help" / "qzus.html";
  std::string html_;
};

TEST_F(HelpFile, AnchorsEveryContextNumberOnce) {
  std::set<unsigned> required = requiredContexts();
  EXPECT_GT(required.size(), 60u);
  std::map<std::string, int> ids = idsOf(html_);
  for (unsigned number : required) {
    std::string anchor = "ctx-" + std::to_string(number);
    EXPECT_EQ(ids[anchor], 1) << anchor;
  }
  for (const auto& [anchor, count] : ids) {
    EXPECT_EQ(count, 1) << anchor << " is not unique";
    if (anchor.starts_with("ctx-")) {
      EXPECT_EQ(required.count(static_cast<unsigned>(std::stoul(anchor.substr(4)))), 1u)
          << anchor << ": no program asks for it";
    }
  }
}

TEST_F(HelpFile, LinksLeadToAnchorsOfTheFile) {
  std::map<std::string, int> ids = idsOf(html_);
  static const std::regex link(R"re(href="#([^"]*)")re");
  int links = 0;
  for (std::sregex_iterator it(html_.begin(), html_.end(), link), end; it != end; ++it, ++links)
    EXPECT_EQ(ids.count((*it)[1].str()), 1u) << "#" << (*it)[1].str();
  EXPECT_GT(links, 30);
}

TEST_F(HelpFile, IsTheSourceAsWritten) {
  EXPECT_EQ(html_, readText(GD_RESOURCE_DIR "/help/qzus.html")) << "the build copies it as it is";
  EXPECT_NE(html_.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(html_.find("</html>"), std::string::npos);
}

}  // namespace
