// The PCF reader: table of contents, properties, accelerators and the order of a whole read.
#include "glyphdesk/compiler/pcf_reader.h"

#include <cstring>

#include "glyphdesk/compiler/atom_table.h"
#include "glyphdesk/compiler/pcf_tables.h"

namespace {

constexpr uint32_t maxStringPool = 65536;
// Counted as stored, 4 + 1 + 4. sizeof(RawProperty) would not do, because alignment pads the
// struct.
constexpr uint64_t propertyRecordSize = 9;  // name offset, string flag, value

// Returns false so that a caller can record the detail and fail in one statement.
bool failWith(int detail) {
  readerDiagnostics().detail = detail;
  return false;
}

// The atom of the terminated text at `offset` of a pool of `size` bytes; 0 when it lies outside.
Atom poolAtom(const uint8_t* pool, uint32_t size, uint32_t offset) {
  if (offset >= size) return 0;
  const char* text = reinterpret_cast<const char*>(pool + offset);
  return atomMake(text, static_cast<int>(strnlen(text, size - offset)), 1);
}

// A property as stored, with offsets still unresolved. The string pool follows the records and the
// reader only moves forward, so the records are kept until the pool has been read.
struct RawProperty {
  uint32_t name;
  uint8_t isString;
  uint32_t value;
};

bool readRawProperties(PcfReader& reader, const PcfFormat& format, PcfArray<RawProperty>& raw) {
  uint32_t n = 0;
  if (!pcfRead32(reader, format.bigEndian, n) || !pcfCountFits(reader, n, propertyRecordSize))
    return false;
  if (!pcfArrayStart(raw, reader, n)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    RawProperty* property = pcfArrayNext(raw);
    if (property == nullptr || !pcfRead32(reader, format.bigEndian, property->name) ||
        !pcfRead8(reader, property->isString) ||
        !pcfRead32(reader, format.bigEndian, property->value))
      return false;
  }
  // The records are padded to a multiple of four bytes. As 9n and n leave the same remainder by 4,
  // n alone gives the padding: 3 records take 27 bytes, and 4 - 3 = 1 is skipped.
  return n % 4 == 0 || pcfSkipBytes(reader, 4 - n % 4);
}

// Interns the names and string values of the raw properties into the font information.
bool internProperties(FontInfo& info, const PcfArray<RawProperty>& raw, const uint8_t* pool,
                      uint32_t poolSize) {
  // At least one element is requested, so a font without properties does not depend on what an
  // empty allocation returns, and null here means failure.
  auto props = memAllocArray<FontProp>(std::max<size_t>(raw.filled, 1));
  auto isString = memAllocArray<uint8_t>(std::max<size_t>(raw.filled, 1));
  if (!props || !isString) return false;
  for (size_t i = 0; i < raw.filled; ++i) {
    const RawProperty& property = raw.items[i];
    if (property.name >= poolSize) return failWith(detailPcfStringPool);
    props[i].name = poolAtom(pool, poolSize, property.name);
    if (props[i].name == 0) return false;
    isString[i] = property.isString != 0 ? 1 : 0;
    // A plain number keeps its bit pattern and is read as signed, so 0xFFFFFFFF becomes -1. For a
    // string this is only the pool offset, replaced by the atom below.
    props[i].value = static_cast<int32_t>(property.value);
    if (isString[i] != 0) {
      Atom value = poolAtom(pool, poolSize, property.value);
      if (value == 0) return false;
      props[i].value = static_cast<int32_t>(value);
    }
  }
  // The font information changes only once every property has been interned; an earlier return
  // frees the local arrays and leaves it untouched.
  info.nProps = static_cast<int32_t>(raw.filled);
  info.props = std::move(props);
  info.isStringProp = std::move(isString);
  return true;
}

// Each flag has a byte of its own, of which only the low bit counts, or the low two for the draw
// direction.
void readFlags(FontInfo& info, const uint8_t bytes[8]) {
  info.flags.noOverlap = bytes[0] & 1;
  info.flags.constantMetrics = bytes[1] & 1;
  info.flags.terminalFont = bytes[2] & 1;
  info.flags.constantWidth = bytes[3] & 1;
  info.flags.inkInside = bytes[4] & 1;
  info.flags.inkMetrics = bytes[5] & 1;
  info.flags.drawDirection = bytes[6] & 3;
  info.flags.anamorphic = 0;
}

// The file stores these values in 32 bits while the model keeps 16. The low half carries the sign
// along: 0xFFFFFFFE becomes -2.
bool readShortFrom32(PcfReader& reader, bool bigEndian, int16_t& value) {
  uint32_t word = 0;
  if (!pcfRead32(reader, bigEndian, word)) return false;
  value = static_cast<int16_t>(word);
  return true;
}

// The order matters twice. Metrics set numChars and the glyph array, which the three later readers
// check against or point into, and pcfOpenTable cannot go back to a table before the current
// position.
bool readGlyphTables(FontRecord& record, BitmapFont& font, PcfReader& reader,
                     const PcfTableEntry* tables, uint32_t count, const GlyphFormat& format) {
  return pcfReadMetrics(font, reader, tables, count) &&
         pcfReadBitmaps(font, reader, tables, count, format) &&
         pcfReadInkMetrics(font, reader, tables, count) &&
         pcfReadEncoding(record.info, font, reader, tables, count);
}

// The row size arithmetic of the bitmap reader masks with glyphPad - 1, which works only for
// powers of two, and its unit swapping handles just 2 and 4, with 1 needing no swap.
bool validRequest(const GlyphFormat& format) {
  bool padOk =
      format.glyphPad == 1 || format.glyphPad == 2 || format.glyphPad == 4 || format.glyphPad == 8;
  bool unitOk = format.scanUnit == 1 || format.scanUnit == 2 || format.scanUnit == 4;
  return padOk && unitOk;
}

bool readFont(FontRecord& record, PcfReader& reader, GlyphFormat format) {
  uint32_t count = 0;
  MemArray<PcfTableEntry> tables = pcfReadTableOfContents(reader, count);
  if (!tables || !pcfReadProperties(record.info, reader, tables.get(), count)) return false;
  // When the BDF accelerators are present they are read in place of the plain ones, but after the
  // glyph tables rather than before them. Each is read at the point where the forward-only reader
  // is expected to meet it.
  bool bdfAccelerators = pcfFindTable(tables.get(), count, pcfBdfAccelerators) != nullptr;
  if (!bdfAccelerators &&
      !pcfReadAccelerators(record.info, reader, tables.get(), count, pcfAccelerators))
    return false;
  // The glyph data is built in a local object and handed to the record only when everything has
  // been read. record.info, in contrast, is filled along the way.
  MemOwned<BitmapFont> font = memNew<BitmapFont>();
  if (!font || !readGlyphTables(record, *font, reader, tables.get(), count, format)) return false;
  if (bdfAccelerators &&
      !pcfReadAccelerators(record.info, reader, tables.get(), count, pcfBdfAccelerators))
    return false;
  // The flag promises ink metrics that the conversion would then read.
  if (!font->inkMetrics) record.info.flags.inkMetrics = 0;
  record.font = std::move(font);
  record.format = format;
  record.origin = FontOrigin::pcf;
  return true;
}

}  // namespace

