// The core of the font compiler, shared by every reader and writer: status codes and error
// details, the run context, the memory layer, the atom table, the in-memory font model and the
// bitmap helpers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "base/byte_writer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct RunContext;

// ---- Status codes and error details ----

enum ResultCode : int {
  resultFailed = 80,
  resultCannotOpen = 83,
  resultSuccess = 85,
  resultCannotCreate = 88,
  resultTooLarge = 90,
  resultWriteError = 91,
};

// Message ids of the error details.
enum ErrorDetail : int {
  detailNone = 0,
  detailPcfMagic = 1550,
  detailPcfPropertiesFormat = 1551,
  detailPcfStringPool = 1552,
  detailBdfNoEndChar = 2850,
  detailBdfSkippedNoEndChar = 2851,
  detailBdfStartChar = 2852,
  detailBdfEncoding = 2853,
  detailBdfSwidth = 2854,
  detailBdfDwidth = 2855,
  detailBdfBbx = 2856,
  detailBdfBitmap = 2857,
  detailBdfEndFont = 2858,
  detailBdfPropertyName = 2859,
  detailBdfEndProperties = 2860,
  detailBdfEncodingNegative = 2861,
  detailBdfSwidthY = 2862,
  detailBdfDwidthY = 2863,
  detailBdfTooManyChars = 2864,
  detailBdfChars = 2865,
  detailBdfCharsAlloc = 2866,
  detailBdfEncodingTooLarge = 2869,
  detailBdfTooFewChars = 2870,
  detailBdfStartFont = 2871,
  detailBdfFont = 2872,
  detailBdfSizeMissing = 2873,
  detailBdfSize = 2874,
  detailBdfSizeRange = 2875,
  detailBdfFontBoundingBox = 2876,
  detailBdfCharsNotPositive = 2877,
  detailBdfStartProperties = 2878,
  detailBdfStartPropertiesCount = 2879,
};

// Message ids that explain a failure no detail names (texts that follow message 1350 as the
// details do, or, from 1377 on, short reasons that other messages take as their argument).
enum FailureReason : int {
  reasonNone = 0,
  reasonPcfInvalid = 1553,        // a PCF rejection without a detail of its own
  reasonReadError = 1561,         // %s: the system's error text
  reasonDamaged = 1562,           // compressed data that do not decode or fail their check
  reasonCompressHeader = 1563,    // a ".Z" file without a valid header
  reasonGzipHeader = 1564,        // a ".gz" file without a valid header
  reasonNoMemory = 1565,          // an allocation failed while the font was read
  reasonTooLarge = 1566,          // more than a FON file can hold (the read answers 90)
  reasonRowTooLarge = 1567,       // a row of glyphs beyond an FNT resource's limits
  reasonNoCodeSelected = 1568,    // no glyph has a code in the ranges the compile was given
  reasonNotRegularFile = 1377,    // an input that is a FIFO, device or directory
  reasonSameFile = 1378,          // an output that is the input file itself
  reasonSameOutput = 1379,        // an output that another source of the run was written to
  reasonBdfNegativeBox = 2880,    // BBX with a negative width or height
  reasonBdfProperty = 2881,       // a property line that does not parse
  reasonBdfFewProperties = 2882,  // the input or ENDPROPERTIES before the announced count
  reasonBdfAscentMissing = 2883,  // FONT_ASCENT or FONT_DESCENT not given as a number
  reasonBdfAscentRange = 2884,    // FONT_ASCENT or FONT_DESCENT beyond 16 bits
  reasonBdfNoGlyph = 2885,        // no glyph with a code below 65536 and pixels
  reasonBdfGlyphTooLarge = 2886,  // a compiled glyph that cannot fit any FNT row
};

// What one run found out about its current file: the reader's error detail, the BDF line
// counter, and what explains a failure beyond the detail.
struct ReaderDiagnostics {
  int detail = detailNone;
  int line = 0;
  int reason = reasonNone;
  int systemError = 0;  // the system's error number of the failure, 0 when it has none
};

// ---- The memory layer: untyped blocks rounded up to 4 bytes, and owners that give them back ----

