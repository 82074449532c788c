// The memory layer over the system allocator.
#include "glyphdesk/compiler/memory.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>

namespace {

long long failCountdown = 0;
std::atomic<unsigned long long> failures{0};

size_t roundUp4(size_t size) {
  return size == 0 ? 4 : (size + 3) & ~size_t{3};
}

bool injectedFailure() {
  if (failCountdown <= 0) return false;
  return --failCountdown == 0;
}

// Counts a block that could not be had.
void* counted(void* block) {
  if (block == nullptr) failures.fetch_add(1, std::memory_order_relaxed);
  return block;
}

}  // namespace

// The pool floor: freed memory below it is never returned to the system.
constexpr int poolFloor = 0x100000;

void memInit() {
  // The blocks of one font (a few MB for the largest) are reused by the next one: the heap is
  // neither trimmed between fonts nor are those blocks mapped apart, so pages already touched
  // serve again instead of faulting in fresh zeroed ones.
  mallopt(M_TRIM_THRESHOLD, 64 * poolFloor);
  mallopt(M_MMAP_THRESHOLD, 16 * poolFloor);
}

void memTerm() {}

void memFailAt(long long nth) {
  failCountdown = nth;
}

unsigned long long memFailures() {
  return failures.load(std::memory_order_relaxed);
}

void* memAlloc(size_t size) {
  if (size > SIZE_MAX - 3 || injectedFailure()) return counted(nullptr);
  return counted(std::malloc(roundUp4(size)));
}

void* memRealloc(void* block, long long size) {
  if (size <= 0) {
    if (size == 0) std::free(block);
    return nullptr;
  }
  if (static_cast<unsigned long long>(size) > SIZE_MAX - 3 || injectedFailure()) {
    return counted(nullptr);
  }
  return counted(std::realloc(block, roundUp4(static_cast<size_t>(size))));
}

void memFree(void* block) {
  std::free(block);
}
