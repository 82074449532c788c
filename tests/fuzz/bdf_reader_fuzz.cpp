// Fuzz target: the BDF reader over arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "compiler/bdf/bdf.h"
#include "compiler/core/core.h"

// Reads each input as a plain in-memory source into a fresh record, skips the read if either is
// null, and releases both whatever the reader returns.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RunContext run;
  FontSourcePtr source = fontSourceOpenMemory(run, data, size, FontSourceCodec::plain);
  FontRecordPtr record = fontRecordAlloc(run);
  if (source && record) bdfReadFont(run, *record, *source, compilerGlyphFormat);
  bdfFontRelease(std::move(record));
  fontSourceClose(std::move(source));
  return 0;
}
