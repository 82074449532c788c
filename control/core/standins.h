// Minimal stand-ins for services of parts of qzctrl that are not built yet: the language
// suffix, the keymap of the detected keyboard and the screen's size.
#pragma once

extern "C" {
// Language number of the "Language" setting; its suffix in buffer (at least 261 characters).
int localResourceGetLanguage(char* buffer);
}

namespace qz {

// Keymap file of the detected keyboard ("us.kmp" while no keyboard is detected).
const char* keymapFileName();

// Physical size of the screen in millimetres.
int screenWidthMm();
int screenHeightMm();

}  // namespace qz
