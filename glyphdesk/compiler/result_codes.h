// Status codes of the font compiler and the error details its readers leave for the driver.
#pragma once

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

// The process-wide diagnostics of the current compile run: the reader's error detail, the BDF
// line counter, and what explains a failure beyond the detail.
struct ReaderDiagnostics {
  int detail = detailNone;
  int line = 0;
  int reason = reasonNone;
  int systemError = 0;  // the system's error number of the failure, 0 when it has none
};

// Inline: the BDF reader counts every line it reads.
inline ReaderDiagnostics& readerDiagnostics() {
  static ReaderDiagnostics diagnostics;
  return diagnostics;
}
