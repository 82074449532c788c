// The printf check of message texts against the arguments their callers pass.
#include "base/message_format.h"

#include <gtest/gtest.h>

namespace {

// Checks formatCheck, which compares a printf format with a string of argument kinds, against a
// table of accepted and rejected formats. Each row of kCases becomes one FormatTable test through
// ValuesIn. A rejected row also fixes which conversion is blamed and a fragment of the reason;
// accepted rows leave both empty. The kind letters themselves are tested apart, through
// formatArgsValid.
struct FormatCase {
  const char* format;
  // One letter for each argument in order, s for a text and d for a number: "ds" is a number, then
  // a text.
  const char* declared;
  bool ok;
  const char* conversion;  // the conversion named when rejected
  const char* reason;      // a part of the reason
};

// A star takes an argument of its own, which must be a number, so "%.*s" needs "ds"; given only
// "s", it is rejected because argument 1 is a text, before the missing second one matters. Unused
// trailing arguments are fine. Widths and precisions may reach 260, hence the rows with 260 and
// 261.
const FormatCase kCases[] = {
    // Fitting formats.
    {"no conversions", "", true, "", ""},
    {"100%% done", "", true, "", ""},
    {"%s", "s", true, "", ""},
    {"%d of %s", "ds", true, "", ""},
    {"%-20s|%5d|%05d|%+d|% d|%.3d", "sddddd", true, "", ""},
    {"%i %u %o %x %X %#x %#o", "ddddddd", true, "", ""},
    {"%hd %hhu %.10s", "dds", true, "", ""},
    {"%*d", "dd", true, "", ""},
    {"%.*s", "ds", true, "", ""},
    {"%s", "ss", true, "", ""},  // fewer arguments than passed, from the end
    {"only text", "sd", true, "", ""},
    {"%260s", "s", true, "", ""},
    // Wrong kind.
    {"%d", "s", false, "%d", "argument 1 is a text"},
    {"%s", "d", false, "%s", "argument 1 is a number"},
    {"%s %s", "sd", false, "%s", "argument 2 is a number"},
    {"%*s", "ss", false, "%*s", "argument 1 is a text"},
    // Too many.
    {"%s", "", false, "%s", "callers pass only 0"},
    {"%s and %s", "s", false, "%s", "needs argument 2"},
    {"%.*s", "s", false, "%.*s", "argument 1 is a text"},
    // Never allowed.
    {"%n", "d", false, "%n", "%n"},
    {"%hn", "d", false, "%hn", "%n"},
    {"%1$s", "s", false, "%1$s", "positional"},
    {"%*1$d", "dd", false, "%*1$d", "positional"},
    {"%.*2$s", "ds", false, "%.*2$s", "positional"},
    {"50%", "", false, "%", "incomplete"},
    {"%-", "s", false, "%-", "incomplete"},
    {"%5%", "", false, "%5%", "not allowed"},
    {"%f", "d", false, "%f", "not allowed"},
    {"%c", "d", false, "%c", "not allowed"},
    {"%p", "s", false, "%p", "not allowed"},
    {"%m", "", false, "%m", "not allowed"},
    {"%ls", "s", false, "%ls", "wide text"},
    {"%ld", "d", false, "%ld", "length modifier 'l'"},
    {"%lld", "d", false, "%lld", "length modifier 'll'"},
    {"%zu", "d", false, "%zu", "length modifier 'z'"},
    {"%05s", "s", false, "%05s", "only the flag '-'"},
    {"%#d", "d", false, "%#d", "flag '#'"},
    {"%'d", "d", false, "%'d", "flag '''"},
    {"%261s", "s", false, "%261s", "above 260"},
    {"%.99999999999d", "d", false, "%.99999999999d", "above 260"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormatCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << '"' << c.format << "\" " << c.declared;
}

class FormatTable : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, ChecksConversions) {
  const FormatCase& c = GetParam();
  FormatCheck check = formatCheck(c.format, c.declared);
  EXPECT_EQ(check.ok, c.ok) << c.format << " against \"" << c.declared << "\": " << check.reason;
  if (!c.ok) {
    EXPECT_EQ(check.conversion, c.conversion) << c.format;
    // Only a fragment is searched for, so the wording around it may change without breaking the
    // table.
    EXPECT_NE(check.reason.find(c.reason), std::string::npos) << c.format << ": " << check.reason;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatTable, testing::ValuesIn(kCases));

TEST(FormatArgs, KnownKinds) {
  // No letters at all is valid and stands for a message without arguments.
  EXPECT_TRUE(formatArgsValid(""));
  EXPECT_TRUE(formatArgsValid("sds"));
  EXPECT_FALSE(formatArgsValid("f"));
}

}  // namespace
