// BDF property lines: the usual forms that the fast scan takes and the unusual ones around them,
// which the general parse takes, read to the same values and the same rejections.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bdf_test_read.h"
#include "compiler/bdf/bdf.h"

namespace {

std::string fontWith(const std::string& propertyLine) {
  return "STARTFONT 2.1\nFONT -Test-Font\nSIZE 10 75 75\nFONTBOUNDINGBOX 8 8 0 0\n"
         "STARTPROPERTIES 3\nFONT_ASCENT 7\n" +
         propertyLine +
         "\nFONT_DESCENT 2\nENDPROPERTIES\nCHARS 1\n"
         "STARTCHAR x\nENCODING 65\nSWIDTH 500 0\nDWIDTH 4 0\nBBX 4 1 0 0\nBITMAP\nF0\nENDCHAR\n"
         "ENDFONT\n";
}

struct Accepted {
  const char* line;
  const char* name;
  std::optional<int32_t> number;    // a number property
  std::optional<std::string> text;  // else a string property ("<atom 0>" for an open quote)
};

TEST(BdfPropertyLines, ReadTheirNamesAndValues) {
  const std::vector<Accepted> cases = {
      {"P 5", "P", 5, {}},
      {"P\t-7", "P", -7, {}},
      {"  P +12", "P", 12, {}},
      {"P -0", "P", 0, {}},
      {"P 123456789", "P", 123456789, {}},      // nine digits: the longest the fast scan takes
      {"P 1234567890", "P", 1234567890, {}},    // ten
      {"P -2147483648", "P", INT32_MIN, {}},    // the smallest there is
      {"P 0002147483647", "P", INT32_MAX, {}},  // leading zeros
      {"P 12 \t", "P", 12, {}},                 // blanks behind
      {"P +", "P", 0, {}},                      // a sign alone counts as 0
      {"P \"text\"", "P", {}, "text"},
      {"P\t \"two words\"", "P", {}, "two words"},
      {"P \"\"", "P", {}, ""},
      {"P \"a\" behind", "P", {}, "a"},                 // what follows the closing quote is left
      {"P \"say \"\"hi\"\"\"", "P", {}, "say \"hi\""},  // doubled quotes stand for one
      {"P \"open", "P", {}, "<atom 0>"},
      {"P \"", "P", {}, "<atom 0>"},
      {"P\v\"x\"", "P", {}, "x"},         // another white space after the name
      {"P \v\"x\"", "P", {}, "\v\"x\""},  // white space before the quote: a plain word
      {"P:\x01 7", "P:\x01", 7, {}},      // a control character in the name
      {"\xC3\x84 \"\xC3\xA9\"", "\xC3\x84", {}, "\xC3\xA9"},
      {"LONG_NAME_OF_MORE_THAN_ELEVEN_BYTES 3", "LONG_NAME_OF_MORE_THAN_ELEVEN_BYTES", 3, {}},
  };
  for (const Accepted& c : cases) {
    BdfRead read(fontWith(c.line));
    ASSERT_EQ(read.result, resultSuccess) << c.line;
    bool isString = false;
    std::optional<int32_t> value = read.property(c.name, &isString);
    ASSERT_TRUE(value.has_value()) << c.line;
    if (c.number) {
      EXPECT_FALSE(isString) << c.line;
      EXPECT_EQ(*value, *c.number) << c.line;
    } else {
      EXPECT_EQ(read.stringProperty(c.name), *c.text) << c.line;
    }
    EXPECT_EQ(read.info().fontAscent, 7) << c.line;
    EXPECT_EQ(read.info().fontDescent, 2) << c.line;
  }
}

TEST(BdfPropertyLines, SpecialNamesReadInEitherForm) {
  BdfRead quick(fontWith("DEFAULT_CHAR 65"));
  BdfRead general(fontWith("DEFAULT_CHAR 0065 \v"));
  for (const BdfRead* read : {&quick, &general}) {
    ASSERT_EQ(read->result, resultSuccess);
    EXPECT_EQ(read->info().defaultCh, 65);
    EXPECT_EQ(read->property("DEFAULT_CHAR"), std::nullopt);  // consumed
  }
}

TEST(BdfPropertyLines, MalformedLinesAreRejectedOnTheirLine) {
  const char* lines[] = {
      "P",     "P 2147483648", "P -2147483649", "P 12x", "P x",
      "P 1 2", "P 1\v2",       "P 5-",          "P ++1", "P 12345678901234567890",
  };
  for (const char* line : lines) {
    BdfRead read(fontWith(line));
    EXPECT_EQ(read.result, resultFailed) << line;
    EXPECT_EQ(read.line, 6) << line;  // the line before the one rejected, as ever
    EXPECT_EQ(read.detail, detailNone) << line;
  }
}

}  // namespace
