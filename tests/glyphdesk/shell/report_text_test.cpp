// Composition of message texts: tag, fallbacks, literal format, limits and reportFormat.
#include "glyphdesk/shell/report_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// Composes messages from small in-memory string tables, so each rule can be tried without a
// language library. A composition looks up the id and checks the loaded format; if it is missing
// or unusable, it falls back to text 352 or 350 and finally to the bare number. The table of cases
// runs through two variadic helpers that stand in for a real caller, and the later tests cover
// length limits and the buffer form. This loader leaves the caller's text untouched when the id is
// absent.
class MapStrings : public StringLoader {
 public:
  explicit MapStrings(std::map<uint32_t, std::string> texts) : texts_(std::move(texts)) {}
  bool load(uint32_t id, std::string& text) const override {
    auto it = texts_.find(id);
    if (it == texts_.end()) return false;
    text = it->second;
    return true;
  }

 private:
  std::map<uint32_t, std::string> texts_;
};

// The strings of most cases; 1351 is declared with a number, so "%s" does not fit it.
const MapStrings kStrings({{118, "%s"},
                           {350, "Missing %d."},
                           {352, "Internal %d missing."},
                           {1350, "Font %s rejected."},
                           {1351, "line %s"},
                           {16058, "%d compiled"},
                           {16071, ""},
                           {16074, "Index rebuilt."},
                           {998, "plain 100%%"},
                           {999, "count %d"}});
// Has neither 350 nor 352, so a missing id ends as its bare number.
const MapStrings kNoFallbacks({{16074, "Index rebuilt."}});
const MapStrings kOnly350({{350, "Missing %d."}});
// Both fallbacks exist but cannot take the id as a number, so they must be passed over as well.
const MapStrings kBadFallbacks({{350, "Missing %s."}, {352, "%n"}});

// The arguments must be of the types that the format of the id expects, as for printf. The result
// is complete before va_end, so nothing reads the list later.
ComposedText compose(const StringLoader& strings, bool tag, uint32_t id, ...) {
  va_list args;
  va_start(args, id);
  ComposedText text = reportComposeText(strings, id, tag, args);
  va_end(args);
  return text;
}

// The limit stands last before the open arguments, because va_start needs the last named
// parameter; the tag is off.
ComposedText limited(const StringLoader& strings, uint32_t id, size_t limit, ...) {
  va_list args;
  va_start(args, limit);
  ComposedText text = reportComposeTextLimited(strings, id, false, limit, args);
  va_end(args);
  return text;
}

struct ComposeCase {
  const char* name;
  const StringLoader* strings;
  uint32_t id;
  bool tag;
  const char* textArg;  // passed when not null, else numberArg
  int numberArg;
  const char* expected;
  bool found;
};

// Ids 10001 to 10254 fall back to 352 and others to 350, as the cases on both edges show.
// Fallbacks get the id and not the caller's arguments, and carry no tag even when one is asked
// for. Percent signs inside an argument are not read as a format. An id without declared arguments
// may hold only "%%", so 998 is used and 999 is turned down.
const ComposeCase kCases[] = {
    {"tag", &kStrings, 16074, true, nullptr, 0, "Index rebuilt. (QZ16074)", true},
    {"no tag", &kStrings, 16074, false, nullptr, 0, "Index rebuilt.", true},
    {"number argument", &kStrings, 16058, true, nullptr, 3, "3 compiled (QZ16058)", true},
    {"text argument", &kStrings, 1350, false, "a.bdf", 0, "Font a.bdf rejected.", true},
    {"percent in argument", &kStrings, 118, true, "50% done %s", 0, "50% done %s (QZ118)", true},
    {"empty text is found", &kStrings, 16071, true, nullptr, 0, " (QZ16071)", true},
    {"352 at 10001", &kStrings, 10001, true, "x", 0, "Internal 10001 missing.", false},
    {"352 at 10254", &kStrings, 10254, true, nullptr, 0, "Internal 10254 missing.", false},
    {"350 below range", &kStrings, 10000, true, nullptr, 0, "Missing 10000.", false},
    {"350 above range", &kStrings, 10255, true, nullptr, 0, "Missing 10255.", false},
    {"350 elsewhere", &kStrings, 4242, false, nullptr, 0, "Missing 4242.", false},
    {"350 when 352 missing", &kOnly350, 10001, true, nullptr, 0, "Missing 10001.", false},
    {"bare number", &kNoFallbacks, 4242, true, nullptr, 0, "4242", false},
    {"bare number in range", &kNoFallbacks, 10001, true, nullptr, 0, "10001", false},
    {"unusable format", &kStrings, 1351, true, nullptr, 7, "Missing 1351.", false},
    {"unusable fallbacks", &kBadFallbacks, 10001, true, nullptr, 0, "10001", false},
    {"undeclared id takes no argument", &kStrings, 999, true, nullptr, 5, "Missing 999.", false},
    {"undeclared id without conversions", &kStrings, 998, true, nullptr, 0, "plain 100% (QZ998)",
     true},
};

