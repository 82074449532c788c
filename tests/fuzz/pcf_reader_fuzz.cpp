// Fuzz target: the PCF reader over arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "compiler/core/core.h"
#include "compiler/pcf/pcf.h"

// Reads the input as a PCF font into a newly allocated record, switching to a second glyph format
// when the last byte is 0xA5, and hands the record to the release call only after a successful
// read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RunContext run;
  FontSourcePtr source = fontSourceOpenMemory(run, data, size, FontSourceCodec::plain);
  FontRecordPtr record = fontRecordAlloc(run);
  if (source && record) {
    GlyphFormat format = compilerGlyphFormat;
    if (size > 0 && data[size - 1] == 0xA5) format = GlyphFormat{0, 1, 4, 2};  // the other path
    if (pcfReadFont(run, *record, *source, format) == resultSuccess) {
      pcfFontRelease(std::move(record));
    }
  }
  return 0;
}
