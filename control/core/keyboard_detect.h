// Keyboard detection: the keyboard number of the keyboard's type and layout, and the keymap
// file that suits it.
#pragma once

namespace qz {

constexpr int kKeyboardUnknown = 32;  // the number of a keyboard no table recognises

// The keyboard number (0-33) of a keyboard of `type` (7: Japanese, told by its OEM `subtype`)
// whose active layout is named `layoutName` (hexadecimal digits; null when it is unknown).
int keyboardNumber(int type, int subtype, const char* layoutName);

// The keymap file of keyboard `number`; "us.kmp" for a number without one.
const char* keymapOfKeyboard(int number);

// The keyboard number of the keyboard the platform reports.
int keyboardDetect();

// The keymap file of the detected keyboard.
const char* keymapFileName();

}  // namespace qz
