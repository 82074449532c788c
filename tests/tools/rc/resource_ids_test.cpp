// Declarations of dialog, menu and picture ids, and the check of compiled resources against them.
#include "tools/rc/resource_ids.h"

#include <gtest/gtest.h>

#include <string>

#include "base/resource_directory.h"

namespace {

// Declaration text becomes ResourceDeclarations, a compiled script is wrapped by `scriptLookup`,
// and `idDeclarationsCheck` compares the two and returns a list of problems, each with file, line
// and message. An empty list means that they fit. Its last argument decides whether a declared
// resource that is absent as a whole counts as a problem. The helpers `parseOk` and `declare`
// report a failed parse but let the test go on.
ResourceScript parseOk(const std::string& source) {
  ResourceScript script;
  ScriptError error;
  EXPECT_TRUE(scriptParse(source, "t.rsc", script, error)) << scriptErrorText(error);
  return script;
}

// The name "ids.txt" passed here is the file that later problems are expected to name.
ResourceDeclarations declare(const std::string& text) {
  ResourceDeclarations declarations;
  ScriptError error;
  EXPECT_TRUE(idDeclarationsParse(text, "ids.txt", declarations, error)) << scriptErrorText(error);
  return declarations;
}

// One resource of each declarable kind, shared by the passing test and the table of mismatches.
// The two pictures of 2 by 1 lie side by side, so the bitmap is 4 by 1, and the icon has only its
// 16-pixel image.
const char kScript[] =
    "dialog 7050 { style WS_POPUP size 100 100\n"
    "  control button 7051 \"&Next\" at 0 0 size 10 10\n"
    "  control static 7054 at 0 20 size 10 10\n"
    "  control \"QzFieldList\" 7060 at 0 40 size 10 10 }\n"
    "menu 6325 { popup \"&File\" { item 15301 \"&Compile\" separator item 15307 \"E&xit\" } }\n"
    "bitmap 6078 { size 2 1 palette { \"a\" 0 } picture { \"aa\" } picture { \"aa\" } }\n"
    "icon 55 { palette { \"a\" 0 } image 16 {"
    " \"aaaaaaaaaaaaaaaa\" \"aaaaaaaaaaaaaaaa\" \"aaaaaaaaaaaaaaaa\" \"aaaaaaaaaaaaaaaa\""
    " \"aaaaaaaaaaaaaaaa\" \"aaaaaaaaaaaaaaaa\" \"aaaaaaaaaaaaaaaa\" \"aaaaaaaaaaaaaaaa\""
    " \"aaaaaaaaaaaaaaaa\" \"aaaaaaaaaaaaaaaa\" \"aaaaaaaaaaaaaaaa\" \"aaaaaaaaaaaaaaaa\""
    " \"aaaaaaaaaaaaaaaa\" \"aaaaaaaaaaaaaaaa\" \"aaaaaaaaaaaaaaaa\" \"aaaaaaaaaaaaaaaa\" } }\n";

TEST(IdDeclarations, MatchingResourcesPass) {
  ResourceScript script = parseOk(kScript);
  // "qzfieldlist" has to match the script's "QzFieldList", so class names are compared without
  // regard to case.
  ResourceDeclarations d = declare(
      "# what the programs load\n"
      "dialog 7050 { 7051 button 7054 static 7060 \"qzfieldlist\" }\n"
      "menu 6325 { 15301 15307 }\n"
      "bitmap 6078 { 4 1 }\n"
      "icon 55 { 16 }\n");
  ASSERT_EQ(d.resources.size(), 4u);
  EXPECT_EQ(d.resources[0].controls.size(), 3u);
  EXPECT_EQ(d.resources[0].controls[0].className, "Button");
  EXPECT_EQ(d.resources[1].line, 3);
  std::vector<ScriptError> problems = idDeclarationsCheck(d, scriptLookup(script), true);
  for (const ScriptError& problem : problems) ADD_FAILURE() << scriptErrorText(problem);
}

struct IdCase {
  const char* declaration;
  bool complete;
  const char* message;  // null: no problem expected
};

void PrintTo(const IdCase& c, std::ostream* os) {
  *os << c.declaration;
}

// Each row declares a single resource, and what else the script defines is no problem. Dialog
// 11500 comes twice, with completeness demanded and not: only the first is a problem. The other
// `false` rows show that a resource which does exist is still checked in full.
const IdCase kIdCases[] = {
    {"dialog 7050 { 7052 button }", false, "dialog 7050 lacks control 7052 (Button)"},
    {"dialog 7050 { 7054 listbox }", false,
     "control 7054 of dialog 7050 is a Static; it must be a ListBox"},
    {"menu 6325 { 15301 15303 }", false, "menu 6325 lacks command 15303"},
    {"bitmap 6078 { 2 1 }", false, "bitmap 6078 is 4 by 1 pixels; it must be 2 by 1"},
    {"icon 55 { 16 32 }", false, "icon 55 lacks its 32-pixel image"},
    {"dialog 11500 { 1 button }", true, "dialog 11500 is declared but no script defines it"},
    {"dialog 11500 { 1 button }", false, nullptr},
    {"menu 99 { 1 }", true, "menu 99 is declared but no script defines it"},
};

class IdCaseTable : public testing::TestWithParam<IdCase> {};

TEST_P(IdCaseTable, ProblemNamesResourceAndId) {
  const IdCase& c = GetParam();
  ResourceScript script = parseOk(kScript);
  ResourceDeclarations d = declare(std::string("\n") + c.declaration);
  std::vector<ScriptError> problems = idDeclarationsCheck(d, scriptLookup(script), c.complete);
  if (c.message == nullptr) {
    EXPECT_TRUE(problems.empty());
    return;
  }
  // One defect must give one problem; the assertion also guards the index below.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].file, "ids.txt");
  EXPECT_EQ(problems[0].line, 2);
  EXPECT_EQ(problems[0].message, c.message);
}

INSTANTIATE_TEST_SUITE_P(Cases, IdCaseTable, testing::ValuesIn(kIdCases));

TEST(IdDeclarations, RejectsMalformedFiles) {
  // Among these are a control without a class, an unsupported class or kind, id 0, a bitmap
  // without its height, a missing brace, a word in place of an id and a dialog declared twice.
  const char* bad[] = {
      "dialog 1 { 5 }",        "dialog 1 { 5 edit }", "strings 1 { }",
      "menu 0 { 1 }",          "bitmap 1 { 20 }",     "menu 1 { 1",
      "dialog 1 { x button }", "icon 1 { \"a\" }",    "dialog 1 { 5 button }\ndialog 1 { }"};
  for (const char* text : bad) {
    ResourceDeclarations declarations;
    ScriptError error;
    EXPECT_FALSE(idDeclarationsParse(text, "ids.txt", declarations, error)) << text;
    // Even a refused file must point to a line, and lines count from 1.
    EXPECT_GT(error.line, 0) << text;
  }
}

}  // namespace
