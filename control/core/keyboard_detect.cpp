// Keyboard detection through the keyboard table (layout language ids) and the keymap table.
#include "keyboard_detect.h"

#include <cstdint>
#include <iterator>

#include "platform/keyboard.h"
#include "qzctrl.h"

namespace {

struct KeyboardRow {
  int number;
  uint16_t language;
};

// Walked in order; the first row whose language the layout's belongs to gives the number.
constexpr KeyboardRow kKeyboards[] = {
    {0, 0x080C},  {0, 0x0813},  {1, 0x0809},  {2, 0x0405},  {3, 0x0406},
    {4, 0x0413},  {5, 0x040B},  {6, 0x040C},  {7, 0x0C0C},  {7, 0x1009},
    {9, 0x0408},  {8, 0x0407},  {10, 0x040F}, {11, 0x0410}, {25, 0xFC14},
    {26, 0x0816}, {27, 0x041B}, {28, 0x040A}, {22, 0xFC0A}, {29, 0x041D},
    {30, 0x100C}, {31, 0x0807}, {32, 0x0409}, {32, 0x0409}, {33, 0x0409},
};

// Keymap files by keyboard number.
constexpr const char* kKeymaps[] = {
    "belgian.kmp",  "british.kmp",  "czech.kmp",    "danish.kmp", "dutch.kmp",   "finland.kmp",
    "french.kmp",   "frencad.kmp",  "german.kmp",   "greek.kmp",  "iceland.kmp", "italian.kmp",
    "jp001.kmp",    "jp002.kmp",    "jp101.kmp",    "jp106.kmp",  "jpax.kmp",    "jpfm.kmp",
    "jpoasys.kmp",  "jp31.kmp",     "jp98.kmp",     "jp98m.kmp",  "latin.kmp",   "lk250.kmp",
    "lk450.kmp",    "norwegia.kmp", "portugal.kmp", "slovak.kmp", "spanish.kmp", "swedish.kmp",
    "swisfren.kmp", "swisgerm.kmp", "us.kmp",       "dvorak.kmp",
};

constexpr int kJapaneseKeyboard = 7;
constexpr uint16_t kPrimaryLanguage = 0x03FF;
constexpr uint16_t kSublanguage = 0xFC00;

// A Japanese keyboard by its OEM subtype.
int japaneseKeyboard(int subtype) {
  const unsigned low = static_cast<unsigned>(subtype) & 0xFFu;
  switch ((static_cast<unsigned>(subtype) >> 8) & 0xFFu) {
    case 0x00:
      switch (low) {
        case 0:
          return 14;
        case 1:
        case 13:
          return 16;
        case 3:
          return 13;
        case 4:
          return 12;
        case 11:
        case 12:
          return 19;
        default:
          return 15;
      }
    case 0x04:
    case 0x0D:
      return 20;
    case 0x05:
      return low == 0 ? 17 : low == 1 ? 18 : 15;
    default:
      return 15;
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The low 16 bits of the hexadecimal number that the name spells (its leading digits).
uint16_t layoutLanguage(const char* name) {
  uint32_t value = 0;
  for (; hexDigit(*name) >= 0; ++name) value = value << 4 | static_cast<uint32_t>(hexDigit(*name));
  return static_cast<uint16_t>(value & 0xFFFFu);
}

// A row matches a layout of the same primary language whose sublanguage bits it all has.
bool rowMatches(const KeyboardRow& row, uint16_t language) {
  if ((row.language & kPrimaryLanguage) != (language & kPrimaryLanguage)) return false;
  const unsigned sub = language & kSublanguage;
  return (sub & row.language) == sub;
}

}  // namespace

namespace qz {

int keyboardNumber(int type, int subtype, const char* layoutName) {
  if (type == kJapaneseKeyboard) return japaneseKeyboard(subtype);
  if (layoutName == nullptr) return kKeyboardUnknown;
  const uint16_t language = layoutLanguage(layoutName);
  for (const KeyboardRow& row : kKeyboards) {
    if (rowMatches(row, language)) return row.number;
  }
  return kKeyboardUnknown;
}

const char* keymapOfKeyboard(int number) {
  if (number < 0 || number >= static_cast<int>(std::size(kKeymaps))) return "us.kmp";
  return kKeymaps[number];
}

int keyboardDetect() {
  char name[KL_NAMELENGTH] = {};
  const bool named = GetKeyboardLayoutNameA(name) != 0;
  return keyboardNumber(GetKeyboardType(0), GetKeyboardType(1), named ? name : nullptr);
}

const char* keymapFileName() {
  return keymapOfKeyboard(keyboardDetect());
}

}  // namespace qz

extern "C" int localResourceGetKeyboard() {
  return qz::keyboardDetect();
}
