// Password key texts: seven 16-bit hexadecimal words, three masked key words and a check word.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qz {

// The check word of the first six words of a key text.
uint16_t passwordCheckWord(const uint16_t (&words)[6]);

// The text of six words with their check word.
std::string passwordKeyText(const uint16_t (&words)[6]);

// True when text is seven hexadecimal words whose last is the check word of the others.
bool passwordKeyTextValid(const char* text);

// A new key text from the system's secure random source; nothing when it cannot be read.
std::optional<std::string> passwordMakeKeyText();

}  // namespace qz