MemArray<PcfTableEntry> pcfReadTableOfContents(PcfReader& reader, uint32_t& count) {
  // Stays zero on every failure; the real count is stored only with a complete table.
  count = 0;
  reader.position = 0;
  // A negative answer means the source cannot tell its length. The limit is then unbounded, and
  // arrays and blocks grow as data arrives instead of being allocated whole from a claimed count.
  int64_t remaining = fontSourceRemaining(reader.source);
  reader.sizeKnown = remaining >= 0;
  reader.inputEnd = reader.sizeKnown ? static_cast<uint64_t>(remaining) : UINT64_MAX;
  reader.limit = reader.inputEnd;
  uint32_t magic = 0;
  // The table of contents is read least significant byte first; each table's own format word sets
  // the order only for its content.
  if (!pcfRead32(reader, false, magic)) return nullptr;
  if (magic != pcfMagic) {
    failWith(detailPcfMagic);
    return nullptr;
  }
  uint32_t n = 0;
  // The in-memory size doubles as the size of a record in the file, so a field added to
  // PcfTableEntry would make this check wrong.
  if (!pcfRead32(reader, false, n) || !pcfCountFits(reader, n, sizeof(PcfTableEntry)))
    return nullptr;
  PcfArray<PcfTableEntry> entries;
  if (!pcfArrayStart(entries, reader, n)) return nullptr;
  for (uint32_t i = 0; i < n; ++i) {
    PcfTableEntry* entry = pcfArrayNext(entries);
    if (entry == nullptr || !pcfRead32(reader, false, entry->type) ||
        !pcfRead32(reader, false, entry->format) || !pcfRead32(reader, false, entry->size) ||
        !pcfRead32(reader, false, entry->offset))
      return nullptr;
  }
  count = n;
  // `items` is a member, not a local variable, so it has to be moved explicitly.
  return std::move(entries.items);
}

