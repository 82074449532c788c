// Fuzz target: the compress (".Z") and gzip decoders over arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "compiler/core/core.h"
#include "compiler/source/source.h"

namespace {

// Opens the input as a font source under one codec, then alternates reads of 1000 decoded bytes
// with skips of 0 to 255, the first byte of each chunk giving the distance, until a read comes
// back short.
void drain(const uint8_t* data, size_t size, FontSourceCodec codec) {
  RunContext run;
  auto source = fontSourceOpenMemory(run, data, size, codec);
  if (!source) return;
  uint8_t chunk[1000];
  while (fontSourceRead(*source, chunk, sizeof chunk) == sizeof chunk) {
    (void)fontSourceSkip(*source, chunk[0]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  drain(data, size, FontSourceCodec::compress);
  drain(data, size, FontSourceCodec::gzip);
  return 0;
}
