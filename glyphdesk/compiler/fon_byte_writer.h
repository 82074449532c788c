// A growable in-memory byte image with position, padding and back-patching of records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "glyphdesk/compiler/memory.h"

class ByteWriter {
 public:
  explicit ByteWriter(RunContext& run) : run_(run) {}

  // False once an allocation failed; every later call then does nothing.
  bool ok() const { return ok_; }
  size_t position() const { return size_; }
  const uint8_t* data() const { return bytes_.get(); }

  // Makes room for `capacity` bytes in total.
  bool reserve(size_t capacity);
  void bytes(const void* data, size_t count);
  void zeros(size_t count);
  void u8(uint8_t value) { bytes(&value, 1); }
  void u16(uint16_t value);
  void u32(uint32_t value);
  // Zero bytes up to the next multiple of `alignment`.
  void padTo(size_t alignment);

  template <class T>
  void record(const T& value) {
    static_assert(std::is_trivially_copyable_v<T> && alignof(T) == 1);
    bytes(&value, sizeof(T));
  }
  // Overwrites bytes already written at `at` (beyond the image: the writer fails).
  void patch(size_t at, const void* data, size_t count);
  template <class T>
  void patchRecord(size_t at, const T& value) {
    static_assert(std::is_trivially_copyable_v<T> && alignof(T) == 1);
    patch(at, &value, sizeof(T));
  }
  // A copy of the record written at `at` (zero when it lies outside the image).
  template <class T>
  T recordAt(size_t at) const {
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    if (at <= size_ && size_ - at >= sizeof(T)) std::memcpy(&value, bytes_.get() + at, sizeof(T));
    return value;
  }

 private:
  bool grow(size_t count);

  RunContext& run_;
  MemArray<uint8_t> bytes_;
  size_t size_ = 0;
  size_t capacity_ = 0;
  bool ok_ = true;
};
