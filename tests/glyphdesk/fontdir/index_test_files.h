// Files for the fonts.dir tests: FON files holding a font name, BDF files naming a font.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/temp_dir.h"

using Bytes = std::vector<unsigned char>;

// Builds font files in memory and moves text to and from disk for the index tests. fonNamed passes
// two properties to fonWithResource, which assembles the SNF data first because its length goes
// into the resource table, then fills a 0x100-byte block of headers and appends the data. The put
// helpers store little-endian whatever the host and do not grow the buffer, so it must be sized
// beforehand.
inline void put16(Bytes& bytes, size_t at, unsigned value) {
  bytes[at] = static_cast<unsigned char>(value);
  bytes[at + 1] = static_cast<unsigned char>(value >> 8);
}
inline void put32(Bytes& bytes, size_t at, uint32_t value) {
  put16(bytes, at, value & 0xFFFF);
  put16(bytes, at + 2, value >> 16);
}

// `text` counts when isString is set, `value` otherwise.
struct TestProperty {
  std::string name;
  bool isString;
  int32_t value;
  std::string text;
};

// A minimal NE file whose only resource is of the named type `type` (the index reads "SNF").
inline Bytes fonWithResource(const std::vector<TestProperty>& properties,
                             const std::string& type = "SNF") {
  Bytes snf(72 + 16);
  put16(snf, 24, static_cast<unsigned>(properties.size()));
  std::string pool;
  Bytes records;
  for (const TestProperty& property : properties) {
    Bytes record(10);
    put32(record, 0, static_cast<uint32_t>(pool.size()));
    pool += property.name + '\0';
    uint32_t value = static_cast<uint32_t>(property.value);
    if (property.isString) {
      // Taken after the name was appended, so it points behind it: in fonNamed, "FONT" lies at 11
      // and its text at 16.
      value = static_cast<uint32_t>(pool.size());
      pool += property.text + '\0';
    }
    put32(record, 4, value);
    put16(record, 8, property.isString ? 1 : 0);
    records.insert(records.end(), record.begin(), record.end());
  }
  while (pool.size() % 4 != 0) pool += '\0';
  // Stored after padding, so the size includes the filling zeros.
  put16(snf, 26, static_cast<unsigned>(pool.size()));
  snf.insert(snf.end(), records.begin(), records.end());
  snf.insert(snf.end(), pool.begin(), pool.end());

  Bytes file(0x100);
  put16(file, 0, 0x5A4D);
  put32(file, 60, 0x40);
  put16(file, 0x40, 0x454E);
  put16(file, 0x40 + 0x24, 0x40);  // resource table at 0x80
  size_t table = 0x80;
  put16(file, table, 4);
  put16(file, table + 2, 24);  // type name at table + 24
  put16(file, table + 4, 1);
  put16(file, table + 10, 0x100 >> 4);  // data at 0x100
  // The length is in 16-byte units, rounded up: 136 bytes of data give 9.
  put16(file, table + 12, static_cast<unsigned>((snf.size() + 15) >> 4));
  file[table + 24] = static_cast<unsigned char>(type.size());
  std::memcpy(&file[table + 25], type.data(), type.size());
  file.insert(file.end(), snf.begin(), snf.end());
  return file;
}

// The number comes first so that the FONT record and its strings have offsets other than zero.
inline Bytes fonNamed(const std::string& fontName) {
  return fonWithResource({{"POINT_SIZE", false, 120, {}}, {"FONT", true, 0, fontName}});
}

// The name appears both on the FONT line and as a FONT property; an empty one leaves both without
// a value.
inline std::string bdfNamed(const std::string& fontName) {
  return "STARTFONT 2.1\nFONT " + fontName +
         "\nSIZE 10 75 75\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 3\nFONT_ASCENT 7\n"
         "FONT_DESCENT 1\nFONT \"" +
         fontName +
         "\"\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\n"
         "BBX 8 8 0 -1\nBITMAP\nFF\n81\n81\n81\n81\n81\n81\nFF\nENDCHAR\nENDFONT\n";
}

inline void writeText(const std::string& path, const std::string& text) {
  writeFileBytes(path, Bytes(text.begin(), text.end()));
}

inline std::string readText(const std::string& path) {
  Bytes bytes = readFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}
