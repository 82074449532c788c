// Key state shared by the input translation: raw and retrieved transitions, key characters.
#pragma once

#include <cstdint>

#include "platform/message.h"
#include "platform/types.h"

namespace platform::win {

void keyStateRaw(UINT vk, bool down);        // as the display reports it
void keyStateRetrieved(UINT vk, bool down);  // as the program takes the message
bool keyDownNow(UINT vk);
UINT keyMessageKey(UINT vk);  // the generic key for a left or right one
int keyCharacter(UINT vk);    // 0 for none
// Makes Shift, Ctrl, Alt and Caps Lock agree with the display's modifiers (RawEvent::Modifier
// bits), which change while another program has the input.
void keyStateFollow(std::uint8_t modifiers);
// The character the display's layout gave the key press of msg, as the program takes it;
// TranslateMessage posts it instead of the key's own. With layout and character 0 the layout
// gives none (a dead key, a symbol beyond Latin-1): only control characters are posted then.
void keyCharacterTaken(const MSG& msg, UINT character, bool layout);

}  // namespace platform::win
