// The in-memory byte image of the binary writers: writes that fit the room made and writes that
// grow it give the same image; once memory is out nothing more is written.
#include "base/byte_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// The C library's allocator, failing every resize once `failing` is set.
class FailingAllocator final : public ByteAllocator {
 public:
  void* resize(void* block, size_t size) override {
    return failing ? nullptr : std::realloc(block, size);
  }
  void release(void* block) override { std::free(block); }
  bool failing = false;
};

// A mix of every kind of write; the image it makes is spelled out in `expected`.
void writeMix(ByteWriter& out) {
  out.u8(0x11);
  out.u16(0x2233);
  out.u32(0x44556677);
  out.bytes("name", 5);
  out.zeros(3);
  out.bytes("", 0);
  out.zeros(0);
  out.padTo(16);
  std::vector<uint8_t> run(300, 0xAB);
  out.bytes(run.data(), run.size());
  out.zeros(20);
  out.u8(0xCD);
}

std::vector<uint8_t> expected() {
  std::vector<uint8_t> b = {0x11, 0x33, 0x22, 0x77, 0x66, 0x55, 0x44, 'n', 'a', 'm', 'e', 0};
  b.resize(16, 0);  // three zeros, then the padding
  b.insert(b.end(), 300, 0xAB);
  b.insert(b.end(), 20, 0);
  b.push_back(0xCD);
  return b;
}

}  // namespace

TEST(ByteWriter, WritesThatFitAndWritesThatGrowMakeTheSameImage) {
  const size_t reserved[] = {0, 1, 12, 15, 16, 300, 336, 337, 4096};
  for (size_t room : reserved) {
    ByteWriter out;
    if (room != 0) {
      ASSERT_TRUE(out.reserve(room));
    }
    writeMix(out);
    ASSERT_TRUE(out.ok()) << room;
    std::vector<uint8_t> image(out.data(), out.data() + out.position());
    EXPECT_EQ(image, expected()) << "room reserved " << room;
  }
}

TEST(ByteWriter, NothingIsWrittenOnceMemoryIsOut) {
  FailingAllocator allocator;
  ByteWriter out(allocator);
  ASSERT_TRUE(out.reserve(64));
  out.bytes("abcd", 4);
  allocator.failing = true;
  out.zeros(100);  // more than the room: the growth fails
  EXPECT_FALSE(out.ok());
  EXPECT_EQ(out.position(), 4u);
  // Writes that would fit the room left are not made either.
  out.bytes("ef", 2);
  out.zeros(2);
  out.u16(7);
  EXPECT_EQ(out.extend(1), nullptr);
  EXPECT_FALSE(out.ok());
  ASSERT_EQ(out.position(), 4u);
  EXPECT_EQ(std::vector<uint8_t>(out.data(), out.data() + 4),
            (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
}

TEST(ByteWriter, APatchOverwritesWhatWasWrittenAndOneBeyondTheImageFailsTheWriter) {
  ByteWriter out;
  out.bytes("abcdef", 6);
  out.patch(2, "XY", 2);
  out.patch(4, "ZW", 2);  // up to the end
  out.patch(6, "", 0);    // nothing, at the end
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(std::vector<uint8_t>(out.data(), out.data() + 6),
            (std::vector<uint8_t>{'a', 'b', 'X', 'Y', 'Z', 'W'}));
  out.patch(5, "12", 2);  // one byte past the end
  EXPECT_FALSE(out.ok());
  EXPECT_EQ(out.data()[5], 'W');
  ByteWriter other;
  other.bytes("ab", 2);
  other.patch(3, "", 0);  // past the end
  EXPECT_FALSE(other.ok());
}
