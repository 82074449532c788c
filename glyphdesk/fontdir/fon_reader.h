// Reads the X font information that the compiler stores in the "SNF" resource of a FON file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Font names are held in buffers of this size (511 characters and the terminating NUL).
inline constexpr size_t fontNameSize = 512;

// The fields of the 72-byte SNF header that readers of a FON file use, and the raw bytes.
struct SnfHeaderView {
  uint8_t bytes[72];
  uint16_t firstCol, lastCol, firstRow, lastRow;
  uint16_t nProps, lenStrings;
};

// One resource of the FON file's resource table.
struct FonResource {
  uint16_t typeId;       // 0x8007 FONTDIR, 0x8008 FONT, or the offset of a type name
  std::string typeName;  // for a named type
  long offset, length;   // in bytes from the file start
  uint16_t id;
};

// A property of the "SNF" resource with its texts resolved.
struct SnfPropertyText {
  std::string name;
  bool isString;
  int32_t value;
  std::string text;
};

// Every resource of the open FON file, in table order (empty when it is not an NE file).
std::vector<FonResource> fonReadResources(std::FILE* file);
// Seeks to the start of the open FON file, finds its "SNF" resource and reads the header.
bool fonReadSnfHeader(std::FILE* file, SnfHeaderView& header);
// Reads the header again and then the rows × columns 16-byte character records.
bool fonReadGlyphRecords(std::FILE* file, SnfHeaderView& header, std::vector<uint8_t>& records);
// The properties of the "SNF" resource; false when a name or string lies outside the pool.
bool fonReadSnfProperties(std::FILE* file, SnfHeaderView& header,
                          std::vector<SnfPropertyText>& properties);
// The string FONT property of the FON file's "SNF" resource, copied to `name` (fontNameSize bytes).
bool fonReadFontName(std::FILE* file, char* name);
