// Decoder of gzip (".gz") input, stacked over a raw font source.
#include <zlib.h>

#include <cstring>

#include "compiler/source/source.h"
#include "source_decoders.h"

namespace {

constexpr uint8_t gzipMagic[2] = {0x1F, 0x8B};

class GzipBackend final : public DecoderBackend {
 public:
  explicit GzipBackend(FontSourcePtr raw) : DecoderBackend(std::move(raw)) {}
  ~GzipBackend() override {
    if (initialised_) inflateEnd(&stream_);
  }

  // Starts inflating with the magic bytes already taken from the raw source.
  bool initialise() {
    initialised_ = inflateInit2(&stream_, 16 + MAX_WBITS) == Z_OK;
    std::memcpy(input_, gzipMagic, sizeof gzipMagic);
    stream_.next_in = input_;
    stream_.avail_in = sizeof gzipMagic;
    return initialised_;
  }

  int fill(FontSource& source) override {
    return fontSourceFilled(source, inflateInto(source.buffer, sizeof source.buffer));
  }

  void finish(FontSource& source) override {
    source.left = 0;
    while (!ended_) inflateInto(source.buffer, sizeof source.buffer);
  }

 private:
  size_t inflateInto(uint8_t* out, size_t size) {
    stream_.next_out = out;
    stream_.avail_out = static_cast<uInt>(size);
    while (stream_.avail_out > 0 && !ended_) inflateSome();
    return size - stream_.avail_out;
  }

  // Makes at least `count` raw bytes available (the unused ones are moved to the front);
  // false when the raw input ends first.
  bool haveInput(size_t count) {
    if (stream_.avail_in >= count) return true;
    std::memmove(input_, stream_.next_in, stream_.avail_in);
    stream_.next_in = input_;
    size_t room = sizeof input_ - stream_.avail_in;
    stream_.avail_in += static_cast<uInt>(fontSourceRead(*raw_, input_ + stream_.avail_in, room));
    return stream_.avail_in >= count;
  }

  void endWith(int reason) {
    ended_ = true;
    if (!failure_.failed()) failure_ = {reason, 0};
  }

  void inflateSome() {
    // The raw input ending inside a member cuts it short: its check is never made.
    if (!haveInput(1)) return endWith(reasonDamaged);
    int status = inflate(&stream_, Z_NO_FLUSH);
    if (status == Z_STREAM_END) return nextMember();
    if (status == Z_MEM_ERROR) return endWith(reasonNoMemory);
    // A data error (a failed check included), or no progress with input and room left.
    if (status != Z_OK) endWith(reasonDamaged);
  }

  // Another member follows when the next bytes are a gzip signature; anything else (the end of
  // the file, or padding that some writers leave) ends the input.
  void nextMember() {
    if (!haveInput(sizeof gzipMagic) ||
        std::memcmp(stream_.next_in, gzipMagic, sizeof gzipMagic) != 0) {
      ended_ = true;
      return;
    }
    if (inflateReset(&stream_) != Z_OK) endWith(reasonDamaged);
  }

  z_stream stream_{};
  bool initialised_ = false;
  bool ended_ = false;
  uint8_t input_[fontSourceBufferSize];
};

}  // namespace

FontSourcePtr gzipSourceOpen(RunContext& run, FontSourcePtr raw, FontSourceFailure& failure) {
  int first = fontSourceGet(*raw);
  int second = fontSourceGet(*raw);
  if (first != gzipMagic[0] || second != gzipMagic[1]) {
    FontSourceFailure beneath = fontSourceFailure(*raw);
    failure = beneath.failed() ? beneath : FontSourceFailure{reasonGzipHeader, 0};
    return nullptr;
  }
  failure = {reasonNoMemory, 0};
  void* block = memAlloc(run, sizeof(GzipBackend));
  if (block == nullptr) return nullptr;
  MemOwned<GzipBackend> decoder(new (block) GzipBackend(std::move(raw)));
  if (!decoder->initialise()) return nullptr;
  FontSourcePtr source = fontSourceMake(run, MemOwned<FontSourceBackend>(decoder.release()));
  if (source) failure = {};
  return source;
}
