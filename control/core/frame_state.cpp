// The library frame's per-process state.
#include "frame_state.h"

namespace qz {

FrameState& frameState() {
  static FrameState state;
  return state;
}

bool frameRegistered() {
  return frameState().registered != 0;
}

}  // namespace qz
