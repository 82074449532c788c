// A growable in-memory byte image with position, padding and back-patching of records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Where a byte writer's memory comes from.
class ByteAllocator {
 public:
  virtual ~ByteAllocator() = default;
  // `block` (null for a new one) resized to `size` bytes, its content kept; null when there is
  // no memory (the block stays as it was).
  virtual void* resize(void* block, size_t size) = 0;
  virtual void release(void* block) = 0;
};

// The C library's allocator.
ByteAllocator& systemByteAllocator();

class ByteWriter {
 public:
  explicit ByteWriter(ByteAllocator& allocator = systemByteAllocator()) : allocator_(allocator) {}
  ByteWriter(const ByteWriter&) = delete;
  ByteWriter& operator=(const ByteWriter&) = delete;
  ~ByteWriter() { allocator_.release(bytes_); }

  // False once an allocation failed; every later call then does nothing.
  bool ok() const { return ok_; }
  size_t position() const { return size_; }
  const uint8_t* data() const { return bytes_; }

  // Makes room for `capacity` bytes in total.
  bool reserve(size_t capacity);
  // Bytes that fit the room made are written inline; the writer grows out of line.
  void bytes(const void* data, size_t count) {
    if (count != 0 && count <= capacity_ - size_ && ok_) {
      std::memcpy(bytes_ + size_, data, count);
      size_ += count;
      return;
    }
    bytesGrowing(data, count);
  }
  void zeros(size_t count) {
    if (count != 0 && count <= capacity_ - size_ && ok_) {
      std::memset(bytes_ + size_, 0, count);
      size_ += count;
      return;
    }
    zerosGrowing(count);
  }
  void u8(uint8_t value) { bytes(&value, 1); }
  void u16(uint16_t value);
  void u32(uint32_t value);
  // Zero bytes up to the next multiple of `alignment`.
  void padTo(size_t alignment);
  // Makes `count` bytes at the end part of the image and answers them (unset) to be filled in
  // place; null (the writer failed) when there is no memory.
  uint8_t* extend(size_t count);

  template <class T>
  void record(const T& value) {
    static_assert(std::is_trivially_copyable_v<T> && alignof(T) == 1);
    bytes(&value, sizeof(T));
  }
  // Overwrites bytes already written at `at` (beyond the image: the writer fails).
  void patch(size_t at, const void* data, size_t count) {
    if (!ok_) return;
    if (at > size_ || size_ - at < count) {
      ok_ = false;  // a patch beyond the image is a layout error
      return;
    }
    if (count != 0) std::memcpy(bytes_ + at, data, count);
  }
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
    if (at <= size_ && size_ - at >= sizeof(T)) std::memcpy(&value, bytes_ + at, sizeof(T));
    return value;
  }

 private:
  bool grow(size_t count);
  void bytesGrowing(const void* data, size_t count);
  void zerosGrowing(size_t count);

  ByteAllocator& allocator_;
  uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  bool ok_ = true;
};
