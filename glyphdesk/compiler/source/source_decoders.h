// The font source's decoders and what the backends share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compiler/source/source.h"

// Stacks a decoder over `raw`; null (raw closed, `failure` set) when the header is not valid or
// memory is out.
FontSourcePtr lzwSourceOpen(RunContext& run, FontSourcePtr raw, FontSourceFailure& failure);
FontSourcePtr gzipSourceOpen(RunContext& run, FontSourcePtr raw, FontSourceFailure& failure);

// For the backends: `count` bytes were put in the buffer; answers the first byte (or -1 when none).
int fontSourceFilled(FontSource& source, size_t count);
// For the backends: the source reads `count` bytes at `data` next (the backend keeps them).
int fontSourceWindow(FontSource& source, const uint8_t* data, size_t count);
// For the decoders: discards `count` bytes by reading them.
int64_t fontSourceSkipByReading(FontSource& source, uint64_t count);

// Makes a source around a backend (shared by the backends).
FontSourcePtr fontSourceMake(RunContext& run, MemOwned<FontSourceBackend> backend);

// A decoder stacked over a raw source: skips by decoding, fails as the source beneath does first,
// and is the file beneath.
class DecoderBackend : public FontSourceBackend {
 public:
  explicit DecoderBackend(FontSourcePtr raw) : raw_(std::move(raw)) {}

  int64_t skip(FontSource& source, uint64_t count) override {
    return fontSourceSkipByReading(source, count);
  }

  FontSourceFailure failure() const override {
    FontSourceFailure beneath = fontSourceFailure(*raw_);
    return beneath.failed() ? beneath : failure_;
  }

  bool identity(uint64_t& device, uint64_t& inode) const override {
    return fontSourceIdentity(*raw_, device, inode);
  }

 protected:
  FontSourcePtr raw_;
};
