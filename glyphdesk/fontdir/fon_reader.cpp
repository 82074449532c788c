// The FON name reader: DOS and NE headers, the resource table walk, the "SNF" resource.
#include "fontdir/fon_reader.h"

#include <cstring>

#include "base/little_endian.h"

namespace {

// Finds the "SNF" resource of a FON file by walking the resource table behind the DOS and NE
// headers, then decodes what is stored there. The header, the character records, the property
// records and the string pool lie one after the other, and each reader goes on from the file
// position the step before it left. The name reader builds on the property reader, which builds on
// the header reader, which starts the walk afresh, so a caller may come with the file at whatever
// position.
constexpr long resourceWalkLimit = 65536;
constexpr int snfHeaderSize = 72;
constexpr int snfCharInfoSize = 16;
constexpr int snfPropertySize = 10;

// A short read counts as failure. On success the file stands just behind the bytes read, which the
// readers of the SNF data depend on.
bool readAt(std::FILE* file, long position, void* buffer, size_t size) {
  return std::fseek(file, position, SEEK_SET) == 0 && std::fread(buffer, 1, size, file) == size;
}

// Walks the resource table; stops at the first resource for which `visit` answers true.
template <class Visit>
bool walkResources(std::FILE* file, Visit visit) {
  uint8_t dos[64], ne[64];
  if (!readAt(file, 0, dos, sizeof dos) || loadLE16(dos) != 0x5A4D) return false;
  uint32_t neOffset = loadLE32(dos + 60);
  // The limit is tested before the cast, so the offset fits a long of 32 bits as well.
  if (neOffset > resourceWalkLimit || !readAt(file, static_cast<long>(neOffset), ne, sizeof ne) ||
      loadLE16(ne) != 0x454E) {
    return false;
  }
  // The word at 0x24 counts from the NE header, not from the start of the file.
  long table = static_cast<long>(neOffset) + loadLE16(ne + 0x24);
  uint8_t shiftBytes[2];
  if (!readAt(file, table, shiftBytes, 2)) return false;
  unsigned shift = loadLE16(shiftBytes);
  if (shift > 16) return false;  // offsets are 16-bit counts of units
  // Type records vary in length, so the next one is found only by stepping over the present one;
  // the limit ends the walk in a table that has no closing zero type.
  for (long type = table + 2; type <= resourceWalkLimit;) {
    uint8_t record[8];
    if (!readAt(file, type, record, sizeof record)) return false;
    FonResource resource{};
    resource.typeId = loadLE16(record);
    uint16_t count = loadLE16(record + 2);
    if (resource.typeId == 0) return false;
    // Without the high bit the type id is an offset from the table's start to a length byte and
    // that many characters. At most 255 characters follow the length byte, so 256 bytes hold both.
    // A name that cannot be read stays empty and the walk goes on.
    if ((resource.typeId & 0x8000) == 0) {
      uint8_t name[256];
      if (readAt(file, table + resource.typeId, name, 1) &&
          readAt(file, table + resource.typeId + 1, name + 1, name[0])) {
        resource.typeName.assign(reinterpret_cast<char*>(name + 1), name[0]);
      }
    }
    for (uint16_t i = 0; i < count; ++i) {
      uint8_t entry[12];
      if (!readAt(file, type + 8 + 12L * i, entry, sizeof entry)) return false;
      // Offset and length are stored in units of 1 << shift bytes: a stored 0x20 with a shift of 4
      // is 0x200, byte 512 of the file.
      resource.offset = static_cast<long>(loadLE16(entry)) << shift;
      resource.length = static_cast<long>(loadLE16(entry + 2)) << shift;
      resource.id = loadLE16(entry + 6);
      if (visit(resource)) return true;
    }
    // A type record is 8 bytes followed by 12 for each resource, so one with 3 resources takes 8 +
    // 36 = 44 bytes.
    type += 8 + 12L * count;
  }
  return false;
}

// The file offset of the first "SNF" resource's data, or -1.
long findSnfResource(std::FILE* file) {
  long offset = -1;
  walkResources(file, [&](const FonResource& resource) {
    if (resource.typeName != "SNF") return false;
    offset = resource.offset;
    return true;
  });
  return offset;
}

// Holding both ends to 0..255 keeps the glyph count at or below 256 × 256, which bounds the memory
// the record readers ask for.
bool validRange(uint16_t first, uint16_t last) {
  return first <= last && last <= 255;
}

// The NUL-terminated string at `offset` of the pool, or null when it runs outside it.
const char* poolString(const std::vector<char>& pool, uint32_t offset) {
  // An offset equal to the pool's size is already outside, so an empty pool yields null for every
  // offset. The pointer leads into the pool and lasts only as long as it does.
  if (offset >= pool.size()) return nullptr;
  const void* end = std::memchr(pool.data() + offset, 0, pool.size() - offset);
  return end == nullptr ? nullptr : pool.data() + offset;
}

}  // namespace

