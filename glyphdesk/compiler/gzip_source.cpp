// Decoder of gzip (".gz") input, stacked over a raw font source.
#include <zlib.h>

#include "glyphdesk/compiler/font_source.h"

namespace {

// Inflates gzip data pulled from a raw font source and serves it through the backend interface.
// Opening checks the two magic bytes, moves the raw source into the decoder and primes zlib with
// them. From then on a refill inflates straight into the source's own buffer, fetching more
// compressed input when the last batch is used up. Once the end flag is set, later refills produce
// no bytes.
class GzipBackend final : public FontSourceBackend {
 public:
  explicit GzipBackend(FontSourcePtr raw) : raw_(std::move(raw)) {}
  ~GzipBackend() override {
    if (initialised_) inflateEnd(&stream_);
  }

  // Starts inflating with the magic bytes already taken from the raw source.
  bool initialise(uint8_t first, uint8_t second) {
    initialised_ = inflateInit2(&stream_, 16 + MAX_WBITS) == Z_OK;
    // The opening check already took these two bytes from the raw source, so they are replayed
    // here as the first input; zlib needs them to recognise the header.
    input_[0] = first;
    input_[1] = second;
    stream_.next_in = input_;
    stream_.avail_in = 2;
    return initialised_;
  }

  int fill(FontSource& source) override {
    stream_.next_out = source.buffer;
    stream_.avail_out = sizeof source.buffer;
    while (stream_.avail_out > 0 && !ended_) inflateSome();
    size_t count = sizeof source.buffer - stream_.avail_out;
    return fontSourceFilled(source, count);
  }

  int64_t skip(FontSource& source, uint64_t count) override {
    return fontSourceSkipByReading(source, count);
  }

 private:
  void inflateSome() {
    if (stream_.avail_in == 0) {
      stream_.next_in = input_;
      stream_.avail_in = static_cast<uInt>(fontSourceRead(*raw_, input_, sizeof input_));
      if (stream_.avail_in == 0) {
        ended_ = true;  // truncated stream, or the end after the last member
        return;
      }
    }
    int status = inflate(&stream_, Z_NO_FLUSH);
    if (status == Z_STREAM_END) {
      // Another member may follow.
      if (inflateReset(&stream_) != Z_OK) ended_ = true;
    } else if (status != Z_OK) {
      ended_ = true;
    }
  }

  FontSourcePtr raw_;
  z_stream stream_{};
  bool initialised_ = false;
  bool ended_ = false;
  uint8_t input_[fontSourceBufferSize];
};

}  // namespace

FontSourcePtr gzipSourceOpen(FontSourcePtr raw) {
  int first = fontSourceGet(*raw);
  int second = fontSourceGet(*raw);
  if (first != 0x1F || second != 0x8B) return nullptr;
  void* block = memAlloc(sizeof(GzipBackend));
  if (block == nullptr) return nullptr;
  MemOwned<GzipBackend> decoder(new (block) GzipBackend(std::move(raw)));
  if (!decoder->initialise(0x1F, 0x8B)) return nullptr;
  // The two owner types have different deleters and do not convert, so ownership passes through a
  // bare pointer.
  return fontSourceMake(MemOwned<FontSourceBackend>(decoder.release()));
}
