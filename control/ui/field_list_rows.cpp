// The field list's rows: each row is one line of the list box, its fields formatted and ended by
// tabs; the exported functions that set the format and add, read, change and remove rows.
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "field_list.h"
#include "platform/controls.h"

namespace qz::fieldlist {

namespace {

// Limits of a format: beyond them a format is refused.
constexpr int kMaxFields = 256;
constexpr int kMaxTextWidth = 4096;       // characters
constexpr int kMaxPixels = 4096;          // a bitmap cell's sides
constexpr std::size_t kNumberToken = 12;  // "-2147483648\t" or "4294967295\t"
constexpr std::size_t kValueToken = 11;   // "0xffffffff\t"

bool isText(const FieldListField& f) {
  return f.type == fieldListText || f.type == fieldListLightText;
}
// Fields outside this range have no token in the row. formatRow and parseRow must both skip them
// by this test, or tokens and fields would no longer match.
bool isStored(const FieldListField& f) {
  return f.type >= fieldListText && f.type <= fieldListValue;
}

// At most f.width characters are read, so a text that long needs no terminator. Tabs become blanks
// because a tab ends a token: with width 5, the text ab, tab, cdef is stored as a blank, ab cd and
// the closing tab. A null text counts as empty.
void appendText(std::string& row, const FieldListField& f, const char* text) {
  row += ' ';
  std::size_t start = row.size();
  if (text) row.append(text, strnlen(text, static_cast<std::size_t>(f.width)));
  std::replace(row.begin() + static_cast<std::ptrdiff_t>(start), row.end(), '\t', ' ');
  row += '\t';
}

// Numbers are narrowed before they are written: to 32 bits for a value field, 16 unsigned for a
// bitmap id and 16 signed for the others, so 40000 stays 40000 as a bitmap id but becomes -25536
// for a check mark.
void appendToken(std::string& row, const FieldListField& f, LONG_PTR value) {
  if (isText(f)) {
    appendText(row, f, reinterpret_cast<const char*>(value));
    return;
  }
  char token[kNumberToken + 1];
  int n = 0;
  if (f.type == fieldListValue)
    n = std::snprintf(token, sizeof token, "%#lx\t",
                      static_cast<unsigned long>(static_cast<uint32_t>(value)));
  else if (f.type == fieldListBitmap)
    n = std::snprintf(token, sizeof token, "%u\t",
                      static_cast<unsigned>(static_cast<uint16_t>(value)));
  else
    n = std::snprintf(token, sizeof token, "%d\t", static_cast<int>(static_cast<int16_t>(value)));
  if (n > 0) row.append(token, std::min(static_cast<std::size_t>(n), sizeof token - 1));
}

// Only text and bitmap fields are measured, since cellSize takes no size from the caller for the
// other types. A count of 0 is valid even with a null format.
bool validFormat(int count, const FieldListField* format) {
  if (count < 0 || count > kMaxFields || (count > 0 && !format)) return false;
  for (int i = 0; i < count; ++i) {
    const FieldListField& f = format[i];
    if (isText(f) && (f.width < 0 || f.width > kMaxTextWidth)) return false;
    if (f.type == fieldListBitmap &&
        (f.width < 0 || f.width > kMaxPixels || f.height < 0 || f.height > kMaxPixels))
      return false;
  }
  return true;
}

// from_chars leaves the value alone when there are no digits or the number does not fit, so both
// give 0; it stops at the first character that is no digit.
template <class Int>
Int parseInt(std::string_view digits, int base) {
  Int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  return value;
}

}  // namespace

// A text field counts its width plus the leading blank and the tab; a text of width 10 and a value
// field give 1 + 12 + 11 = 24.
std::size_t longestRow(const std::vector<FieldListField>& format) {
  std::size_t n = 1;
  for (const FieldListField& f : format) {
    if (isText(f))
      n += static_cast<std::size_t>(f.width) + 2;
    else if (f.type == fieldListValue)
      n += kValueToken;
    else if (isStored(f))
      n += kNumberToken;
  }
  return n;
}

void formatRow(FieldList& fl, const LONG_PTR* values, const std::vector<std::string>* old,
               bool update) {
  fl.row.clear();
  for (std::size_t i = 0; i < fl.format.size(); ++i) {
    const FieldListField& f = fl.format[i];
    if (!isStored(f)) continue;
    LONG_PTR v = values ? values[i] : 0;
    // In an update 0 means keep, except for a check mark, where 0 is the cleared state and so has
    // to be taken as given.
    if (!update || v != 0 || f.type == fieldListCheck) {
      appendToken(fl.row, f, v);
    } else if (old && i < old->size()) {
      fl.row += (*old)[i];
      fl.row += '\t';
    } else {
      appendToken(fl.row, f, 0);
    }
  }
}

// The tokens stay in fl.values until the next call, and drawing a row is such a call, so they must
// be used before anything can repaint the list. When the row has fewer tokens than the format has
// fields, the remaining ones are empty and read as 0 or as an empty text.
bool parseRow(FieldList& fl, int index) {
  LRESULT length = SendMessageA(fl.list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return false;
  fl.read.assign(static_cast<std::size_t>(length) + 1, '\0');
  LRESULT got = SendMessageA(fl.list, LB_GETTEXT, static_cast<WPARAM>(index),
                             reinterpret_cast<LPARAM>(fl.read.data()));
  if (got < 0) return false;
  fl.read.resize(std::min(static_cast<std::size_t>(got), static_cast<std::size_t>(length)));
  std::string_view rest = fl.read;
  for (std::size_t i = 0; i < fl.format.size(); ++i) {
    fl.values[i].clear();
    if (!isStored(fl.format[i])) continue;
    std::size_t tab = rest.find('\t');
    fl.values[i].assign(rest.substr(0, tab));
    rest = tab == std::string_view::npos ? std::string_view{} : rest.substr(tab + 1);
  }
  return true;
}

std::string_view tokenText(std::string_view token) {
  return !token.empty() && token.front() == ' ' ? token.substr(1) : token;
}

LONG_PTR tokenNumber(const FieldListField& f, std::string_view token) {
  if (f.type == fieldListValue) {
    // The %#lx of appendToken writes 0 without the 0x prefix, so a token without it is read as
    // decimal.
    bool hex = token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X');
    auto v = parseInt<unsigned long long>(hex ? token.substr(2) : token, hex ? 16 : 10);
    return static_cast<LONG_PTR>(static_cast<uint32_t>(v));
  }
  auto v = parseInt<long long>(token, 10);
  if (f.type == fieldListBitmap) return static_cast<uint16_t>(v);
  return static_cast<int16_t>(v);
}

FieldList* fieldListOf(HWND control) {
  // Room for one character more than the class name, so that a longer name with the same beginning
  // is not cut down to a match.
  char name[sizeof kClassName + 1] = {};
  if (!control || GetClassNameA(control, name, sizeof name) <= 0 ||
      strcasecmp(name, kClassName) != 0)
    return nullptr;
  return reinterpret_cast<FieldList*>(GetWindowLongPtrA(control, kStateSlot));
}

}  // namespace qz::fieldlist

using namespace qz::fieldlist;

namespace {

int listAnswer(const FieldList& fl, UINT message, WPARAM wParam, const std::string* text) {
  LPARAM lParam = text ? reinterpret_cast<LPARAM>(text->c_str()) : 0;
  return static_cast<int>(SendMessageA(fl.list, message, wParam, lParam));
}

}  // namespace

// Rows already in the list are not converted: from here on they are split by the new format, so
// the format belongs before the first row.
extern "C" int fieldListSetFormat(HWND control, int fieldCount, const FieldListField* format) {
  FieldList* fl = fieldListOf(control);
  if (!fl || !validFormat(fieldCount, format)) return 0;
  fl->format.assign(format, format + fieldCount);
  fl->values.assign(fl->format.size(), {});
  fl->cells.assign(fl->format.size(), RECT{});
  layoutCells(*fl);
  fl->row.reserve(longestRow(fl->format));
  fl->read.reserve(longestRow(fl->format));
  SendMessageA(fl->list, LB_SETITEMHEIGHT, 0, fl->rowHeight);
  RECT c{};
  GetClientRect(control, &c);
  MoveWindow(fl->list, 2, 2, c.right - 4, c.bottom - 4, TRUE);
  return 1;
}

extern "C" int fieldListAddItem(HWND control, const LONG_PTR* values) {
  FieldList* fl = fieldListOf(control);
  if (!fl || (!values && !fl->format.empty())) return LB_ERR;
  formatRow(*fl, values, nullptr, false);
  return listAnswer(*fl, LB_ADDSTRING, 0, &fl->row);
}

extern "C" int fieldListInsertItem(HWND control, int index, const LONG_PTR* values) {
  FieldList* fl = fieldListOf(control);
  if (!fl || (!values && !fl->format.empty())) return LB_ERR;
  formatRow(*fl, values, nullptr, false);
  return listAnswer(*fl, LB_INSERTSTRING, static_cast<WPARAM>(index), &fl->row);
}

extern "C" int fieldListRemoveItem(HWND control, int index) {
  FieldList* fl = fieldListOf(control);
  return fl ? listAnswer(*fl, LB_DELETESTRING, static_cast<WPARAM>(index), nullptr) : LB_ERR;
}

extern "C" int fieldListSelectItem(HWND control, int index) {
  FieldList* fl = fieldListOf(control);
  return fl ? listAnswer(*fl, LB_SETCURSEL, static_cast<WPARAM>(index), nullptr) : LB_ERR;
}

// For a text field values[i] is read first: it is the address of the caller's buffer, which needs
// room for f.width characters and the terminator, or null to skip the field. Numbers are written
// into their entries; fields that are not stored leave theirs alone.
extern "C" int fieldListGetItem(HWND control, int index, LONG_PTR* values) {
  FieldList* fl = fieldListOf(control);
  if (!fl || !values || index < 0 || !parseRow(*fl, index)) return 0;
  for (std::size_t i = 0; i < fl->format.size(); ++i) {
    const FieldListField& f = fl->format[i];
    if (!isStored(f)) continue;
    if (!isText(f)) {
      values[i] = tokenNumber(f, fl->values[i]);
      continue;
    }
    auto* buffer = reinterpret_cast<char*>(values[i]);
    if (!buffer) continue;
    std::string_view text = tokenText(fl->values[i]);
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(f.width));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return 1;
}

extern "C" int fieldListUpdateItem(HWND control, int index, const LONG_PTR* values) {
  FieldList* fl = fieldListOf(control);
  if (!fl || !values || index < 0 || !parseRow(*fl, index)) return 0;
  formatRow(*fl, values, &fl->values, true);
  bool selected = SendMessageA(fl->list, LB_GETCURSEL, 0, 0) == index;
  // The new row goes in before the old one leaves, so that a refusal loses nothing.
  int at = listAnswer(*fl, LB_INSERTSTRING, static_cast<WPARAM>(index), &fl->row);
  if (at != index) return 0;
  // The insertion moved the old row down: updating row 3 leaves the new text at 3 and the old at
  // 4.
  listAnswer(*fl, LB_DELETESTRING, static_cast<WPARAM>(index) + 1, nullptr);
  // Removing the selected row takes the selection with it, so it is set again on the new one.
  if (selected) listAnswer(*fl, LB_SETCURSEL, static_cast<WPARAM>(index), nullptr);
  return 1;
}