bool fonReadSnfHeader(std::FILE* file, SnfHeaderView& header) {
  long snf = findSnfResource(file);
  if (snf < 0 || !readAt(file, snf, header.bytes, snfHeaderSize)) return false;
  header.firstCol = loadLE16(header.bytes + 16);
  header.lastCol = loadLE16(header.bytes + 18);
  header.firstRow = loadLE16(header.bytes + 20);
  header.lastRow = loadLE16(header.bytes + 22);
  header.nProps = loadLE16(header.bytes + 24);
  header.lenStrings = loadLE16(header.bytes + 26);
  return validRange(header.firstCol, header.lastCol) && validRange(header.firstRow, header.lastRow);
}

bool fonReadGlyphRecords(std::FILE* file, SnfHeaderView& header, std::vector<uint8_t>& records) {
  if (!fonReadSnfHeader(file, header)) return false;
  // Both ranges include their ends: row 0 alone with columns 32 to 126 gives 1 × 95 records, 1520
  // bytes. The unsigned 1 makes the sum unsigned, as the braces accept no narrowing from int.
  size_t count =
      size_t{header.lastRow - header.firstRow + 1u} * (header.lastCol - header.firstCol + 1u);
  records.resize(count * snfCharInfoSize);
  return std::fread(records.data(), 1, records.size(), file) == records.size();
}

std::vector<FonResource> fonReadResources(std::FILE* file) {
  std::vector<FonResource> resources;
  walkResources(file, [&](const FonResource& resource) {
    resources.push_back(resource);
    // Answering false keeps the walk going to the end of the table; if the table breaks off, the
    // resources seen before that are still returned.
    return false;
  });
  return resources;
}

bool fonReadSnfProperties(std::FILE* file, SnfHeaderView& header,
                          std::vector<SnfPropertyText>& properties) {
  if (!fonReadSnfHeader(file, header)) return false;
  long glyphBytes = static_cast<long>(header.lastRow - header.firstRow + 1) *
                    (header.lastCol - header.firstCol + 1) * snfCharInfoSize;
  std::vector<uint8_t> records(size_t{header.nProps} * snfPropertySize);
  std::vector<char> pool(header.lenStrings);
  // The seek is relative because the header reader leaves the file at the first character record;
  // reading elsewhere in between would break it.
  if (std::fseek(file, glyphBytes, SEEK_CUR) != 0 ||
      std::fread(records.data(), 1, records.size(), file) != records.size() ||
      std::fread(pool.data(), 1, pool.size(), file) != pool.size()) {
    return false;
  }
  for (size_t i = 0; i < header.nProps; ++i) {
    // A property record holds the name's pool offset in bytes 0 to 3, the value in 4 to 7 and the
    // string mark in 8 and 9. For a string the value is a pool offset too.
    const uint8_t* record = records.data() + i * snfPropertySize;
    const char* propertyName = poolString(pool, loadLE32(record));
    if (propertyName == nullptr) return false;
    SnfPropertyText property{
        propertyName, loadLE16(record + 8) == 1, static_cast<int32_t>(loadLE32(record + 4)), {}};
    if (property.isString) {
      const char* value = poolString(pool, loadLE32(record + 4));
      if (value == nullptr) return false;
      property.text = value;
    }
    // Properties are appended to what the vector already holds, and after a failure those before
    // the bad record remain in it.
    properties.push_back(std::move(property));
  }
  return true;
}

bool fonReadFontName(std::FILE* file, char* name) {
  SnfHeaderView header;
  std::vector<SnfPropertyText> properties;
  if (!fonReadSnfProperties(file, header, properties)) return false;
  for (const SnfPropertyText& property : properties) {
    if (property.name != "FONT") continue;
    // The first FONT property decides; a later one is not tried. Refusing 512 characters or more
    // leaves room for the NUL in the copy below.
    if (!property.isString || property.text.size() >= fontNameSize) return false;
    std::strcpy(name, property.text.c_str());
    return true;
  }
  return false;
}
