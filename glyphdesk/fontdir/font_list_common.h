// Reading the main window's file lists: an entry's text and the selected entries.
#pragma once

#include <string>
#include <vector>

#include "platform/window.h"

// The text of entry `index` of a list box (empty for none).
std::string listEntryText(HWND list, int index);
// The indexes of the selected entries, ascending (none when they cannot be taken).
std::vector<int> listSelectedIndexes(HWND list);
// The texts of the selected entries, in order.
std::vector<std::string> listSelectedTexts(HWND list);
