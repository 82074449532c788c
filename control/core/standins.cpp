// Stand-ins: the language suffix from the "Language" setting and the unrecognised keyboard's
// keymap.
#include "standins.h"

#include <strings.h>

#include <cstring>

#include "qzctrl.h"

namespace {

struct Language {
  const char* setting;
  const char* suffix;  // null: the setting as read
  int number;
};

constexpr Language kLanguages[] = {
    {"enu", "us", 2},     {"eng", "us", 2},     {"jpn", "jp", 29},    {"dan", nullptr, 0},
    {"nld", nullptr, 1},  {"fin", nullptr, 3},  {"fra", nullptr, 4},  {"frc", nullptr, 4},
    {"deu", nullptr, 5},  {"grk", nullptr, 6},  {"isl", nullptr, 7},  {"ita", nullptr, 8},
    {"nor", nullptr, 9},  {"ptg", nullptr, 10}, {"sve", nullptr, 11}, {"esn", nullptr, 12},
    {"esp", nullptr, 12},
};

}  // namespace

extern "C" int localResourceGetLanguage(char* buffer) {
  if (buffer == nullptr) return 2;
  registryGetString(2102, buffer);
  for (const Language& l : kLanguages) {
    if (::strcasecmp(buffer, l.setting) != 0) continue;
    if (l.suffix != nullptr) std::strcpy(buffer, l.suffix);
    return l.number;
  }
  return 2;
}

namespace qz {

const char* keymapFileName() {
  return "us.kmp";
}

}  // namespace qz
