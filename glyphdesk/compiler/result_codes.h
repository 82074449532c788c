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

// The process-wide error detail and BDF line counter of the current compile run.
struct ReaderDiagnostics {
  int detail = detailNone;
  int line = 0;
};

// Inline: the BDF reader counts every line it reads.
inline ReaderDiagnostics& readerDiagnostics() {
  static ReaderDiagnostics diagnostics;
  return diagnostics;
}
