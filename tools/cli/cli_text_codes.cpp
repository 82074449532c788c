// The codes of a sample text in a font's encoding.
#include "tools/cli/cli_text_codes.h"

#include <iconv.h>
#include <strings.h>

#include <cstdio>
#include <map>

namespace {

// The length of the UTF-8 sequence that `lead` starts, 0 for a byte that starts none.
size_t sequenceLength(unsigned char lead) {
  // The shifts compare the marker bits: 0xC3 >> 5 is 6, so two bytes. A continuation byte such as
  // 0x80 matches none and gives 0.
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 6) return 2;
  if ((lead >> 4) == 14) return 3;
  if ((lead >> 3) == 30) return 4;
  return 0;
}

// The code points of UTF-8 text; false at the first malformed sequence (its byte offset in `at`).
bool decodeUtf8(const std::string& text, std::vector<uint32_t>& points, size_t& at) {
  // Both tables are indexed by sequence length. `smallest` rejects overlong forms: C0 80 decodes
  // to 0, below the 0x80 that two bytes must reach.
  static constexpr uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  static constexpr unsigned char leadBits[] = {0, 0xFF, 0x1F, 0x0F, 0x07};
  for (size_t i = 0; i < text.size();) {
    at = i;
    size_t length = sequenceLength(static_cast<unsigned char>(text[i]));
    // Checking the length here keeps `text[i + k]` below inside the text when the last sequence is
    // cut short.
    if (length == 0 || i + length > text.size()) return false;
    uint32_t point = static_cast<unsigned char>(text[i]) & leadBits[length];
    for (size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: C3 A9 starts as 3, then (3 << 6) | 0x29 gives 0xE9.
      point = (point << 6) | (next & 0x3F);
    }
    if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
      return false;
    points.push_back(point);
    i += length;
  }
  return true;
}

// The bytes of an ISO 8859 part by the code points they stand for, through the system's iconv.
bool iso8859Table(const std::string& part, std::map<uint32_t, uint32_t>& table) {
  iconv_t convert = iconv_open("UTF-32LE", ("ISO-8859-" + part).c_str());
  // When iconv doesn't know the part, `textCodes` goes on with Latin-1.
  if (convert == reinterpret_cast<iconv_t>(-1)) return false;
  for (unsigned byte = 0; byte < 256; ++byte) {
    char in = static_cast<char>(byte);
    unsigned char out[4] = {};
    char* inPtr = &in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 1, outLeft = sizeof out;
    // This call returns the converter to its initial state, so one byte's result can't affect the
    // next.
    iconv(convert, nullptr, nullptr, nullptr, nullptr);
    // A byte the part leaves undefined fails here and gets no entry, so no character maps to it.
    if (iconv(convert, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) continue;
    if (outLeft != 0) continue;
    // The bytes arrive lowest first. The top one is widened before the shift because 24 places
    // could reach the sign bit of an int.
    uint32_t point = out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24;
    table.emplace(point, byte);
  }
  iconv_close(convert);
  return true;
}

std::string characterName(uint32_t point) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(point));
  return name;
}

}  // namespace

bool textCodes(const std::string& utf8, const std::string& registry, const std::string& encoding,
               std::vector<uint32_t>& codes, std::string& error) {
  std::vector<uint32_t> points;
  size_t at = 0;
  if (!decodeUtf8(utf8, points, at)) {
    // `at` counts from 0, the message from 1.
    error = "the text is not UTF-8 at byte " + std::to_string(at + 1);
    return false;
  }
  bool unicode = ::strcasecmp(registry.c_str(), "ISO10646") == 0;
  std::map<uint32_t, uint32_t> table;
  bool iso8859 = ::strcasecmp(registry.c_str(), "ISO8859") == 0 && iso8859Table(encoding, table);
  std::string encodingName = iso8859 ? "ISO8859-" + encoding : unicode ? "ISO10646" : "Latin-1";
  codes.clear();
  for (uint32_t point : points) {
    // A font code is a row byte and a column byte, so points above 0xFFFF have none. U+20AC is row
    // 0x20, column 0xAC.
    if (unicode && point <= 0xFFFF) {
      codes.push_back(point);
    } else if (iso8859 && table.count(point) != 0) {
      // In ISO 8859-15, for example, U+20AC becomes 0xA4.
      codes.push_back(table[point]);
    } else if (!unicode && !iso8859 && point <= 0xFF) {
      codes.push_back(point);
    } else {
      // On this failure `codes` still holds the characters before the one named, so callers should
      // use it only after true.
      error = characterName(point) + " has no code in " + encodingName;
      return false;
    }
  }
  return true;
}
