// Decoder of the Unix compress (".Z") LZW format, stacked over a raw font source.
#include <cstring>

#include "compiler/source/source.h"
#include "source_decoders.h"

namespace {

// Decodes a compress stream into bytes that a FontSource hands out by the buffer. Opening checks
// the three header bytes, allocates the string tables and decodes the first code, in that order,
// since that code's byte already goes onto the stack. From then on each fill pops bytes off the
// stack, and whenever it is empty the next code is expanded onto it, last byte first. The code
// reader and the string decoder share the next free table index, which decides when codes grow
// wider.
constexpr int initialBits = 9;
constexpr int clearCode = 256;

class LzwBackend final : public DecoderBackend {
 public:
  LzwBackend(FontSourcePtr raw, int maxbits, bool blockMode)
      : DecoderBackend(std::move(raw)), maxbits_(maxbits), blockMode_(blockMode) {}

  bool allocateTables(RunContext& run) {
    size_t entries = size_t{1} << maxbits_;
    prefix_ = memAllocArray<uint16_t>(run, entries);
    suffix_ = memAllocArray<uint8_t>(run, entries);
    stack_ = memAllocArray<uint8_t>(run, entries);
    if (!prefix_ || !suffix_ || !stack_) return false;
    for (int i = 0; i < 256; ++i) suffix_[i] = static_cast<uint8_t>(i);
    maxMaxCode_ = static_cast<int>(entries);
    // In block mode 256 is the clear code, so strings start at 257.
    nextFree_ = blockMode_ ? 257 : 256;
    return true;
  }

  // Reads the first code and queues its byte.
  void start() {
    // An empty stream simply ends here, while a first code of 256 or more is damage, as no string
    // exists yet. Neither makes the open fail; the first fill finds the end.
    int code = readCode();
    if (code < 0 || code >= 256) {
      ended_ = true;
      if (code >= 256) failure_ = {reasonDamaged, 0};
      return;
    }
    previousCode_ = code;
    finalByte_ = static_cast<uint8_t>(code);
    stack_[stackTop_++] = finalByte_;
  }

  int fill(FontSource& source) override {
    size_t count = 0;
    while (count < sizeof source.buffer) {
      int byte = nextByte();
      if (byte < 0) break;
      source.buffer[count++] = static_cast<uint8_t>(byte);
    }
    return fontSourceFilled(source, count);
  }

 private:
  // The next code of the stream, least significant bit first; -1 at its end.
  int readCode() {
    // Codes come in groups of eight, `nBits_` bytes long. A clear or a width change drops the rest
    // of the current group, because the next code starts on a fresh one.
    if (clear_ || bitOffset_ >= bitSize_ || nextFree_ > maxCode_) {
      if (nextFree_ > maxCode_) {
        ++nBits_;
        // At full width the limit is one above the largest code, for example 4096 for 12 bits.
        // `nextFree_` stops at that value, so the width never grows past `maxbits_`.
        maxCode_ = nBits_ == maxbits_ ? maxMaxCode_ : (1 << nBits_) - 1;
      }
      if (clear_) {
        nBits_ = initialBits;
        maxCode_ = (1 << nBits_) - 1;
        clear_ = false;
      }
      size_t got = fontSourceRead(*raw_, group_, static_cast<size_t>(nBits_));
      if (got == 0) return -1;
      bitOffset_ = 0;
      // Only whole codes count: a group cut short still yields those it holds.
      bitSize_ = static_cast<int>(got) * 8 - (nBits_ - 1);
      // Nine bytes of 9-bit codes give 72 - 8 = 64, so codes start at offsets 0, 9 and so on to
      // 63. A single byte gives 0: no whole code.
      if (bitSize_ <= 0) return -1;
    }
    int byteIndex = bitOffset_ >> 3;
    int shift = bitOffset_ & 7;
    uint32_t window = 0;
    // Three bytes suffice: a shift of at most 7 plus 16 bits is 23. The bound matters for the last
    // 16-bit code, which starts at byte 14 of 16.
    for (int i = 0; i < 3 && byteIndex + i < static_cast<int>(sizeof group_); ++i) {
      window |= static_cast<uint32_t>(group_[byteIndex + i]) << (8 * i);
    }
    bitOffset_ += nBits_;
    return static_cast<int>((window >> shift) & ((1u << nBits_) - 1));
  }

