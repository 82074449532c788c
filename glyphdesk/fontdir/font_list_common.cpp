// Reading the main window's file lists.
#include "fontdir/font_list_common.h"

#include "platform/controls.h"

// Reads entries and selections out of list boxes by first asking for the size, then fetching into
// a buffer of that size. A negative answer from the list box gives an empty result instead of an
// error.
std::string listEntryText(HWND list, int index) {
  auto length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return {};
  // LB_GETTEXT also writes a NUL, hence the extra byte, which is cut off again below.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

std::vector<int> listSelectedIndexes(HWND list) {
  auto count = SendMessageA(list, LB_GETSELCOUNT, 0, 0);
  if (count <= 0) return {};
  std::vector<int> indexes(static_cast<size_t>(count));
  auto got = SendMessageA(list, LB_GETSELITEMS, static_cast<WPARAM>(count),
                          reinterpret_cast<LPARAM>(indexes.data()));
  if (got < 0) return {};
  // The list box may fill in fewer indexes than it counted; the unused zeros must not pass for
  // entry 0.
  indexes.resize(static_cast<size_t>(got));
  return indexes;
}

std::vector<std::string> listSelectedTexts(HWND list) {
  std::vector<std::string> texts;
  for (int index : listSelectedIndexes(list)) texts.push_back(listEntryText(list, index));
  return texts;
}