void memInit();
void memTerm();
// Allocations of a run: the run's fault plan may fail them, and every block that could not be
// had is counted in the run, so that an operation can tell that memory ran out while it worked.
void* memAlloc(RunContext& run, size_t size);
void* memRealloc(RunContext& run, void* block, long long size);
void memFree(void* block);

struct MemFree {
  void operator()(void* block) const { memFree(block); }
};

// An owned array of plain values from the memory layer.
template <class T>
using MemArray = std::unique_ptr<T[], MemFree>;

// An array of `count` plain values left unset, for callers that write every value before use;
// null on overflow or when memory is out.
template <class T>
MemArray<T> memAllocArrayUninit(RunContext& run, size_t count) {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  if (count > SIZE_MAX / sizeof(T)) return nullptr;
  return MemArray<T>(static_cast<T*>(memAlloc(run, count * sizeof(T))));
}

// A zero-filled array of `count` plain values, or null on overflow or when memory is out.
template <class T>
MemArray<T> memAllocArray(RunContext& run, size_t count) {
  MemArray<T> array = memAllocArrayUninit<T>(run, count);
  if (array) std::memset(static_cast<void*>(array.get()), 0, count * sizeof(T));
  return array;
}

// Resizes `array` to `count` values keeping its content; false (array unchanged) on failure.
template <class T>
bool memResizeArray(RunContext& run, MemArray<T>& array, size_t count) {
  if (count == 0 || count > SIZE_MAX / sizeof(T) || count * sizeof(T) > INT64_MAX) return false;
  void* moved = memRealloc(run, array.get(), static_cast<long long>(count * sizeof(T)));
  if (moved == nullptr) return false;
  (void)array.release();
  array.reset(static_cast<T*>(moved));
  return true;
}

template <class T>
struct MemDelete {
  void operator()(T* object) const {
    object->~T();
    memFree(object);
  }
};

// An owned object constructed in a block of the memory layer.
template <class T>
using MemOwned = std::unique_ptr<T, MemDelete<T>>;

// A value-initialised (zero-filled) object, or null when memory is out.
template <class T>
MemOwned<T> memNew(RunContext& run) {
  void* block = memAlloc(run, sizeof(T));
  if (block == nullptr) return nullptr;
  return MemOwned<T>(new (block) T{});
}

// ---- The atom table: string interning for property names and values, one table per run ----

using Atom = uint32_t;

struct AtomEntry;

// Bump allocation of entries; everything is given back at once.
struct AtomChunks {
  std::vector<MemArray<char>> chunks;
  size_t used = 0;  // of the last chunk
  size_t lastSize = 0;
};

// Open addressing with double hashing, a reverse map from atoms to entries, and the entries with
// their texts in chunks that are emptied together.
struct AtomTable {
  MemArray<AtomEntry*> slots;  // hash table
  size_t slotCount = 0;
  size_t entryCount = 0;
  MemArray<AtomEntry*> byAtom;  // index = atom
  size_t byAtomSize = 0;
  Atom lastAtom = 0;
  AtomChunks entries;
};

// The atom of the first `length` bytes of `text`; 0 when absent and `create` is 0, or on failure.
Atom atomMake(RunContext& run, const char* text, int length, int create);
// The interned text of an atom, or null for 0 and atoms not yet made.
const char* atomName(const RunContext& run, Atom atom);
// Forgets every atom of the run; the next one made is 1 again.
void atomsFree(RunContext& run);

// Test hook: the hash of a text as the table computes it.
uint32_t atomHash(const char* text, int length);

// ---- The run ----

// The state of one compile or index run, passed to the readers and writers: the fault plan of a
// test, the memory that ran out, the readers' diagnostics and the atom table. Runs on several
// threads each have their own; nothing of a run is shared between them.

// The operations a test may make fail.
enum class FaultPoint { allocate, open, write, seek, flush, close, rename, link, linkDescriptor };

// The one seam through which tests make a run fail: the memory layer and the output files ask it
// before each allocation and file operation. A run without one fails only where the system does.
class FaultPlan {
 public:
  virtual ~FaultPlan() = default;
  // Counts one operation; true (with errno set as the system would) when it is to fail. Called
  // from every thread of a run.
  virtual bool fails(FaultPoint point) = 0;
};

