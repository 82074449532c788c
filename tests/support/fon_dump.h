// A readable text dump of FON files (decoded header fields, resources, hex) and dump diffs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Decodes the DOS and NE headers, the resource table, FONTDIR, every FNT row (header fields,
// character table, face name, bitmap hex) and the "SNF" resource; damaged parts are marked.
std::string fonDump(const std::vector<uint8_t>& bytes);
// Hex lines of `bytes` from `start`, 16 per line, with their offsets.
std::string hexDump(const std::vector<uint8_t>& bytes, size_t start, size_t count);
// Lines that differ between two texts, with a little context ("-" expected, "+" actual).
std::string textDiff(const std::string& expected, const std::string& actual);
// Success when the two files are byte-identical; otherwise the diff of their dumps.
::testing::AssertionResult sameFonBytes(const std::vector<uint8_t>& expected,
                                        const std::vector<uint8_t>& actual);
std::vector<uint8_t> readFileBytes(const std::string& path);