// Found by the test library when it prints a parameter; without it a failure would list the raw
// bytes of the struct.
void PrintTo(const ComposeCase& c, std::ostream* os) {
  *os << c.name;
}

class ComposeTable : public testing::TestWithParam<ComposeCase> {};

TEST_P(ComposeTable, Composes) {
  const ComposeCase& c = GetParam();
  // The two calls differ in the type that goes through the variadic list. Cases without an
  // argument pass numberArg, which an unused variadic argument allows.
  ComposedText text = c.textArg != nullptr ? compose(*c.strings, c.tag, c.id, c.textArg)
                                           : compose(*c.strings, c.tag, c.id, c.numberArg);
  EXPECT_EQ(text.text, c.expected);
  EXPECT_EQ(text.found, c.found);
}

INSTANTIATE_TEST_SUITE_P(Cases, ComposeTable, testing::ValuesIn(kCases));

// With the marker as id, the first argument is itself the format. The tag is asked for here and
// still left out.
TEST(Compose, LiteralMarkerFormatsFirstArgumentWithoutTag) {
  ComposedText text = compose(kStrings, true, kReportLiteral, "%s has %d rows", "f.fon", 3);
  EXPECT_EQ(text.text, "f.fon has 3 rows");
  EXPECT_TRUE(text.found);
}

// The text is cut at 260 first, and the tag may then fill up to 261. After 260 characters only its
// blank fits; after 255 six characters fit, " (QZ11"; after 253 all eight do, 253 + 8 = 261.
TEST(Compose, CutAt260AndTagAt261) {
  std::string longArg(300, 'x');
  EXPECT_EQ(compose(kStrings, false, 118, longArg.c_str()).text, std::string(260, 'x'));
  EXPECT_EQ(compose(kStrings, true, 118, longArg.c_str()).text, std::string(260, 'x') + " ");
  std::string shortArg(255, 'y');
  EXPECT_EQ(compose(kStrings, true, 118, shortArg.c_str()).text, shortArg + " (QZ11");
  std::string fits(253, 'z');
  EXPECT_EQ(compose(kStrings, true, 118, fits.c_str()).text, fits + " (QZ118)");
}

TEST(Compose, LoadedFormatCutAt260) {
  MapStrings longText({{16074, std::string(300, 'a')}});
  EXPECT_EQ(compose(longText, false, 16074).text, std::string(260, 'a'));
  // A cut that leaves half a conversion makes the format unusable.
  MapStrings cutConversion({{118, std::string(259, 'b') + "%s"}, {350, "Missing %d."}});
  EXPECT_EQ(compose(cutConversion, false, 118, "t").text, "Missing 118.");
}

// The same cut with a limit chosen by the caller. The whole text has 5 + 600 + 10 = 615 characters
// and fits in 1043, while 10 leaves only "Font nnnnn".
TEST(Compose, LimitedForLongerTexts) {
  std::string name(600, 'n');
  EXPECT_EQ(limited(kStrings, 1350, 1043, name.c_str()).text, "Font " + name + " rejected.");
  EXPECT_EQ(limited(kStrings, 1350, 10, name.c_str()).text, "Font nnnnn");
}

// The size includes the closing zero: 5 gives four characters. A cut text still counts as success,
// while size 0 writes nothing and answers 0.
TEST(ReportFormat, BufferSizes) {
  char buffer[64];
  EXPECT_EQ(reportFormat(kStrings, buffer, sizeof buffer, 16074), 1);
  EXPECT_STREQ(buffer, "Index rebuilt.");  // never a tag
  EXPECT_EQ(reportFormat(kStrings, buffer, 5, 16074), 1);
  EXPECT_STREQ(buffer, "Inde");
  // Filling with '#' shows exactly which bytes were written.
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(reportFormat(kStrings, buffer, 1, 16074), 1);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], '#');
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(reportFormat(kStrings, buffer, 0, 16074), 0);
  EXPECT_EQ(buffer[0], '#');
}

TEST(ReportFormat, FoundLiteralAndFallback) {
  char buffer[261];
  EXPECT_EQ(reportFormat(kStrings, buffer, sizeof buffer, 16058, 12), 1);
  EXPECT_STREQ(buffer, "12 compiled");
  EXPECT_EQ(reportFormat(kStrings, buffer, sizeof buffer, kReportLiteral, "%s  %s", "a", "b"), 1);
  EXPECT_STREQ(buffer, "a  b");
  // 0 means that the id was not found, yet the buffer still holds the fallback text and can be
  // shown.
  EXPECT_EQ(reportFormat(kStrings, buffer, sizeof buffer, 4242, 1), 0);
  EXPECT_STREQ(buffer, "Missing 4242.");
}

}  // namespace
