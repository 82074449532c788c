// The FON file builder: lays out headers, resource table, names and resources in one image.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "compiler/core/core.h"
#include "compiler/fon/fon.h"
#include "fnt_row_writer.h"
#include "fon_layout.h"

namespace {

constexpr uint16_t typeFontDir = 0x8007;
constexpr uint16_t typeFont = 0x8008;
constexpr uint16_t flagsFontDir = 0x0C50;
constexpr uint16_t flagsFont = 0x1C30;
constexpr uint16_t flagsSnf = 0x0C20;
constexpr size_t unit = size_t{1} << fonAlignmentShift;

// Where each resource went, for the resource table and the headers.
struct Span {
  size_t start = 0;
  size_t length = 0;  // padded to whole units
};

// One FNT row of the file: its layout (placed in its version), whether it could be laid out,
// where it went and its face name.
struct RowPlan {
  FntRowLayout layout;
  ResultCode laidOut = resultSuccess;
  Span span;
  char face[16];  // the base name (at most 8 characters), "_" and the row's number
  size_t faceLength = 0;
  std::string_view faceName() const { return {face, faceLength}; }
};

struct Build {
  Build(RunContext& context, const SnfFont& source, std::string base)
      : run(context), font(source), baseName(std::move(base)), scratch(context) {}
  RunContext& run;
  const SnfFont& font;
  std::string baseName;
  int rows = 0;
  bool wide = false;
  size_t tableSize = 0;
  size_t entryTablePosition = 0;
  size_t nonresidentPosition = 0;
  size_t descriptionLength = 0;
  Span fontDir;
  MemArray<RowPlan> plans;  // one per row
  // The "SNF" resource's property records and string pool (`poolSize` bytes), made before the
  // image, then the FONTDIR data and the resource table, each made whole before it is patched in.
  ByteWriter scratch;
  size_t poolSize = 0;
  Span snf;
  const char* failedField = nullptr;
};

// The one range check: `value` must not exceed `limit`, else the build fails with `code` and
// remembers the field.
bool fits(Build& build, uint64_t value, uint64_t limit, const char* field, ResultCode code,
          ResultCode& result) {
  if (value <= limit) return true;
  if (build.failedField == nullptr) build.failedField = field;
  result = code;
  return false;
}

// Sets the face name of row `k`: the base name, "_" and the row's number.
void setFaceName(const Build& build, int k, RowPlan& plan) {
  size_t length = std::min(build.baseName.size(), size_t{8});
  std::memcpy(plan.face, build.baseName.data(), length);
  plan.face[length++] = '_';
  char* end = plan.face + sizeof plan.face;
  plan.faceLength = static_cast<size_t>(
      std::to_chars(plan.face + length, end, build.font.header.firstRow + k).ptr - plan.face);
}

// Resident names, entry table and nonresident names behind the resource table.
void writeNames(Build& build, ByteWriter& image) {
  image.u8(static_cast<uint8_t>(build.baseName.size()));
  image.bytes(build.baseName.data(), build.baseName.size());
  image.u8(0);
  build.entryTablePosition = image.position();
  image.zeros(2);
  std::string description = "FONTRES : " + build.baseName;
  build.nonresidentPosition = image.position();
  build.descriptionLength = description.size();
  image.u8(static_cast<uint8_t>(description.size()));
  image.bytes(description.data(), description.size());
  image.zeros(3);
  image.padTo(unit);
}

size_t fontDirSize(const Build& build) {
  size_t size = 2;
  for (int k = 0; k < build.rows; ++k)
    size += 2 + fonFontDirHeaderBytes + 1 + build.plans[k].faceLength + 1;
  return size;
}

// Closes a resource that began at `start`: pads it and checks its offset and length.
bool endResource(Build& build, ByteWriter& image, size_t start, Span& span, const char* offsetField,
                 const char* lengthField, ResultCode& result) {
  image.padTo(unit);
  span.start = start;
  span.length = image.position() - start;
  return fits(build, start / unit, 0xFFFF, offsetField, resultTooLarge, result) &&
         fits(build, span.length / unit, 0xFFFF, lengthField, resultTooLarge, result);
}

// Lays out every row once: the version is 3.0 when the font asks for it or when a row fits only
// that version.
bool planRows(Build& build) {
  build.plans = memAllocArrayUninit<RowPlan>(build.run, static_cast<size_t>(build.rows));
  if (build.plans == nullptr) return false;
  build.wide = build.font.useWideFnt;
  for (int k = 0; k < build.rows; ++k) {
    RowPlan& plan = build.plans[k];
    plan.span = Span{};
    setFaceName(build, k, plan);
    plan.laidOut = fntRowLayout(build.font.header.firstRow + k, build.font, plan.layout);
    if (plan.laidOut == resultSuccess &&
        fntRowPlace(plan.faceLength, false, plan.layout) != resultSuccess) {
      build.wide = true;
    }
  }
  for (int k = 0; k < build.rows; ++k) {
    RowPlan& plan = build.plans[k];
    if (plan.laidOut == resultSuccess) {
      plan.laidOut = fntRowPlace(plan.faceLength, build.wide, plan.layout);
    }
  }
  return true;
}

ResultCode writeRows(Build& build, ByteWriter& image) {
  ResultCode result = resultSuccess;
  FntRowProperties props = fntRowProperties(build.run, build.font);
  for (int k = 0; k < build.rows; ++k) {
    size_t start = image.position();
    RowPlan& plan = build.plans[k];
    result = plan.laidOut;
    if (result == resultSuccess) {
      result = fntRowWrite(plan.layout, plan.faceName(), build.font, props, build.wide, image);
    }
    if (result != resultSuccess) return result;
    if (!endResource(build, image, start, plan.span, "FONT resource offset", "FONT resource length",
                     result) ||
        !fits(build, image.position() / unit, 0x10000, "FONT resource end", resultTooLarge,
              result)) {
      return result;
    }
  }
  return image.ok() ? resultSuccess : resultFailed;
}

// The FONTDIR data, from the FNT rows already in the image.
bool patchFontDir(Build& build, ByteWriter& image) {
  ByteWriter& dir = build.scratch;
  const size_t start = dir.position();
  dir.u16(static_cast<uint16_t>(build.rows));
  for (int k = 0; k < build.rows; ++k) {
    const RowPlan& plan = build.plans[k];
    FntHeader header = image.recordAt<FntHeader>(plan.span.start);
    dir.u16(static_cast<uint16_t>(k + 1));
    dir.bytes(&header, offsetof(FntHeader, dfDevice));  // dfVersion .. dfWidthBytes
    dir.zeros(4);
    dir.record(header.dfFace);
    dir.zeros(4);
    dir.u8(0);
    dir.bytes(plan.face, plan.faceLength);
    dir.u8(0);
  }
  if (!dir.ok()) return false;
  image.patch(build.fontDir.start, dir.data() + start, dir.position() - start);
  return image.ok();
}

const char* textOrEmpty(const RunContext& run, uint32_t atom) {
  const char* text = atomName(run, atom);
  return text != nullptr ? text : "";
}

// The "SNF" resource's property records and string pool into the scratch writer, as the
// resource holds them: the records with each name and string value as its pool offset, then the
// pool of the names and string values in order, padded to 4 bytes.
bool makeProperties(Build& build) {
  const SnfFont& font = build.font;
  ByteWriter& out = build.scratch;
  out.zeros(font.propertyCount * sizeof(SnfProperty));  // each record set below
  const size_t pool = out.position();
  for (size_t i = 0; i < font.propertyCount; ++i) {
    const SnfProperty& prop = font.properties[i];
    SnfProperty record = prop;
    record.name = static_cast<uint32_t>(out.position() - pool);
    const char* name = textOrEmpty(build.run, prop.name);
    out.bytes(name, std::strlen(name) + 1);
    if (prop.indirect != 0) {
      record.value = static_cast<int32_t>(out.position() - pool);
      const char* value = textOrEmpty(build.run, static_cast<uint32_t>(prop.value.get()));
      out.bytes(value, std::strlen(value) + 1);
    }
    out.patchRecord(i * sizeof(SnfProperty), record);
  }
  out.zeros((4 - (out.position() - pool) % 4) % 4);
  build.poolSize = out.position() - pool;
  return out.ok();
}

// The "SNF" resource: header, glyph records, property records, string pool, ink metrics.
ResultCode writeSnf(Build& build, SnfFont& font, ByteWriter& image) {
  ResultCode result = resultSuccess;
  if (!fits(build, font.propertyCount, 0xFFFF, "nProps", resultTooLarge, result)) return result;
  if (!fits(build, build.poolSize, 0xFFFF, "lenStrings", resultTooLarge, result)) return result;
  font.header.nProps = static_cast<uint16_t>(font.propertyCount);
  font.header.lenStrings = static_cast<uint16_t>(build.poolSize);
  size_t start = image.position();
  image.record(font.header);
  image.bytes(font.charInfos.get(), font.charCount * sizeof(SnfCharInfo));
  image.bytes(build.scratch.data(), font.propertyCount * sizeof(SnfProperty) + build.poolSize);
  if ((font.header.flags.get() & snfFlagInkMetrics) != 0 && font.inkInfos != nullptr) {
    image.record(font.inkMin);
    image.record(font.inkMax);
    image.bytes(font.inkInfos.get(), font.charCount * sizeof(SnfCharInfo));
  }
  if (!endResource(build, image, start, build.snf, "SNF resource offset", "SNF resource length",
                   result)) {
    return result;
  }
  return image.ok() ? resultSuccess : resultFailed;
}

size_t padded(size_t size) {
  return (size + unit - 1) & ~(unit - 1);
}

// Bytes of the whole image, when every row could be laid out (else 0).
size_t imageSize(const Build& build) {
  // The headers, the resource table and the names, then the resources.
  // As writeNames writes them: the resident name with its length and end, the entry table,
  // and "FONTRES : " and the name with its length and the three closing zeros.
  size_t names = 1 + build.baseName.size() + 1 + 2 + 1 + 10 + build.baseName.size() + 3;
  size_t size = padded(fonResourceTablePosition + build.tableSize + names);
  size += padded(fontDirSize(build));
  for (int k = 0; k < build.rows; ++k) {
    const RowPlan& plan = build.plans[k];
    if (plan.laidOut != resultSuccess) return 0;
    size += padded(plan.layout.bitsOffset + plan.layout.bitmapBytes);
  }
  const SnfFont& font = build.font;
  size_t snf = sizeof(SnfHeader) + font.charCount * sizeof(SnfCharInfo) +
               font.propertyCount * sizeof(SnfProperty) + build.poolSize;
  if ((font.header.flags.get() & snfFlagInkMetrics) != 0 && font.inkInfos != nullptr) {
    snf += 2 * sizeof(SnfCharInfo) + font.charCount * sizeof(SnfCharInfo);
  }
  return size + padded(snf);
}

void typeInfo(ByteWriter& table, uint16_t type, uint16_t count) {
  ResourceTypeInfo info{};
  info.type = type;
  info.count = count;
  table.record(info);
}

void resourceEntry(ByteWriter& table, const Span& span, uint16_t flags, uint16_t id) {
  ResourceEntry entry{};
  entry.offset = static_cast<uint16_t>(span.start / unit);
  entry.length = static_cast<uint16_t>(span.length / unit);
  entry.flags = flags;
  entry.id = id;
  table.record(entry);
}

bool patchResourceTable(Build& build, ByteWriter& image) {
  const auto r = static_cast<uint16_t>(build.rows);
  ByteWriter& table = build.scratch;
  const size_t start = table.position();
  table.u16(fonAlignmentShift);                                                           // 0
  typeInfo(table, typeFontDir, 1);                                                        // 2
  resourceEntry(table, build.fontDir, flagsFontDir, static_cast<uint16_t>(12 * r + 58));  // 10
  typeInfo(table, typeFont, r);                                                           // 22
  for (uint16_t k = 0; k < r; ++k) {                                                      // 30
    resourceEntry(table, build.plans[k].span, flagsFont, static_cast<uint16_t>(0x8001 + k));
  }
  typeInfo(table, static_cast<uint16_t>(12 * r + 66), 1);  // 30 + 12R
  resourceEntry(table, build.snf, flagsSnf, 0x8001);       // 38 + 12R
  table.zeros(8);                                          // 50 + 12R
  table.u8(7);                                             // 58 + 12R
  table.bytes("FONTDIR", 7);
  table.u8(3);  // 66 + 12R
  table.bytes("SNF", 3);
  table.u8(0);  // 70 + 12R
  if (!table.ok() || table.position() - start != build.tableSize) return false;
  image.patch(fonResourceTablePosition, table.data() + start, build.tableSize);
  return image.ok();
}

bool patchHeaders(const Build& build, ByteWriter& image) {
  const Span& last = build.plans[build.rows - 1].span;
  size_t end = last.start + last.length;  // E
  DosHeader dos{};
  dos.magic = 0x5A4D;
  dos.lastPageBytes = static_cast<uint16_t>(end % 512);
  dos.pageCount = static_cast<uint16_t>(end / 512);
  dos.headerParagraphs = 0x20;
  dos.maximumAllocation = 0xFFFF;
  dos.initialSs = 4;
  dos.initialSp = 0x100;
  dos.checksum = 0xEB10;
  dos.relocationOffset = 0x40;
  dos.neHeaderOffset = static_cast<uint32_t>(fonNeHeaderPosition);
  NeHeader ne{};
  ne.signature[0] = 'N';
  ne.signature[1] = 'E';
  ne.linkerVersion = 5;
  ne.linkerRevision = 1;
  const auto entryOffset = static_cast<uint16_t>(build.entryTablePosition - fonNeHeaderPosition);
  ne.entryTableOffset = entryOffset;
  ne.entryTableLength = 2;
  ne.moduleFlags = 0x8000;
  ne.nonresidentNamesLength = static_cast<uint16_t>(build.descriptionLength + 4);
  ne.segmentTableOffset = 0x40;
  ne.resourceTableOffset = 0x40;
  ne.residentNamesOffset = static_cast<uint16_t>(0x40 + build.tableSize);
  ne.moduleReferenceOffset = entryOffset;
  ne.importedNamesOffset = entryOffset;
  ne.nonresidentNamesPosition = static_cast<uint32_t>(build.nonresidentPosition);
  ne.alignmentShift = fonAlignmentShift;
  ne.resourceSegmentCount = 3;
  ne.targetSystem = 2;
  ne.expectedVersion[0] = 3;
  image.patchRecord(0, dos);
  image.patchRecord(fonNeHeaderPosition, ne);
  return image.ok();
}

ResultCode buildImage(Build& build, SnfFont& font, ByteWriter& image) {
  const SnfHeader& h = font.header;
  build.rows = h.lastCol >= h.firstCol && h.lastRow >= h.firstRow ? h.lastRow - h.firstRow + 1 : 0;
  if (build.rows == 0 || build.baseName.empty()) return resultFailed;
  font.header.version1 = 4;
  font.header.version2 = 4;
  if (!planRows(build)) return resultFailed;
  build.tableSize = 12 * static_cast<size_t>(build.rows) + 71;
  // The scratch writer holds the properties, then the FONTDIR data and the resource table.
  build.scratch.reserve(font.propertyCount * (sizeof(SnfProperty) + 64) + fontDirSize(build) +
                        build.tableSize);
  if (!makeProperties(build)) return resultFailed;
  // One block for the whole image when it is within the limits of a FON file (one that is not
  // fails on a limit while it is written, as it grows).
  size_t size = imageSize(build);
  if (size != 0 && size <= 2 * fonMaxFontBytes && !image.reserve(image.position() + size)) {
    return resultFailed;
  }
  image.zeros(fonResourceTablePosition + build.tableSize);  // headers and table, patched last
  writeNames(build, image);
  ResultCode result = resultSuccess;
  size_t start = image.position();
  image.zeros(fontDirSize(build));
  if (!endResource(build, image, start, build.fontDir, "FONTDIR resource offset",
                   "FONTDIR resource length", result)) {
    return result;
  }
  result = writeRows(build, image);
  if (result == resultSuccess) result = writeSnf(build, font, image);
  if (result != resultSuccess) return result;
  bool patched =
      patchFontDir(build, image) && patchResourceTable(build, image) && patchHeaders(build, image);
  return patched ? resultSuccess : resultFailed;
}

void fillInfo(const Build& build, const ByteWriter& image, FonWriteInfo* info) {
  if (info == nullptr) return;
  info->failedField = build.failedField;
  info->rows = build.rows;
  info->wide = build.wide;
  info->size = image.position();
}

}  // namespace

std::string fontBaseName(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (std::string_view suffix : {std::string_view(".Z"), std::string_view(".gz")}) {
    if (name.size() > suffix.size() && name.ends_with(suffix)) {
      name.remove_suffix(suffix.size());
      break;
    }
  }
  if (name.size() > 4) name.remove_suffix(4);
  std::string base(name.substr(0, 8));
  for (char& c : base) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return base;
}

ResultCode fonBuildImage(RunContext& run, const char* inputPath, SnfFont& font, ByteWriter& image,
                         FonWriteInfo* info) {
  Build build(run, font, fontBaseName(inputPath));
  ResultCode result = buildImage(build, font, image);
  fillInfo(build, image, info);
  return result;
}
