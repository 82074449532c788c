// The library frame's per-process state: the use count of the one-call initialisation and the
// registration flag that is set while it is in use.
#pragma once

#include <cstdint>

namespace qz {

struct FrameState {
  int32_t useCount = 0;    // initialisations not yet matched by a termination
  int32_t registered = 0;  // 1 while an initialisation is in effect
};

// The process's frame state.
FrameState& frameState();

// Whether an initialisation is in effect (the registration flag is set).
bool frameRegistered();

}  // namespace qz
