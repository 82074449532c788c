// Memory layer, atom table and bitmap helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/core/core.h"
#include "support/fault_plan.h"

// Pins down the edge cases of the low-level helpers: allocation with odd sizes and injected
// faults, row padding, the atom table and its hash, and bit and byte reordering. Allocations and
// atoms go through a RunContext, which also counts memory failures, while the row and bitmap
// helpers work on plain values and buffers. The atom tests empty the table first, because they
// expect numbering to start at 1.
TEST(Memory, ZeroAndReallocEdges) {
  RunContext run;
  void* block = memAlloc(run, 0);
  ASSERT_NE(block, nullptr);
  std::memset(block, 0xAB, 4);  // a usable 4-byte block (ASan checks the size)
  EXPECT_EQ(memRealloc(run, block, 0), nullptr);
  EXPECT_EQ(memRealloc(run, nullptr, 0), nullptr);
  EXPECT_EQ(memRealloc(run, nullptr, -5), nullptr);
  void* five = memRealloc(run, nullptr, 5);
  ASSERT_NE(five, nullptr);
  std::memset(five, 0, 8);  // rounded up to 8 bytes
  memFree(five);
  memFree(nullptr);
}

// The plan fails the second allocation alone: the first and third succeed and the failure counter
// ends at 1, so one failure does not block later requests.
TEST(Memory, InjectedFailure) {
  FailNth faults;
  RunContext run(&faults);
  faults.failAt(FaultPoint::allocate, 2);
  void* first = memAlloc(run, 16);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(memAlloc(run, 16), nullptr);
  EXPECT_EQ(run.memoryFailures, 1u);
  void* third = memAlloc(run, 16);
  EXPECT_NE(third, nullptr);
  memFree(first);
  memFree(third);
}

// Width is in pixels of one bit and the row is rounded up to a multiple of the pad in bytes: 17
// pixels need 3 bytes, which pad 2 turns into 4, and 33 need 5, which pad 4 turns into 8. A pad of
// 3 is not supported and gives 0.
TEST(BytesPerRow, Table) {
  struct Case {
    int width, pad, expected;
  };
  for (Case c :
       {Case{0, 1, 0}, {9, 1, 2}, {9, 2, 2}, {17, 2, 4}, {33, 4, 8}, {10, 3, 0}, {1, 8, 8}}) {
    EXPECT_EQ(bytesPerRow(c.width, c.pad), c.expected) << c.width << "," << c.pad;
  }
}

// The last argument of atomMake chooses between adding an unknown text (1) and only looking it up
// (0). A failed lookup answers 0, which is why 0 is never a valid atom and has no name.
TEST(Atoms, InterningAndReset) {
  RunContext run;
  atomsFree(run);
  Atom font = atomMake(run, "FONT", 4, 1);
  EXPECT_EQ(font, 1u);
  EXPECT_EQ(atomMake(run, "FONT", 4, 1), font);
  EXPECT_EQ(atomMake(run, "FONTX", 4, 0), font);  // only `length` bytes count
  EXPECT_EQ(atomMake(run, "WEIGHT", 6, 0), 0u);
  EXPECT_STREQ(atomName(run, font), "FONT");
  EXPECT_EQ(atomName(run, 0), nullptr);
  EXPECT_EQ(atomName(run, 2), nullptr);
  atomsFree(run);
  EXPECT_EQ(atomMake(run, "WEIGHT", 6, 1), 1u);
  atomsFree(run);
}

TEST(Atoms, GrowthKeepsEveryAtom) {
  RunContext run;
  atomsFree(run);
  std::vector<Atom> atoms;
  for (int i = 0; i < 5000; ++i) {
    std::string text = "name" + std::to_string(i);
    atoms.push_back(atomMake(run, text.c_str(), static_cast<int>(text.size()), 1));
    ASSERT_EQ(atoms.back(), static_cast<Atom>(i + 1));
  }
  // Looking the names up only after all 5000 insertions shows that growth lost or renumbered none
  // of the early ones.
  for (int i = 0; i < 5000; ++i) {
    std::string text = "name" + std::to_string(i);
    EXPECT_EQ(atomMake(run, text.c_str(), static_cast<int>(text.size()), 0), atoms[i]);
    EXPECT_EQ(atomName(run, atoms[i]), text);
  }
  atomsFree(run);
}

