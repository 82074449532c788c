// Buffered byte reader over one input font file, decoding ".Z" and ".gz" input transparently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "glyphdesk/compiler/memory.h"
#include "glyphdesk/compiler/result_codes.h"

inline constexpr int fontSourceBufferSize = 8192;

struct FontSource;

// Why a source could not be opened, or why its input ended before its end.
struct FontSourceFailure {
  int reason = reasonNone;  // a FailureReason
  int systemError = 0;      // the system's error number, 0 when none
  bool failed() const { return reason != reasonNone || systemError != 0; }
};

// What lies beneath a source: a file, a memory block, or a decoder over another source.
class FontSourceBackend {
 public:
  virtual ~FontSourceBackend() = default;
  // Why the input ended early (a read error, damaged compressed data); none after a clean end.
  virtual FontSourceFailure failure() const { return failure_; }
  // Decodes what is left of a compressed stream, so that its check is made; plain input has none.
  virtual void finish(FontSource& /*source*/) {}
  // Refills the source's buffer; answers its first byte (with `left` = the rest) or -1 at the end.
  virtual int fill(FontSource& source) = 0;
  // Discards `count` bytes of which `source.left` are buffered; `count`, or -1 when it cannot.
  virtual int64_t skip(FontSource& source, uint64_t count) = 0;
  // Bytes still to be read, buffered ones included, when the input's size is known; else -1.
  virtual int64_t remaining(const FontSource& /*source*/) const { return -1; }
  // Reads up to `count` bytes past the (empty) buffer straight into `destination`: the count read,
  // 0 at the end of the input, or -1 when the backend reads only through `fill`.
  virtual int64_t readDirect(uint8_t* /*destination*/, size_t /*count*/) { return -1; }

 protected:
  FontSourceFailure failure_;
};

struct FontSource {
  const uint8_t* cursor = nullptr;  // next unread byte of `buffer`
  int32_t left = 0;                 // unread bytes at `cursor`
  uint8_t buffer[fontSourceBufferSize];
  MemOwned<FontSourceBackend> underlying;  // closed with the source
};

using FontSourcePtr = MemOwned<FontSource>;

enum class FontSourceCodec { plain, compress, gzip };

// Opens a regular font file (without waiting on a FIFO or device); a name ending in ".Z" is
// LZW-decoded, one ending in ".gz" inflated. Null when the file cannot be opened, is not a regular
// file, or its compressed header is not valid; `failure` (when given) then says why.
FontSourcePtr fontSourceOpen(const char* path, FontSourceFailure* failure = nullptr);
// A source over bytes in memory (not copied; they must outlive the source). For tests and fuzzing.
FontSourcePtr fontSourceOpenMemory(const uint8_t* data, size_t size, FontSourceCodec codec,
                                   FontSourceFailure* failure = nullptr);
// Opens `path` for reading when it is a regular file: its descriptor (and its size), or -1 with
// `failure` set. Never waits: a FIFO without a writer is refused like any other special file.
int fontFileOpen(const char* path, FontSourceFailure& failure, uint64_t* size = nullptr);
// The codec that a file name asks for.
FontSourceCodec fontSourceCodecForName(const char* path);

// The next byte 0..255, or -1 at the end of the input.
inline int fontSourceGet(FontSource& source) {
  if (source.left > 0) {
    --source.left;
    return *source.cursor++;
  }
  return source.underlying->fill(source);
}

// Copies up to `count` bytes; fewer only at the end of the input.
size_t fontSourceReadMore(FontSource& source, uint8_t* buffer, size_t count);
inline size_t fontSourceRead(FontSource& source, uint8_t* buffer, size_t count) {
  if (count > static_cast<size_t>(source.left)) return fontSourceReadMore(source, buffer, count);
  std::memcpy(buffer, source.cursor, count);  // the common case: all of it is buffered
  source.cursor += count;
  source.left -= static_cast<int32_t>(count);
  return count;
}
// Discards `count` bytes: `count`, or -1 when the input ends first or cannot be moved.
int64_t fontSourceSkip(FontSource& source, uint64_t count);
void fontSourceClose(FontSourcePtr source);
// Why the input ended early; none while it reads well or after a clean end.
FontSourceFailure fontSourceFailure(const FontSource& source);
// Decodes the rest of a compressed input so that damage at its end (a failed check) is found.
void fontSourceFinish(FontSource& source);
// Bytes still to be read for a plain file or memory block; -1 for decoded input of unknown size.
int64_t fontSourceRemaining(const FontSource& source);

// Stacks a decoder over `raw`; null (raw closed, `failure` set) when the header is not valid or
// memory is out.
FontSourcePtr lzwSourceOpen(FontSourcePtr raw, FontSourceFailure& failure);
FontSourcePtr gzipSourceOpen(FontSourcePtr raw, FontSourceFailure& failure);

// For the backends: `count` bytes were put in the buffer; answers the first byte (or -1 when none).
int fontSourceFilled(FontSource& source, size_t count);
// For the decoders: discards `count` bytes by reading them.
int64_t fontSourceSkipByReading(FontSource& source, uint64_t count);

// Makes a source around a backend (shared by the backends).
FontSourcePtr fontSourceMake(MemOwned<FontSourceBackend> backend);
