// The codes of a sample text in a font's encoding: UTF-8 in, the font's character codes out
// (row * 256 + column), by the font's CHARSET_REGISTRY and CHARSET_ENCODING.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ISO8859-N fonts take the text through that part of ISO 8859, ISO10646 fonts take the code
// points, every other font the text as Latin-1. False with `error` naming the first character
// that has no code, or the place where the text stops being UTF-8.
bool textCodes(const std::string& utf8, const std::string& registry, const std::string& encoding,
               std::vector<uint32_t>& codes, std::string& error);