// A run is also the allocator of its byte images (base/byte_writer.h): through the memory layer,
// so that they fail as the run's plan says and count as its failures.
struct RunContext final : ByteAllocator {
  RunContext() = default;
  explicit RunContext(FaultPlan* plan) : faults(plan) {}
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  void* resize(void* block, size_t size) override;
  void release(void* block) override;

  FaultPlan* faults = nullptr;
  unsigned long long memoryFailures = 0;  // allocations that found no memory (injected included)
  ReaderDiagnostics diagnostics;
  AtomTable atoms;
};

// Whether the run's fault plan fails this operation now.
inline bool runFails(RunContext& run, FaultPoint point) {
  return run.faults != nullptr && run.faults->fails(point);
}

// ---- The font model: the X bitmap font that both readers fill and the conversion consumes ----

// How glyph bitmaps are laid out in memory.
struct GlyphFormat {
  int bitOrder;   // 1: leftmost pixel in the most significant bit
  int byteOrder;  // 1: most significant byte first within a scan unit
  int glyphPad;   // row padding in bytes: 1, 2, 4 or 8
  int scanUnit;   // unit of byteOrder in bytes: 1, 2 or 4
};

// The format the compile driver asks every reader for.
inline constexpr GlyphFormat compilerGlyphFormat{1, 0, 1, 1};

// A row padding a glyph format can have: 1, 2, 4 or 8 bytes.
inline bool glyphPadValid(int pad) {
  return pad == 1 || pad == 2 || pad == 4 || pad == 8;
}
// Bytes of one row `width` pixels wide padded to `pad` bytes; 0 for a pad other than 1, 2, 4, 8.
inline int bytesPerRow(int width, int pad) {
  if (!glyphPadValid(pad) || width <= 0) return 0;
  int bitsPerUnit = 8 * pad;  // a power of two: rounded up by a mask, not a division
  return ((width + bitsPerUnit - 1) & -bitsPerUnit) / 8;
}

// What one FON file can hold: an FNT row holds at most 65536 bitmap bytes, and the FONT
// resources of all rows end within 0x10000 units of 16 bytes.
inline constexpr uint32_t fntMaxBitmapBytes = 65536;
inline constexpr uint64_t fonMaxFontBytes = uint64_t{0x10000} * 16;
// A read keeps at most a small multiple of that (glyphs of other codes and wider paddings take
// room that the FON file does not): more bitmap bytes or glyphs make it too large.
inline constexpr uint64_t readerMaxBitmapBytes = 8 * fonMaxFontBytes;
inline constexpr int64_t readerMaxGlyphs = 4 * 65536;

// The 8-pixel strips that a glyph `width` pixels wide takes in an FNT bitmap: an even count.
inline int fntStrips(int width) {
  return width <= 0 ? 0 : ((width + 7) / 8 + 1) & ~1;
}

struct GlyphMetrics {
  int16_t leftSideBearing;
  int16_t rightSideBearing;
  int16_t characterWidth;
  int16_t ascent;
  int16_t descent;
  uint16_t attributes;
};
static_assert(sizeof(GlyphMetrics) == 12);

struct CharInfo {
  GlyphMetrics metrics;
  uint8_t* bits;  // into the font's bitmap block, or null for a glyph without pixels
};

struct FontProp {
  Atom name;
  int32_t value;  // a number, or the atom of a string
};
static_assert(sizeof(FontProp) == 8);

// The font-wide flags word.
struct FontFlags {
  uint32_t noOverlap : 1;
  uint32_t terminalFont : 1;
  uint32_t constantMetrics : 1;
  uint32_t constantWidth : 1;
  uint32_t inkInside : 1;
  uint32_t inkMetrics : 1;
  uint32_t allExist : 1;
  uint32_t drawDirection : 2;  // 0 left to right, 1 right to left
  uint32_t cachable : 1;
  uint32_t anamorphic : 1;
  uint32_t unused : 21;
};
static_assert(sizeof(FontFlags) == 4);

struct FontInfo {
  uint16_t firstCol, lastCol, firstRow, lastRow;
  uint16_t defaultCh;
  FontFlags flags;
  int16_t maxOverlap;
  GlyphMetrics maxbounds, minbounds;
  GlyphMetrics inkMaxbounds, inkMinbounds;
  int16_t fontAscent, fontDescent;
  int32_t nProps;
  MemArray<FontProp> props;
  MemArray<uint8_t> isStringProp;  // 1 string, 0 number, one per property
};

