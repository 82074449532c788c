// The message hooks' per-process state and the 32-bit forms of handles and window positions.
#include "hook_state.h"

#include "library_frame.h"

namespace qz::hooks {

HookProcess& hookProcess() {
  static HookProcess process;
  return process;
}

bool blockAvailable() {
  return frameSharedBlock() != nullptr;
}

namespace {

// Words at the top of the range stand for small negative handles (HWND_TOPMOST, HWND_NOTOPMOST).
constexpr uint32_t kNegativeWords = 0xFFFFFF00u;

}  // namespace

uint32_t handleWord(const void* handle) {
  auto value = reinterpret_cast<std::intptr_t>(handle);
  if (value < 0 && value >= -static_cast<std::intptr_t>(0xFF)) return static_cast<uint32_t>(value);
  auto bits = static_cast<std::uintptr_t>(value);
  return bits < kNegativeWords ? static_cast<uint32_t>(bits) : 0u;
}

void* wordHandle(uint32_t word) {
  if (word >= kNegativeWords)
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(static_cast<int32_t>(word)));
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(word));
}

QzWindowPosRecord recordFromPos(const WINDOWPOS& pos) {
  QzWindowPosRecord r{};
  r.window = handleWord(pos.hwnd);
  r.insertAfter = handleWord(pos.hwndInsertAfter);
  r.x = pos.x;
  r.y = pos.y;
  r.width = pos.cx;
  r.height = pos.cy;
  r.flags = pos.flags;
  return r;
}

WINDOWPOS posFromRecord(const QzWindowPosRecord& record) {
  WINDOWPOS p{};
  p.hwnd = wordAs<HWND>(record.window);
  p.hwndInsertAfter = wordAs<HWND>(record.insertAfter);
  p.x = record.x;
  p.y = record.y;
  p.cx = record.width;
  p.cy = record.height;
  p.flags = record.flags;
  return p;
}

}  // namespace qz::hooks
