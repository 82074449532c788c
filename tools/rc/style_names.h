// The window, dialog and control style names a script may use, with their usual values.
#pragma once

#include <cstdint>
#include <string_view>

// The family a name belongs to: which styles it may be used in.
enum class StyleFamily { window, windowEx, dialog, statics, button, listBox, comboBox };

struct StyleName {
  const char* name;
  uint32_t value;
  StyleFamily family;
};

// The entry of `name`, or null.
const StyleName* styleNameFind(std::string_view name);
