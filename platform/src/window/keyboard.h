// Key state shared by the input translation: raw and retrieved transitions, key characters.
#pragma once

#include "platform/types.h"

namespace platform::win {

void keyStateRaw(UINT vk, bool down);        // as the display reports it
void keyStateRetrieved(UINT vk, bool down);  // as the program takes the message
bool keyDownNow(UINT vk);
UINT keyMessageKey(UINT vk);  // the generic key for a left or right one
int keyCharacter(UINT vk);    // 0 for none

}  // namespace platform::win
