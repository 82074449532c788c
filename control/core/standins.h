// Minimal stand-ins for services of parts of qzctrl that are not built yet: the language
// suffix and the keymap of the detected keyboard.
#pragma once

extern "C" {
// Language number of the "Language" setting; its suffix in buffer (at least 261 characters).
int localResourceGetLanguage(char* buffer);
}

namespace qz {

// Keymap file of the detected keyboard ("us.kmp" while no keyboard is detected).
const char* keymapFileName();

}  // namespace qz
