// Memory layer, atom table and bitmap helpers.
#include "glyphdesk/compiler/font_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "glyphdesk/compiler/atom_table.h"
#include "glyphdesk/compiler/bitmap_ops.h"
#include "glyphdesk/compiler/memory.h"

TEST(Memory, ZeroAndReallocEdges) {
  void* block = memAlloc(0);
  ASSERT_NE(block, nullptr);
  std::memset(block, 0xAB, 4);  // a usable 4-byte block (ASan checks the size)
  EXPECT_EQ(memRealloc(block, 0), nullptr);
  EXPECT_EQ(memRealloc(nullptr, 0), nullptr);
  EXPECT_EQ(memRealloc(nullptr, -5), nullptr);
  void* five = memRealloc(nullptr, 5);
  ASSERT_NE(five, nullptr);
  std::memset(five, 0, 8);  // rounded up to 8 bytes
  memFree(five);
  memFree(nullptr);
}

TEST(Memory, InjectedFailure) {
  memFailAt(2);
  void* first = memAlloc(16);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(memAlloc(16), nullptr);
  void* third = memAlloc(16);
  EXPECT_NE(third, nullptr);
  memFree(first);
  memFree(third);
}

TEST(BytesPerRow, Table) {
  struct Case {
    int width, pad, expected;
  };
  for (Case c :
       {Case{0, 1, 0}, {9, 1, 2}, {9, 2, 2}, {17, 2, 4}, {33, 4, 8}, {10, 3, 0}, {1, 8, 8}}) {
    EXPECT_EQ(bytesPerRow(c.width, c.pad), c.expected) << c.width << "," << c.pad;
  }
}

TEST(Atoms, InterningAndReset) {
  atomsFree();
  Atom font = atomMake("FONT", 4, 1);
  EXPECT_EQ(font, 1u);
  EXPECT_EQ(atomMake("FONT", 4, 1), font);
  EXPECT_EQ(atomMake("FONTX", 4, 0), font);  // only `length` bytes count
  EXPECT_EQ(atomMake("WEIGHT", 6, 0), 0u);
  EXPECT_STREQ(atomName(font), "FONT");
  EXPECT_EQ(atomName(0), nullptr);
  EXPECT_EQ(atomName(2), nullptr);
  atomsFree();
  EXPECT_EQ(atomMake("WEIGHT", 6, 1), 1u);
  atomsFree();
}

TEST(Atoms, GrowthKeepsEveryAtom) {
  atomsFree();
  std::vector<Atom> atoms;
  for (int i = 0; i < 5000; ++i) {
    std::string text = "name" + std::to_string(i);
    atoms.push_back(atomMake(text.c_str(), static_cast<int>(text.size()), 1));
    ASSERT_EQ(atoms.back(), static_cast<Atom>(i + 1));
  }
  for (int i = 0; i < 5000; ++i) {
    std::string text = "name" + std::to_string(i);
    EXPECT_EQ(atomMake(text.c_str(), static_cast<int>(text.size()), 0), atoms[i]);
    EXPECT_EQ(atomName(atoms[i]), text);
  }
  atomsFree();
}

TEST(Atoms, HashOfMostNegativeValueStaysInRange) {
  // 0x80 taken as signed is 0xFFFFFF80; eight shifts by 3 leave 0x80000000 (INT32_MIN).
  std::string withMin(1, '\x80');
  withMin.append(8, '\0');
  uint32_t hash = atomHash(withMin.data(), static_cast<int>(withMin.size()));
  EXPECT_EQ(hash, 0x80000000u);
  atomsFree();
  Atom atom = atomMake(withMin.data(), static_cast<int>(withMin.size()), 1);
  EXPECT_NE(atom, 0u);
  EXPECT_EQ(atomMake(withMin.data(), static_cast<int>(withMin.size()), 0), atom);
  atomsFree();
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
  EXPECT_EQ(bitmapRepad(padded4, padded1, 4, 1, 9, 2), 4u);
  EXPECT_EQ(std::vector<uint8_t>(padded1, padded1 + 4),
            (std::vector<uint8_t>{0xFF, 0x80, 0x81, 0x00}));
  uint8_t again[8];
  std::memset(again, 0x55, 8);
  EXPECT_EQ(bitmapRepad(padded1, again, 1, 4, 9, 2), 8u);
  EXPECT_EQ(std::vector<uint8_t>(again, again + 8),
            (std::vector<uint8_t>{0xFF, 0x80, 0, 0, 0x81, 0x00, 0, 0}));
  EXPECT_EQ(bitmapRepad(padded1, again, 3, 4, 9, 2), 0u);
}