// The glyph store of a font.
struct BitmapFont {
  int32_t numChars = 0;
  MemArray<CharInfo> metrics;         // numChars glyphs in reading order
  MemArray<GlyphMetrics> inkMetrics;  // numChars tight ink boxes, or null
  MemArray<uint8_t> bitmaps;          // one block with every glyph's bitmap
  size_t bitmapsSize = 0;             // bytes of `bitmaps`
  MemArray<CharInfo*> encoding;       // one per code of the range, row-major; null: no glyph
  CharInfo* defaultGlyph = nullptr;
};

// Which reader filled a record (the conversion treats BDF and PCF fonts differently).
enum class FontOrigin : uint8_t { none, bdf, pcf };

struct FontRecord {
  FontInfo info{};
  GlyphFormat format{};
  MemOwned<BitmapFont> font;
  FontOrigin origin = FontOrigin::none;
};

// Columns and rows of a record's encoding range (0 when the range is empty).
inline size_t encodingColumns(const FontInfo& info) {
  return info.lastCol >= info.firstCol ? size_t{info.lastCol} - info.firstCol + 1 : 0;
}
inline size_t encodingRows(const FontInfo& info) {
  return info.lastRow >= info.firstRow ? size_t{info.lastRow} - info.firstRow + 1 : 0;
}

// A record owned by the memory layer, zero-filled; null when memory is out.
using FontRecordPtr = MemOwned<FontRecord>;
inline FontRecordPtr fontRecordAlloc(RunContext& run) {
  return memNew<FontRecord>(run);
}

// ---- Bounds of a font's glyphs ----

// Field-wise minima and maxima over the glyphs that are not blank (the attributes ANDed and
// ORed over all), the largest overlap, and the glyphs drawn each way.
struct GlyphBounds {
  GlyphMetrics min{INT16_MAX, INT16_MAX, INT16_MAX, INT16_MAX, INT16_MAX, UINT16_MAX};
  GlyphMetrics max{INT16_MIN, INT16_MIN, INT16_MIN, INT16_MIN, INT16_MIN, 0};
  int maxOverlap = INT16_MIN;
  int32_t rightToLeft = 0;
  int32_t leftToRight = 0;
  int32_t inked = 0;  // glyphs that are not blank
};

// No rows, no columns and no advance.
inline bool glyphIsBlank(const GlyphMetrics& m) {
  return m.ascent + m.descent == 0 && m.leftSideBearing == m.rightSideBearing &&
         m.characterWidth == 0;
}
// Field-wise minima and maxima of the five signed metrics (not the attributes) over glyphs,
// all five at once in registers where SSE2 is there.
class MetricsRange {
 public:
  explicit MetricsRange(const GlyphBounds& bounds) : lo_(load(bounds.min)), hi_(load(bounds.max)) {}
  void add(const GlyphMetrics& m) {
#if defined(__SSE2__)
    __m128i values = load(m);
    lo_ = _mm_min_epi16(lo_, values);
    hi_ = _mm_max_epi16(hi_, values);
#else
    lo_.leftSideBearing = std::min(lo_.leftSideBearing, m.leftSideBearing);
    lo_.rightSideBearing = std::min(lo_.rightSideBearing, m.rightSideBearing);
    lo_.characterWidth = std::min(lo_.characterWidth, m.characterWidth);
    lo_.ascent = std::min(lo_.ascent, m.ascent);
    lo_.descent = std::min(lo_.descent, m.descent);
    hi_.leftSideBearing = std::max(hi_.leftSideBearing, m.leftSideBearing);
    hi_.rightSideBearing = std::max(hi_.rightSideBearing, m.rightSideBearing);
    hi_.characterWidth = std::max(hi_.characterWidth, m.characterWidth);
    hi_.ascent = std::max(hi_.ascent, m.ascent);
    hi_.descent = std::max(hi_.descent, m.descent);
#endif
  }
  void store(GlyphBounds& bounds) const {
    store(bounds.min, lo_);
    store(bounds.max, hi_);
  }

