// The in-memory byte image of the binary writers.
#include "base/byte_writer.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Connects the C library allocator to the byte writer and holds the writer's slow path. The inline
// writers land in bytesGrowing and zerosGrowing when the count is zero, the room is short or the
// writer has failed. Those two and extend go through grow, which picks a new capacity and leaves
// the resizing to reserve.
class SystemAllocator final : public ByteAllocator {
 public:
  void* resize(void* block, size_t size) override { return std::realloc(block, size); }
  void release(void* block) override { std::free(block); }
};

}  // namespace

ByteAllocator& systemByteAllocator() {
  static SystemAllocator allocator;
  return allocator;
}

bool ByteWriter::reserve(size_t capacity) {
  if (!ok_) return false;
  if (capacity <= capacity_) return true;
  void* moved = allocator_.resize(bytes_, capacity);
  // On failure bytes_ and capacity_ stay as they were, so the old block is still released by the
  // destructor.
  ok_ = moved != nullptr;
  if (ok_) {
    bytes_ = static_cast<uint8_t*>(moved);
    capacity_ = capacity;
  }
  return ok_;
}

bool ByteWriter::grow(size_t count) {
  if (!ok_) return false;
  // Keeping the total within half of SIZE_MAX means that neither the sum nor the doubling below
  // can wrap.
  if (count > SIZE_MAX / 2 - size_) {
    ok_ = false;
    return false;
  }
  if (size_ + count <= capacity_) return true;
  // An empty writer asked for 600 bytes goes 256, 512, 1024.
  size_t wanted = capacity_ < 256 ? 256 : capacity_;
  while (wanted < size_ + count) wanted *= 2;
  return reserve(wanted);
}

void ByteWriter::bytesGrowing(const void* data, size_t count) {
  if (count == 0 || !grow(count)) return;
  std::memcpy(bytes_ + size_, data, count);
  size_ += count;
}

void ByteWriter::zerosGrowing(size_t count) {
  if (count == 0 || !grow(count)) return;
  std::memset(bytes_ + size_, 0, count);
  size_ += count;
}

uint8_t* ByteWriter::extend(size_t count) {
  if (!grow(count)) return nullptr;
  uint8_t* at = bytes_ + size_;
  size_ += count;
  return at;
}

void ByteWriter::u16(uint16_t value) {
  uint8_t le[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  bytes(le, 2);
}

void ByteWriter::u32(uint32_t value) {
  uint8_t le[4];
  for (int i = 0; i < 4; ++i) le[i] = static_cast<uint8_t>(value >> (8 * i));
  bytes(le, 4);
}

void ByteWriter::padTo(size_t alignment) {
  if (alignment > 1 && size_ % alignment != 0) zeros(alignment - size_ % alignment);
}
