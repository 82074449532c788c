// Text made safe for a terminal: no control character reaches it, every byte shows as what it is.
#include <climits>
#include <clocale>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>
#include <string_view>

#include "tools/cli/cli.h"

namespace {

// The control characters of ISO 8859-1 and Unicode: C0, DEL and C1.
bool isControl(unsigned code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

// Control bytes without a short form become two hex digits: 0x07 gives \x07, four characters and
// the terminator, which fill `escape` exactly.
void appendEscape(std::string& out, unsigned char byte) {
  switch (byte) {
    case 0x1B:
      out += "\\e";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
  }
}

}  // namespace

void cliTerminalInit() {
  // `mbrtowc` and `wcrtomb` below follow this locale, so it must be set before text is converted.
  // Only LC_CTYPE changes; number formatting stays as it was.
  std::setlocale(LC_CTYPE, "");
}

std::string terminalText(std::string_view bytes) {
  std::string out;
  std::mbstate_t state{};
  for (size_t at = 0; at < bytes.size();) {
    wchar_t wide = 0;
    size_t length = std::mbrtowc(&wide, bytes.data() + at, bytes.size() - at, &state);
    // `mbrtowc` reports 0 for a NUL, and without this step the loop would never move on.
    if (length == 0) length = 1;  // a NUL byte
    bool invalid = length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2);
    if (invalid) {
      // After a failed conversion the state can't be relied on. It is reset and one byte is
      // escaped, so decoding resumes at the very next byte; a sequence cut off at the end takes
      // the same way.
      state = std::mbstate_t{};
      length = 1;
    }
    auto code = static_cast<unsigned>(wide);
    if (invalid || code == 0 || isControl(code) || std::iswcntrl(static_cast<wint_t>(wide))) {
      // A control character of several bytes is escaped byte by byte: U+0085 in UTF-8 gives
      // \xC2\x85.
      for (size_t i = 0; i < length; ++i)
        appendEscape(out, static_cast<unsigned char>(bytes[at + i]));
    } else {
      out.append(bytes.substr(at, length));
    }
    at += length;
  }
  return out;
}

std::string terminalLatin1(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (isControl(byte)) {
      appendEscape(out, byte);
    } else if (byte < 0x80) {
      out += c;
    } else {
      // A Latin-1 byte equals its code point, so 0xE9 becomes C3 A9 in a UTF-8 locale.
      char encoded[MB_LEN_MAX];
      std::mbstate_t state{};
      size_t length = std::wcrtomb(encoded, static_cast<wchar_t>(byte), &state);
      if (length == static_cast<size_t>(-1)) {
        appendEscape(out, byte);  // a character the locale's encoding lacks
      } else {
        out.append(encoded, length);
      }
    }
  }
  return out;
}
