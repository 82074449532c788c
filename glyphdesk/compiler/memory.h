// The program's memory layer: untyped blocks rounded up to 4 bytes, and owners that give them back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

void memInit();
void memTerm();
void* memAlloc(size_t size);
void* memRealloc(void* block, long long size);
void memFree(void* block);

// Makes the nth allocation from now (1 = the next one) fail; 0 turns failures off. For tests.
void memFailAt(long long nth);
// Allocations that found no memory since the program began (injected failures included), so
// that an operation can tell that memory ran out while it worked.
unsigned long long memFailures();

struct MemFree {
  void operator()(void* block) const { memFree(block); }
};

// An owned array of plain values from the memory layer.
template <class T>
using MemArray = std::unique_ptr<T[], MemFree>;

// An array of `count` plain values left unset, for callers that write every value before use;
// null on overflow or when memory is out.
template <class T>
MemArray<T> memAllocArrayUninit(size_t count) {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  if (count > SIZE_MAX / sizeof(T)) return nullptr;
  return MemArray<T>(static_cast<T*>(memAlloc(count * sizeof(T))));
}

// A zero-filled array of `count` plain values, or null on overflow or when memory is out.
template <class T>
MemArray<T> memAllocArray(size_t count) {
  MemArray<T> array = memAllocArrayUninit<T>(count);
  if (array) std::memset(static_cast<void*>(array.get()), 0, count * sizeof(T));
  return array;
}

// Resizes `array` to `count` values keeping its content; false (array unchanged) on failure.
template <class T>
bool memResizeArray(MemArray<T>& array, size_t count) {
  if (count == 0 || count > SIZE_MAX / sizeof(T) || count * sizeof(T) > INT64_MAX) return false;
  void* moved = memRealloc(array.get(), static_cast<long long>(count * sizeof(T)));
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
MemOwned<T> memNew() {
  void* block = memAlloc(sizeof(T));
  if (block == nullptr) return nullptr;
  return MemOwned<T>(new (block) T{});
}