  int nextByte() {
    if (stackTop_ > 0) return stack_[--stackTop_];
    if (ended_) return -1;
    if (!decodeString()) {
      ended_ = true;
      return -1;
    }
    return stack_[--stackTop_];
  }

  // A code that no compress stream holds: the input is damaged.
  bool damaged() {
    failure_ = {reasonDamaged, 0};
    return false;
  }

  // Decodes the next string onto the stack; false at the end of the stream or on a bad code.
  bool decodeString() {
    int code = readCode();
    if (code < 0) return false;
    bool afterClear = false;
    if (code == clearCode && blockMode_) {
      std::memset(prefix_.get(), 0, 256 * sizeof(uint16_t));
      clear_ = true;
      // The literal after the clear fills entry 256, which is never looked up because 256 means
      // clear; real strings thus start at 257 again.
      nextFree_ = 256;
      afterClear = true;
      code = readCode();
      if (code < 0) return false;
    }
    // The first code after a clear is a literal; no code may lie beyond the next free one.
    if ((afterClear && code >= 256) || code > nextFree_ || code >= maxMaxCode_) return damaged();
    int incoming = code;
    size_t capacity = static_cast<size_t>(maxMaxCode_);
    // The code names the entry this very step will add: the previous string plus its own first
    // byte. After a first code 97, code 257 in block mode pushes 97 twice and then stores entry
    // 257 as (97, 97).
    if (code == nextFree_) {
      stack_[stackTop_++] = finalByte_;
      code = previousCode_;
    }
    while (code >= 256) {
      if (stackTop_ >= capacity) return damaged();
      stack_[stackTop_++] = suffix_[code];
      code = prefix_[code];
    }
    if (stackTop_ >= capacity) return damaged();
    finalByte_ = suffix_[code];
    stack_[stackTop_++] = finalByte_;
    if (nextFree_ < maxMaxCode_) {
      // The new entry is the previous string extended by the first byte of this one, so it can
      // only be stored once the chain has been walked. A full table stays as it is until a clear.
      prefix_[nextFree_] = static_cast<uint16_t>(previousCode_);
      suffix_[nextFree_] = finalByte_;
      ++nextFree_;
    }
    previousCode_ = incoming;
    return true;
  }

  int maxbits_;
  bool blockMode_;
  int nBits_ = initialBits;
  int maxCode_ = (1 << initialBits) - 1;
  int maxMaxCode_ = 0;
  int nextFree_ = 0;
  bool clear_ = false;
  bool ended_ = false;
  uint8_t group_[16] = {};
  int bitOffset_ = 0;
  int bitSize_ = 0;
  MemArray<uint16_t> prefix_;
  MemArray<uint8_t> suffix_;
  MemArray<uint8_t> stack_;
  size_t stackTop_ = 0;
  int previousCode_ = 0;
  uint8_t finalByte_ = 0;
};

}  // namespace

FontSourcePtr lzwSourceOpen(RunContext& run, FontSourcePtr raw, FontSourceFailure& failure) {
  uint8_t header[3] = {};
  bool complete = fontSourceRead(*raw, header, 3) == 3;
  int maxbits = header[2] & 0x1F;
  // The upper limit of 16 keeps codes within the 16-bit prefixes and a group within `group_`.
  if (!complete || header[0] != 0x1F || header[1] != 0x9D || maxbits < 12 || maxbits > 16) {
    FontSourceFailure beneath = fontSourceFailure(*raw);
    failure = beneath.failed() ? beneath : FontSourceFailure{reasonCompressHeader, 0};
    return nullptr;
  }
  bool blockMode = (header[2] & 0x80) != 0;
  // Set ahead, since each early return below means an allocation failed; cleared once the source
  // exists.
  failure = {reasonNoMemory, 0};
  void* block = memAlloc(run, sizeof(LzwBackend));
  if (block == nullptr) return nullptr;
  MemOwned<LzwBackend> decoder(new (block) LzwBackend(std::move(raw), maxbits, blockMode));
  if (!decoder->allocateTables(run)) return nullptr;
  decoder->start();
  FontSourcePtr source = fontSourceMake(run, MemOwned<FontSourceBackend>(decoder.release()));
  if (source) failure = {};
  return source;
}
