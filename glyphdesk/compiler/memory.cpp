// The memory layer over the system allocator.
#include "glyphdesk/compiler/memory.h"

#include <malloc.h>

#include <cstdlib>

namespace {

long long failCountdown = 0;

size_t roundUp4(size_t size) {
  return size == 0 ? 4 : (size + 3) & ~size_t{3};
}

bool injectedFailure() {
  if (failCountdown <= 0) return false;
  return --failCountdown == 0;
}

}  // namespace

// The pool keeps this much freed memory for reuse instead of returning it to the system.
constexpr int poolFloor = 0x100000;

void memInit() {
  mallopt(M_TRIM_THRESHOLD, poolFloor);
  // The bitmap blocks of one font (a few MB) are reused from the pool by the next font.
  mallopt(M_MMAP_THRESHOLD, 16 * poolFloor);
}

void memTerm() {}

void memFailAt(long long nth) {
  failCountdown = nth;
}

void* memAlloc(size_t size) {
  if (size > SIZE_MAX - 3 || injectedFailure()) return nullptr;
  return std::malloc(roundUp4(size));
}

void* memRealloc(void* block, long long size) {
  if (size <= 0) {
    if (size == 0) std::free(block);
    return nullptr;
  }
  if (static_cast<unsigned long long>(size) > SIZE_MAX - 3 || injectedFailure()) return nullptr;
  return std::realloc(block, roundUp4(static_cast<size_t>(size)));
}

void memFree(void* block) {
  std::free(block);
}