 private:
#if defined(__SSE2__)
  using Fields = __m128i;
  // leftSideBearing .. ascent in one load or store of eight bytes, the descent on its own.
  static Fields load(const GlyphMetrics& from) {
    __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&from));
    return _mm_insert_epi16(first, from.descent, 4);
  }
  static void store(GlyphMetrics& to, Fields values) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&to), values);
    to.descent = static_cast<int16_t>(_mm_extract_epi16(values, 4));
  }
#else
  using Fields = GlyphMetrics;
  static Fields load(const GlyphMetrics& from) {
    return from;
  }
  static void store(GlyphMetrics& to, const Fields& values) {
    uint16_t attributes = to.attributes;
    to = values;
    to.attributes = attributes;
  }
#endif
  Fields lo_, hi_;
};

// Counts a glyph into the bounds but for the range of its metrics: true when it is not blank,
// so that its metrics count in the range.
inline bool glyphBoundsCount(GlyphBounds& bounds, const GlyphMetrics& m) {
  bounds.min.attributes &= m.attributes;
  bounds.max.attributes |= m.attributes;
  bounds.maxOverlap = std::max(bounds.maxOverlap, m.rightSideBearing - m.characterWidth);
  bool blank = glyphIsBlank(m);
  bool rightToLeft = !blank && m.characterWidth < 0;
  bounds.rightToLeft += rightToLeft;
  bounds.leftToRight += !rightToLeft;
  bounds.inked += !blank;
  return !blank;
}
// The bounds of `count` glyphs, the metrics of glyph `i` being `metricsAt(i)`.
template <class MetricsAt>
GlyphBounds glyphBoundsOver(size_t count, MetricsAt metricsAt) {
  GlyphBounds bounds;
  MetricsRange range(bounds);
  for (size_t i = 0; i < count; ++i) {
    const GlyphMetrics& m = metricsAt(i);
    if (glyphBoundsCount(bounds, m)) range.add(m);
  }
  range.store(bounds);
  return bounds;
}
// The bounds, the overlap and the drawing direction into the font information.
void fontStoreBounds(FontInfo& info, const GlyphBounds& bounds);
// noOverlap, constantMetrics, terminalFont, constantWidth and inkInside from the bounds.
void fontSetAcceleratorFlags(FontInfo& info);

// ---- Code subsets: a font compiled with only some of its codes ----

struct CodeRange {
  uint32_t first, last;  // 0 .. 65535, first <= last
};
using CodeRanges = std::vector<CodeRange>;

bool codeRangesContain(const CodeRanges& ranges, uint32_t code);
// A record with only the glyphs of `record` whose codes lie in `ranges` (bitmaps copied; the
// properties kept; the encoding range, default glyph, bounds and flags recomputed from them).
// Null when memory is out; a record with an empty range (first above last) when no glyph with
// pixels has a code in the ranges.
MemOwned<FontRecord> fontRecordSelect(RunContext& run, const FontRecord& record,
                                      const CodeRanges& ranges);

// ---- Bitmap helpers: in-place bit and byte reordering of glyph bitmaps, and row repadding ----

void bitOrderInvert(uint8_t* buffer, size_t count);
void byteSwap2(uint8_t* buffer, size_t count);
void byteSwap4(uint8_t* buffer, size_t count);
// The set pixels of a bitmap whose bytes are in pixel order: `height` rows `stride` bytes apart,
// of which the first `bytes` count (the last masked with `tail`). Sets `top` and `bottom` to the
// first and last row with a set pixel (both unchanged when none is set) and ORs every row into
// `combined` (`bytes` bytes, zeroed by the caller).
void bitmapInkRows(const uint8_t* bits, size_t stride, size_t bytes, uint8_t tail, int height,
                   int& top, int& bottom, uint8_t* combined);
// The columns of the leftmost and rightmost set pixel of a row of `bytes` bytes in pixel order
// (`bitOrder` as in GlyphFormat); false (both unchanged) when none is set.
bool bitmapRowExtent(const uint8_t* row, size_t bytes, int bitOrder, int& left, int& right);
// Copies `height` rows of `width` pixels between paddings; destination row bytes × height, or 0.
size_t bitmapRepad(const uint8_t* source, uint8_t* destination, int sourcePad, int destinationPad,
                   int width, int height);
