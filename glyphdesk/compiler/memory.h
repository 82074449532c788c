// The program's memory layer: untyped blocks rounded up to 4 bytes, and owners that give them back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

struct RunContext;

void memInit();
void memTerm();
// Allocations of a run: the run's fault plan may fail them, and every block that could not be
// had is counted in the run, so that an operation can tell that memory ran out while it worked.
void* memAlloc(RunContext& run, size_t size);
void* memRealloc(RunContext& run, void* block, long long size);
void memFree(void* block);

struct MemFree {
  void operator()(void* block) const { memFree(block); }
};

// An owned array of plain values from the memory layer.
template <class T>
using MemArray = std::unique_ptr<T[], MemFree>;

// An array of `count` plain values left unset, for callers that write every value before use;
// null on overflow or when memory is out.
template <class T>
MemArray<T> memAllocArrayUninit(RunContext& run, size_t count) {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  if (count > SIZE_MAX / sizeof(T)) return nullptr;
  return MemArray<T>(static_cast<T*>(memAlloc(run, count * sizeof(T))));
}

// A zero-filled array of `count` plain values, or null on overflow or when memory is out.
template <class T>
MemArray<T> memAllocArray(RunContext& run, size_t count) {
  MemArray<T> array = memAllocArrayUninit<T>(run, count);
  if (array) std::memset(static_cast<void*>(array.get()), 0, count * sizeof(T));
  return array;
}

// Resizes `array` to `count` values keeping its content; false (array unchanged) on failure.
template <class T>
bool memResizeArray(RunContext& run, MemArray<T>& array, size_t count) {
  if (count == 0 || count > SIZE_MAX / sizeof(T) || count * sizeof(T) > INT64_MAX) return false;
  void* moved = memRealloc(run, array.get(), static_cast<long long>(count * sizeof(T)));
  if (moved == nullptr) return false;
  (void)array.release();
  array.reset(static_cast<T*>(moved));
  return true;
}

template <class T>
struct MemDelete {
  void operator()(T* object) const {
    object->~T();
    memFree(object);
  }
};

// An owned object constructed in a block of the memory layer.
template <class T>
using MemOwned = std::unique_ptr<T, MemDelete<T>>;

// A value-initialised (zero-filled) object, or null when memory is out.
template <class T>
MemOwned<T> memNew(RunContext& run) {
  void* block = memAlloc(run, sizeof(T));
  if (block == nullptr) return nullptr;
  return MemOwned<T>(new (block) T{});
}