bool pcfReadProperties(FontInfo& info, PcfReader& reader, const PcfTableEntry* tables,
                       uint32_t count) {
  PcfFormat format{};
  if (!pcfOpenTable(reader, tables, count, pcfProperties, format)) return false;
  if (format.variant != pcfVariantDefault) return failWith(detailPcfPropertiesFormat);
  PcfArray<RawProperty> raw;
  if (!readRawProperties(reader, format, raw)) return false;
  uint32_t poolSize = 0;
  if (!pcfRead32(reader, format.bigEndian, poolSize)) return false;
  if (poolSize > maxStringPool) return failWith(detailPcfStringPool);
  // The one extra zero byte terminates a last string that runs to the end of the pool.
  MemArray<uint8_t> pool = pcfReadBlock(reader, poolSize, 1);
  if (!pool) return false;
  return internProperties(info, raw, pool.get(), poolSize);
}

bool pcfReadAccelerators(FontInfo& info, PcfReader& reader, const PcfTableEntry* tables,
                         uint32_t count, uint32_t type) {
  PcfFormat format{};
  if (!pcfOpenTable(reader, tables, count, type, format)) return false;
  if (format.variant != pcfVariantDefault && format.variant != pcfVariantCompressed) return false;
  uint8_t flags[8];
  if (!pcfReadBytes(reader, flags, sizeof flags)) return false;
  readFlags(info, flags);
  // The metrics here are passed as uncompressed in both variants: in this table
  // pcfVariantCompressed means that ink bounds follow, not that the records are shorter.
  if (!readShortFrom32(reader, format.bigEndian, info.fontAscent) ||
      !readShortFrom32(reader, format.bigEndian, info.fontDescent) ||
      !readShortFrom32(reader, format.bigEndian, info.maxOverlap) ||
      !pcfReadMetric(reader, format, false, info.minbounds) ||
      !pcfReadMetric(reader, format, false, info.maxbounds))
    return false;
  // Without ink bounds of its own, the table's ordinary bounds stand in for them.
  if (format.variant != pcfVariantCompressed) {
    info.inkMinbounds = info.minbounds;
    info.inkMaxbounds = info.maxbounds;
    return true;
  }
  return pcfReadMetric(reader, format, false, info.inkMinbounds) &&
         pcfReadMetric(reader, format, false, info.inkMaxbounds);
}

ResultCode pcfReadFont(FontRecord& record, FontSource& source, GlyphFormat format) {
  PcfReader reader(source);
  // Readers report a failed allocation as a plain false, so the failure counter is compared before
  // and after to tell lack of memory from a bad file.
  unsigned long long memoryFailures = memFailures();
  if (validRequest(format) && readFont(record, reader, format)) return resultSuccess;
  // A failed read may already have filled the properties, so the arrays and their count are
  // cleared together and no count outlives its array.
  record.font.reset();
  record.info.props.reset();
  record.info.isStringProp.reset();
  record.info.nProps = 0;
  ReaderDiagnostics& diagnostics = readerDiagnostics();
  // Lack of memory overrides whatever else was noted. The general reason is set only when no
  // reader left a more specific reason or detail.
  if (memFailures() != memoryFailures) {
    diagnostics.reason = reasonNoMemory;
  } else if (diagnostics.detail == detailNone && diagnostics.reason == reasonNone) {
    diagnostics.reason = reasonPcfInvalid;
  }
  return diagnostics.reason == reasonTooLarge ? resultTooLarge : resultFailed;
}

void pcfFontRelease(FontRecordPtr record) {
  record.reset();
}
