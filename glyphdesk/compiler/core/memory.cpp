// The memory layer over the system allocator.
#include <malloc.h>

#include <cstdlib>

#include "compiler/core/core.h"

namespace {

size_t roundUp4(size_t size) {
  return size == 0 ? 4 : (size + 3) & ~size_t{3};
}

// Counts a block that could not be had.
void* counted(RunContext& run, void* block) {
  if (block == nullptr) ++run.memoryFailures;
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

void* memAlloc(RunContext& run, size_t size) {
  if (size > SIZE_MAX - 3 || runFails(run, FaultPoint::allocate)) return counted(run, nullptr);
  return counted(run, std::malloc(roundUp4(size)));
}

void* memRealloc(RunContext& run, void* block, long long size) {
  if (size <= 0) {
    if (size == 0) std::free(block);
    return nullptr;
  }
  if (static_cast<unsigned long long>(size) > SIZE_MAX - 3 || runFails(run, FaultPoint::allocate)) {
    return counted(run, nullptr);
  }
  return counted(run, std::realloc(block, roundUp4(static_cast<size_t>(size))));
}

void memFree(void* block) {
  std::free(block);
}

void* RunContext::resize(void* block, size_t size) {
  if (size == 0 || size > INT64_MAX) return nullptr;
  return memRealloc(*this, block, static_cast<long long>(size));
}

void RunContext::release(void* block) {
  memFree(block);
}