// Negating INT32_MIN gives the same bit pattern again, so the hash keeps its top bit set. Storing
// and finding such a text shows that the table copes with a hash that would still be negative as a
// signed number.
TEST(Atoms, HashOfMostNegativeValueStaysInRange) {
  RunContext run;
  // 0x80 taken as signed is 0xFFFFFF80; eight shifts by 3 leave 0x80000000 (INT32_MIN).
  std::string withMin(1, '\x80');
  withMin.append(8, '\0');
  uint32_t hash = atomHash(withMin.data(), static_cast<int>(withMin.size()));
  EXPECT_EQ(hash, 0x80000000u);
  atomsFree(run);
  Atom atom = atomMake(run, withMin.data(), static_cast<int>(withMin.size()), 1);
  EXPECT_NE(atom, 0u);
  EXPECT_EQ(atomMake(run, withMin.data(), static_cast<int>(withMin.size()), 0), atom);
  atomsFree(run);
}

TEST(Atoms, HashOfLongTextsFollowsTheRuleOverEveryByte) {
  // The rule as it stands: h = (h << 3) ^ byte (signed) over every byte, then |h|.
  auto byRule = [](const std::string& text) {
    uint32_t h = 0;
    for (char c : text)
      h = (h << 3) ^ static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
    auto value = static_cast<int32_t>(h);
    // Subtracting in unsigned arithmetic is defined even for 0x80000000, where negating the signed
    // value would overflow.
    return value < 0 ? 0u - h : h;
  };
  std::string text;
  // Lengths 1 to 40 go past the point where early bytes are shifted out of the 32 bits, after 11
  // further steps of 3. Each third byte is 0x80 or above, so sign extension matters too.
  for (int i = 0; i < 40; ++i) {
    text.push_back(static_cast<char>(i % 3 == 0 ? 0x80 + i : 'A' + i));
    EXPECT_EQ(atomHash(text.data(), static_cast<int>(text.size())), byRule(text)) << i;
  }
}

TEST(BitmapOps, ReorderAndRepad) {
  uint8_t bytes[4] = {0x01, 0x80, 0xF0, 0x12};
  bitOrderInvert(bytes, 4);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0x80, 0x01, 0x0F, 0x48}));
  byteSwap2(bytes, 4);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0x01, 0x80, 0x48, 0x0F}));
  byteSwap4(bytes, 4);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0x0F, 0x48, 0x80, 0x01}));
  byteSwap4(bytes, 0);
  EXPECT_EQ(bytes[0], 0x0F);

  // Two rows of 9 pixels from 4-byte padding to 1-byte padding and back.
  const uint8_t padded4[8] = {0xFF, 0x80, 0xEE, 0xEE, 0x81, 0x00, 0xEE, 0xEE};
  uint8_t padded1[4] = {};
  // The result is the number of bytes written: 9 pixels take 2 bytes at pad 1, so two rows give 4.
  // The 0xEE filler in the source padding must not reach the output.
  EXPECT_EQ(bitmapRepad(padded4, padded1, 4, 1, 9, 2), 4u);
  EXPECT_EQ(std::vector<uint8_t>(padded1, padded1 + 4),
            (std::vector<uint8_t>{0xFF, 0x80, 0x81, 0x00}));
  uint8_t again[8];
  // The 0x55 fill shows that the padding bytes are written as zero and not just left alone.
  std::memset(again, 0x55, 8);
  EXPECT_EQ(bitmapRepad(padded1, again, 1, 4, 9, 2), 8u);
  EXPECT_EQ(std::vector<uint8_t>(again, again + 8),
            (std::vector<uint8_t>{0xFF, 0x80, 0, 0, 0x81, 0x00, 0, 0}));
  EXPECT_EQ(bitmapRepad(padded1, again, 3, 4, 9, 2), 0u);
}
