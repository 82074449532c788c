// The message hooks' per-process state: the private copy of the block's hook bytes, the users of
// each hook and the mouse timer's state; handles and window positions in the block's 32-bit form.
#pragma once

#include <cstdint>

#include "message_hooks.h"
#include "platform/geometry.h"

namespace qz::hooks {

struct MouseTimer {
  UINT_PTR id = 0;  // 0 while not running
  POINT last{};     // the pointer at the last look
  bool moving = false;
  int ticks = 0;  // ticks since the pointer last moved, or since the last look while it rests
};

struct HookProcess {
  QzHookBytes bytes{};
  int geometryUsers = 0;
  int mouseUsers = 0;
  MouseTimer timer;
};

HookProcess& hookProcess();

// Whether the library runs with its shared block (without one every hook function answers 0).
bool blockAvailable();

// A handle as a 32-bit field and back. The layer's handles fit 32 bits; the special insert-after
// values (-1, -2) come back sign-extended. A handle that does not fit is stored as 0 (none).
uint32_t handleWord(const void* handle);
void* wordHandle(uint32_t word);
template <class H>
H wordAs(uint32_t word) {
  return static_cast<H>(wordHandle(word));
}

// The layer's window position as the block's record, and back.
QzWindowPosRecord recordFromPos(const WINDOWPOS& pos);
WINDOWPOS posFromRecord(const QzWindowPosRecord& record);

}  // namespace qz::hooks
