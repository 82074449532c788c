// DrawText: prefix marks, line breaking and word wrapping, alignment, clipping and measuring.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gdi_fonts.h"

namespace gdi {
namespace {

// Lays out a text in a rectangle and draws or only measures it. Prefix marks are stripped first,
// and later steps work on the resulting string, so line bounds and underline marks are both
// indexes into it. The string is then cut into lines, marks are assigned to the lines that contain
// them, and the lines are aligned, given a background if the mode is opaque, and drawn. Measuring
// uses the same lines as drawing, so both agree on the height of a line and the number of lines.
struct Line {
  int start = 0;
  int end = 0;  // exclusive, trailing blanks left out
  int width = 0;
  int underline = -1;  // index within the line
};

// The text as shown: "&x" becomes x, marked for underlining; "&&" becomes "&".
std::string stripPrefixes(const char* text, int length, bool prefixes, std::vector<int>& marks) {
  std::string shown;
  for (int i = 0; i < length; ++i) {
    if (prefixes && text[i] == '&') {
      // Steps over the mark to the character behind it; a lone mark at the very end is dropped.
      if (++i >= length) break;
      // The size before appending is the index the character will get: "A&&B &C" is shown as "A&B
      // C" with a mark at 4.
      if (text[i] != '&') marks.push_back(static_cast<int>(shown.size()));
    }
    shown += text[i];
  }
  return shown;
}

int widthOf(FontObject& font, const std::string& s, int start, int end) {
  return end > start ? fontTextWidth(font, s.data() + start, end - start) : 0;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// Breaks one paragraph [start, end) into lines no wider than maxWidth, between words.
void wrapParagraph(FontObject& font, const std::string& s, int start, int end, int maxWidth,
                   std::vector<Line>& lines) {
  int pos = start;
  // Runs at least once, so an empty paragraph still yields an empty line and keeps its height.
  do {
    int lineEnd = pos, scan = pos;
    while (scan < end) {
      int wordEnd = scan;
      while (wordEnd < end && !isBlank(s[static_cast<size_t>(wordEnd)])) ++wordEnd;
      // The first word is accepted whatever its width. At 8 pixels a character and a limit of 60,
      // "aaa bbb" takes 56 and stays together, while adding " ccc" makes 88 and leaves that word
      // for the next line.
      if (lineEnd > pos && widthOf(font, s, pos, wordEnd) > maxWidth) break;
      lineEnd = wordEnd;
      scan = wordEnd;
      while (scan < end && isBlank(s[static_cast<size_t>(scan)])) ++scan;
      if (widthOf(font, s, pos, lineEnd) > maxWidth) break;  // a lone word wider than the line
    }
    // Reached when no word was taken, as with a paragraph of blanks only; the line then covers the
    // blanks so that the loop moves forward.
    if (lineEnd == pos) lineEnd = scan = std::max(scan, pos);
    lines.push_back(Line{pos, lineEnd, widthOf(font, s, pos, lineEnd), -1});
    pos = scan;
    while (pos < end && isBlank(s[static_cast<size_t>(pos)])) ++pos;
  } while (pos < end);
}

std::vector<Line> breakLines(FontObject& font, const std::string& s, UINT format, int maxWidth) {
  std::vector<Line> lines;
  const int n = static_cast<int>(s.size());
  // Line break characters get no special treatment in this mode and stay in the one line.
  if (format & DT_SINGLELINE) {
    lines.push_back(Line{0, n, widthOf(font, s, 0, n), -1});
    return lines;
  }
  int start = 0;
  while (start <= n) {
    int end = start;
    while (end < n && s[static_cast<size_t>(end)] != '\r' && s[static_cast<size_t>(end)] != '\n')
      ++end;
    if (format & DT_WORDBREAK)
      wrapParagraph(font, s, start, end, maxWidth, lines);
    else
      lines.push_back(Line{start, end, widthOf(font, s, start, end), -1});
    if (end >= n) break;
    // A CR LF pair counts as one break, so "a\r\n\r\nb" gives three lines, the middle one empty.
    start = end + ((s[static_cast<size_t>(end)] == '\r' && end + 1 < n &&
                    s[static_cast<size_t>(end) + 1] == '\n')
                       ? 2
                       : 1);
    // A break at the very end of the text does not open a further empty line.
    if (start == n) break;
  }
  return lines;
}

// Turns text positions into positions within a line. Only the first mark that falls in a line is
// kept.
void markUnderlines(std::vector<Line>& lines, const std::vector<int>& marks) {
  for (Line& line : lines)
    for (int mark : marks)
      if (mark >= line.start && mark < line.end && line.underline < 0)
        line.underline = mark - line.start;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

int DrawTextA(HDC handle, const char* text, int length, RECT* rect, UINT format) {
  DcObject* dc = findDc(handle);
  if (dc == nullptr || rect == nullptr || (text == nullptr && length != 0)) return 0;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  FontObject& font = dcFont(*dc);
  if (!font.face) return 0;
  std::vector<int> marks;
  std::string shown = stripPrefixes(text, length, (format & DT_NOPREFIX) == 0, marks);
  std::vector<Line> lines = breakLines(font, shown, format, rect->right - rect->left);
  markUnderlines(lines, marks);
  const int lineHeight =
      font.metrics.tmHeight + ((format & DT_EXTERNALLEADING) ? font.metrics.tmExternalLeading : 0);
  const int total = lineHeight * static_cast<int>(lines.size());
  // Returns before alignment and drawing; left and top stay, and only right and bottom are
  // changed.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& line : lines) widest = std::max(widest, line.width);
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  int y = rect->top;
  if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
    y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
  else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
    y = rect->bottom - lineHeight;
  RECT limit{};
  const RECT* limitPtr = nullptr;
  if ((format & DT_NOCLIP) == 0) {
    // With nothing visible the result is still the height that drawing would have returned,
    // including the offset from vertical alignment.
    if (!clipRect(*dc, rect->left, rect->top, rect->right, rect->bottom, limit))
      return y - rect->top + total;
    limitPtr = &limit;
  }
  for (const Line& line : lines) {
    int x = rect->left;
    // In a rectangle 100 wide a line of 40 starts 30 in. If both flags are set, the right
    // alignment below wins.
    if (format & DT_CENTER) x = rect->left + (rect->right - rect->left - line.width) / 2;
    if (format & DT_RIGHT) x = rect->right - line.width;
    if (dc->state.bkMode == OPAQUE && line.width > 0) {
      RECT cell;
      // The box is as high as the font without external leading, so the extra gap between lines is
      // not painted.
      if (clipRect(*dc, x, y, x + line.width, y + font.metrics.tmHeight, cell) &&
          (limitPtr == nullptr || intersect(cell, limit, cell))) {
        BrushSampler paper;
        paper.null = false;
        paper.solidPixel = surfaceColor(*dc, dc->state.bkColor);
        patternFill(*dc, paper, cell, 0xF0);
      }
    }
    textDraw(*dc, x, y, shown.data() + line.start, line.end - line.start, limitPtr, line.underline);
    y += lineHeight;
  }
  return y - rect->top;
}
