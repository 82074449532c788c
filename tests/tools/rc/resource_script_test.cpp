// Resource scripts, declaration files and the check of strings against the declarations.
#include "tools/rc/resource_script.h"

#include <gtest/gtest.h>

#include <string>

#include "base/resource_directory.h"
#include "tools/rc/bundle_writer.h"
#include "tools/rc/message_args.h"

namespace {

// Feeds small scripts and declaration texts, written inline as C++ strings, through the parsers,
// the checker and the bundle writer, and compares the parsed items, messages and generated source.
// The helpers parseOk, declare and check fix the file names at t.rsc and args.txt, which the tests
// then expect inside messages. Each helper records a parse failure without stopping the test and
// still returns its result by value, so tests share no state.
ResourceScript parseOk(const std::string& source) {
  ResourceScript script;
  ScriptError error;
  EXPECT_TRUE(scriptParse(source, "t.rsc", script, error)) << scriptErrorText(error);
  return script;
}

TEST(ResourceScript, StringsJoinedEscapedAndConverted) {
  ResourceScript script = parseOk(
      "# comment\n"
      "strings {\n"
      "  100 \"Glyph\"  # trailing comment\n"
      "      \"desk\"\n"
      "  0x65 \"tab\\there \\\"quoted\\\" back\\\\slash\\nline \\x41\"\n"
      "  7 \"caf\xC3\xA9\"\n"
      "  8 \"\"\n"
      "}\n");
  // Five quoted literals make four items, because literals that follow one id are joined even
  // across a line break and a comment.
  ASSERT_EQ(script.items.size(), 4u);
  EXPECT_EQ(script.items[0].id, 100u);
  EXPECT_EQ(script.items[0].kind, resourceKindString);
  EXPECT_EQ(script.items[0].data, "Glyphdesk");
  EXPECT_EQ(script.items[0].line, 3);
  EXPECT_EQ(script.items[1].id, 0x65u);
  EXPECT_EQ(script.items[1].data, "tab\there \"quoted\" back\\slash\nline A");
  EXPECT_EQ(script.items[2].data, "caf\xE9");  // UTF-8 in the script, 8-bit in the bundle
  EXPECT_EQ(script.items[3].data, "");
}

// One script that must fail, with the line the error has to name and a fragment of its message, so
// the rest of the wording may change.
struct BadScript {
  const char* source;
  int line;
  const char* message;
};

// The line shows where each error is anchored: an unclosed string is reported where it opens (2),
// a missing text at the token found in its place (the brace on 3), and an unclosed block at the
// end of the input (3). The ids 65536 and 99999999999 fail differently, the first as out of range
// and the second as too large a number.
const BadScript kBadScripts[] = {
    {"strings {\n 1 \"open\n}", 2, "not closed"},
    {"strings {\n 0 \"zero\"\n}", 2, "outside 1 to 65535"},
    {"strings {\n 65536 \"big\"\n}", 2, "outside 1 to 65535"},
    {"strings {\n 99999999999 \"x\"\n}", 2, "too large"},
    {"strings {\n 5\n}", 3, "expected the text of string 5"},
    {"strings {\n 5 \"a\"\n", 3, "not closed by '}'"},
    {"strings 5", 1, "expected '{'"},
    {"dialogs 6300 {}", 1, "unknown resource kind 'dialogs'"},
    {"\"text\"", 1, "expected a resource kind"},
    {"strings {\n 5 \"\x01\"\n}", 2, "control characters"},
    {"strings {\n 5 \"\\x00\"\n}", 2, "control characters"},
    {"strings {\n 5 \"\\q\"\n}", 2, "unknown escape"},
    {"strings {\n 5 \"\\x4\"\n}", 2, "two hexadecimal digits"},
    {"strings {\n 5 \"\xC3\"\n}", 2, "not valid UTF-8"},
    {"strings {\n 5 \"\xE2\x82\xAC\"\n}", 2, "U+20AC is outside"},
    {"strings {\n 5x \"a\"\n}", 2, "after a number"},
    {"strings {\n 5 \"a\" @\n}", 2, "unexpected character '@'"},
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of BadScript.
void PrintTo(const BadScript& c, std::ostream* os) {
  *os << c.message;
}

class BadScriptTable : public testing::TestWithParam<BadScript> {};

TEST_P(BadScriptTable, NamesFileLineAndReason) {
  const BadScript& c = GetParam();
  ResourceScript script;
  ScriptError error;
  // ASSERT rather than EXPECT, since the checks below read an error that only a failed parse has
  // to fill in.
  ASSERT_FALSE(scriptParse(c.source, "bad.rsc", script, error)) << c.source;
  EXPECT_EQ(error.file, "bad.rsc");
  EXPECT_EQ(error.line, c.line) << c.source;
  EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
}

INSTANTIATE_TEST_SUITE_P(Cases, BadScriptTable, testing::ValuesIn(kBadScripts));

MessageDeclarations declare(const std::string& text) {
  MessageDeclarations declarations;
  ScriptError error;
  EXPECT_TRUE(declarationsParse(text, "args.txt", declarations, error)) << scriptErrorText(error);
  return declarations;
}

TEST(Declarations, IdsRangesKindsAndLimits) {
  MessageDeclarations d = declare("# c\n1350 s\n\n1352 s s s  # three\n2850-2852\n16073 max=19\n");
  // A range includes both ends, so 2850-2852 gives three ids beside 1350, 1352 and 16073. The
  // count comes first because indexing byId with a missing id would add it.
  ASSERT_EQ(d.byId.size(), 6u);
  EXPECT_EQ(d.byId[1350].args, "s");
  EXPECT_EQ(d.byId[1352].args, "sss");
  EXPECT_EQ(d.byId[1352].line, 4);
  EXPECT_EQ(d.byId[2851].args, "");
  EXPECT_EQ(d.byId[16073].maxLength, 19u);
  // Without max= the limit is 260, also the highest accepted value: 261 is among the rejected
  // lines below.
  EXPECT_EQ(d.byId[1350].maxLength, 260u);
}

TEST(Declarations, RejectsMalformedLines) {
  const char* bad[] = {"1350 f\n",        "1 s\n1 d\n", "5-3\n",   "s\n",       "16073 max=0\n",
                       "16073 max=261\n", "0\n",        "70000\n", "1 max 19\n"};
  for (const char* text : bad) {
    MessageDeclarations declarations;
    ScriptError error;
    EXPECT_FALSE(declarationsParse(text, "args.txt", declarations, error)) << text;
    EXPECT_GT(error.line, 0) << text;
  }
}

std::vector<ScriptError> check(const std::string& source, bool complete = false) {
  MessageDeclarations d = declare("1350 s\n1351 d\n16073 max=6\n16074\n");
  return resourcesCheck(parseOk(source), d, complete);
}

TEST(ResourcesCheck, GoodStringsPass) {
  // A doubled percent sign is literal text and uses up no argument, so 1351 still matches its
  // single d.
  EXPECT_TRUE(
      check("strings { 1350 \"%s failed\" 1351 \"line %d, 100%%\" 16074 \"done\" }").empty());
}

TEST(ResourcesCheck, MismatchNamesFileIdAndConversion) {
  std::vector<ScriptError> problems = check("strings {\n 1350 \"x\"\n 1351 \"at %s\"\n}");
  // Only 1351 is reported: 1350 leaves out its declared %s, and a string may use fewer arguments
  // than declared.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].file, "t.rsc");
  EXPECT_EQ(problems[0].line, 3);
  std::string message = problems[0].message;
  EXPECT_NE(message.find("string 1351"), std::string::npos) << message;
  EXPECT_NE(message.find("\"%s\""), std::string::npos) << message;
  EXPECT_NE(message.find("args.txt line 2"), std::string::npos) << message;
}

TEST(ResourcesCheck, EveryProblemReported) {
  std::vector<ScriptError> problems =
      check("strings {\n 1350 \"%n\"\n 1350 \"again\"\n 16073 \"toolong\"\n 42 \"undeclared\"\n}");
  // Problems come in script order and one does not hide the next: a refused conversion, a second
  // 1350, seven characters where six are allowed, and an id without a declaration.
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_NE(problems[0].message.find("%n"), std::string::npos);
  EXPECT_NE(problems[1].message.find("already defined at t.rsc:2"), std::string::npos);
  EXPECT_NE(problems[2].message.find("7 characters; at most 6"), std::string::npos);
  EXPECT_NE(problems[3].message.find("42 is not declared"), std::string::npos);
}

TEST(ResourcesCheck, CompleteWantsEveryDeclaredString) {
  std::vector<ScriptError> problems =
      check("strings { 1350 \"%s\" 1351 \"%d\" 16074 \"ok\" }", true);
  ASSERT_EQ(problems.size(), 1u);
  // A missing string has no script line to point at, so the declaration file is named instead.
  EXPECT_EQ(problems[0].file, "args.txt");
  EXPECT_NE(problems[0].message.find("16073 is declared but no script defines it"),
            std::string::npos);
}

TEST(BundleWriter, SortedEntriesWithOctalEscapes) {
  std::string source =
      bundleSource(parseOk("strings { 20 \"b\" 10 \"caf\xC3\xA9\\\"\\\\\\n1\" }"), "t.rsc");
  // The text is 8 bytes long: c, a, f, 0xE9, a quote, a backslash, a newline and 1. Octal escapes
  // end after three digits, so the 1 after \012 stays a separate character, where a hexadecimal
  // escape would swallow it.
  size_t ten = source.find("{6, 10, \"caf\\351\\\"\\\\\\0121\", 8}");
  size_t twenty = source.find("{6, 20, \"b\", 1}");
  ASSERT_NE(ten, std::string::npos) << source;
  ASSERT_NE(twenty, std::string::npos) << source;
  EXPECT_LT(ten, twenty);
  EXPECT_NE(source.find("kQzResourceMagic, kQzResourceVersion, 2, kEntries"), std::string::npos);
  EXPECT_NE(source.find("qzResourceDirectory()"), std::string::npos);
}

}  // namespace
