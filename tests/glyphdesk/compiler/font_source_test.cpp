// Font sources: plain files, memory, compress (".Z") and gzip decoding.
#include "glyphdesk/compiler/font_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Checks that a font source hands out the same bytes whether they come from a file or memory,
// plain or compressed, and that bad input ends the stream early or is refused on opening. Small
// LZW streams are built by hand to reach single decoder rules, while real fonts run through the
// compress and gzip programs cover full-size tables. Most checks open a source, drain it byte by
// byte until a negative answer, and compare the result with the original. Where damage must be
// told from a normal end, the source is finished after draining and only then asked for its
// failure.
Bytes readAll(FontSource& source) {
  Bytes bytes;
  for (int byte; (byte = fontSourceGet(source)) >= 0;)
    bytes.push_back(static_cast<unsigned char>(byte));
  return bytes;
}

// The generator starts from a fixed state, so a given size yields the same bytes on each run and a
// mismatch can be reproduced. The text has 21 characters, and the modulo of 21 keeps its
// terminating zero out of the sample.
Bytes sampleBytes(size_t size) {
  Bytes bytes(size);
  uint32_t state = 12345;
  for (auto& byte : bytes) {
    state = state * 1103515245 + 12345;
    byte = static_cast<unsigned char>("STARTCHAR ABCabc0123\n"[(state >> 16) % 21]);
  }
  return bytes;
}

// An LZW stream of 9-bit codes, least significant bit first, after a block-mode header.
Bytes lzwStream(const std::vector<int>& codes, int maxbits = 16) {
  // The third header byte holds the block-mode flag 0x80 and the maximum code width in its low
  // bits, so the default of 16 gives 0x90.
  Bytes bytes = {0x1F, 0x9D, static_cast<unsigned char>(0x80 | maxbits)};
  uint32_t accumulator = 0;
  int bits = 0;
  for (int code : codes) {
    // Fewer than 8 bits are left over from the previous code, so at most 17 are pending here. For
    // 'A', 'B' the first byte is 0x41 with one zero bit left, then 0x42 shifted by 1 gives 0x84.
    // The width never grows, so the lists must stay too short for a decoder to move on to 10-bit
    // codes.
    accumulator |= static_cast<uint32_t>(code) << bits;
    bits += 9;
    while (bits >= 8) {
      bytes.push_back(static_cast<unsigned char>(accumulator & 0xFF));
      accumulator >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) bytes.push_back(static_cast<unsigned char>(accumulator));
  return bytes;
}

Bytes decodeLzw(const Bytes& stream) {
  auto source = fontSourceOpenMemory(stream.data(), stream.size(), FontSourceCodec::compress);
  // A refused stream yields a marker byte, so that a test expecting empty output cannot pass
  // merely because the source did not open.
  if (!source) return {0xEE};
  return readAll(*source);
}

}  // namespace

// A read larger than the file returns the count it could deliver, and the end then shows as -1. An
// empty file still opens and is at its end at once, unlike a missing file, which gives no source.
TEST(FontSource, PlainFileReadSkipAndEnd) {
  TempDir dir;
  writeFileBytes(dir.file("four"), {1, 2, 3, 4});
  writeFileBytes(dir.file("empty"), {});
  auto source = fontSourceOpen(dir.file("four").c_str());
  ASSERT_TRUE(source);
  uint8_t buffer[10];
  EXPECT_EQ(fontSourceRead(*source, buffer, 10), 4u);
  EXPECT_EQ(fontSourceGet(*source), -1);

  auto empty = fontSourceOpen(dir.file("empty").c_str());
  ASSERT_TRUE(empty);
  EXPECT_EQ(fontSourceGet(*empty), -1);
  EXPECT_FALSE(fontSourceOpen(dir.file("missing").c_str()));
  EXPECT_FALSE(fontSourceOpen(dir.path().c_str()));  // a directory is not a font file
}

// Reads of every size, within the buffer, past it and beyond the end, give the bytes in order.
TEST(FontSource, ReadsOfAnySizeGiveTheBytesInOrder) {
  TempDir dir;
  Bytes bytes = sampleBytes(50000);
  writeFileBytes(dir.file("data"), bytes);
  FontSourcePtr sources[] = {
      fontSourceOpen(dir.file("data").c_str()),
      fontSourceOpenMemory(bytes.data(), bytes.size(), FontSourceCodec::plain)};
  for (FontSourcePtr& source : sources) {
    ASSERT_TRUE(source);
    Bytes read(bytes.size() + 100);
    size_t at = 0;
    // Taking a single byte first makes the block reads start at an odd position, with the buffer
    // already partly used.
    read[at++] = static_cast<unsigned char>(fontSourceGet(*source));
    for (size_t count : {10, 30000, 100, 9000}) {
      ASSERT_EQ(fontSourceRead(*source, read.data() + at, count), count);
      at += count;
    }
    // By now 39111 bytes are consumed (1 + 10 + 30000 + 100 + 9000), so a request for 20000 must
    // return just the remaining 10889.
    EXPECT_EQ(fontSourceRead(*source, read.data() + at, 20000), bytes.size() - at);
    read.resize(bytes.size());
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(fontSourceGet(*source), -1);
  }
}

TEST(FontSource, SkipsAreForwardAndBounded) {
  TempDir dir;
  Bytes bytes = sampleBytes(20000);
  writeFileBytes(dir.file("data"), bytes);
  auto source = fontSourceOpen(dir.file("data").c_str());
  ASSERT_TRUE(source);
  // This first read fills the buffer, which the skip after the truncation relies on.
  EXPECT_EQ(fontSourceGet(*source), bytes[0]);
  // Within the buffer: the file is not touched (it is emptied behind the source's back).
  ASSERT_EQ(truncate(dir.file("data").c_str(), 0), 0);
  EXPECT_EQ(fontSourceSkip(*source, 100), 100);
  EXPECT_EQ(fontSourceGet(*source), bytes[101]);
  // The contents are restored because the sources opened below read the same file again.
  writeFileBytes(dir.file("data"), bytes);

  auto fresh = fontSourceOpen(dir.file("data").c_str());
  EXPECT_EQ(fontSourceGet(*fresh), bytes[0]);
  EXPECT_EQ(fontSourceSkip(*fresh, 15000), 15000);  // beyond the buffer
  EXPECT_EQ(fontSourceGet(*fresh), bytes[15001]);
  EXPECT_EQ(fontSourceSkip(*fresh, 1ull << 63), -1);  // past the end, never a negative move
  // The position is 15002 after the last successful read, leaving 4998 bytes, so 4999 is the
  // smallest skip that must fail.
  EXPECT_EQ(fontSourceSkip(*fresh, 20000 - 15002 + 1), -1);

  auto exact = fontSourceOpen(dir.file("data").c_str());
  // Skipping exactly to the end is still a success; only the read after it reports the end.
  EXPECT_EQ(fontSourceSkip(*exact, 20000), 20000);
  EXPECT_EQ(fontSourceGet(*exact), -1);
}

// The suffix is matched with its case, and at least one character must stand before it: "x.Z" is
// compressed, whereas ".Z" alone counts as a plain name.
TEST(FontSource, CodecFollowsTheName) {
  struct Case {
    const char* name;
    FontSourceCodec codec;
  };
  for (Case c : {Case{"a.bdf.Z", FontSourceCodec::compress},
                 {"a.bdf.z", FontSourceCodec::plain},
                 {".Z", FontSourceCodec::plain},
                 {"x.Z", FontSourceCodec::compress},
                 {"a.pcf.gz", FontSourceCodec::gzip},
                 {".gz", FontSourceCodec::plain},
                 {"a.pcf.GZ", FontSourceCodec::plain},
                 {"a.pcf", FontSourceCodec::plain}}) {
    EXPECT_EQ(fontSourceCodecForName(c.name), c.codec) << c.name;
  }
}

// The low bits of the third byte give the maximum code width, and only 12 to 16 are accepted: 0x8C
// asks for 12 and 0x90 for 16, while 0x8B (11) and 0x91 (17) are refused. A wrong second byte or a
// header shorter than three bytes also prevents opening.
TEST(FontSource, LzwHeaderChecks) {
  struct Case {
    Bytes header;
    bool opens;
  };
  for (const Case& c : {Case{{0x1F, 0x9D, 0x90}, true},
                        {{0x1F, 0x9D, 0x8C}, true},
                        {{0x1F, 0x9D, 0x8B}, false},
                        {{0x1F, 0x9D, 0x91}, false},
                        {{0x1F, 0x9E, 0x90}, false},
                        {{0x1F, 0x9D}, false},
                        {{}, false}}) {
    auto source = fontSourceOpenMemory(c.header.data(), c.header.size(), FontSourceCodec::compress);
    EXPECT_EQ(static_cast<bool>(source), c.opens) << c.header.size();
  }
}

// Code 256 is the clear code, so new strings start at 257. In the first stream 'B' adds 257 (AB)
// and code 257 adds 258 (BA), so 259 arrives just before it is defined. The decoder must build it
// from the previous string plus that string's first byte: AB + A.
TEST(FontSource, LzwDecodesHandMadeStreams) {
  // "ABABABA": A B 257(AB) 259(ABA, the KwKwK case).
  EXPECT_EQ(decodeLzw(lzwStream({'A', 'B', 257, 259})), (Bytes{'A', 'B', 'A', 'B', 'A', 'B', 'A'}));
  // A clear resets the table; the literal after it starts afresh.
  EXPECT_EQ(decodeLzw(lzwStream({'A', 'B', 256})), (Bytes{'A', 'B'}));
  // Bad streams end at the bad code instead of unwinding garbage.
  EXPECT_EQ(decodeLzw(lzwStream({'A', 300})), (Bytes{'A'}));  // beyond the next free code
  EXPECT_EQ(decodeLzw(lzwStream({257, 'A'})), (Bytes{}));     // first code not a literal
  EXPECT_EQ(decodeLzw(lzwStream({'A', 256, 257, 'B'})),
            (Bytes{'A'}));  // no string right after a clear
}

// Skips count decoded bytes, not codes: after 3 bytes of "ABABABA" the next one is 'B', although
// that position lies inside the string of code 257. Three bytes then remain, so a skip of 10
// fails.
TEST(FontSource, LzwSkipAnswersTheCount) {
  Bytes stream = lzwStream({'A', 'B', 257, 259});
  auto source = fontSourceOpenMemory(stream.data(), stream.size(), FontSourceCodec::compress);
  ASSERT_TRUE(source);
  EXPECT_EQ(fontSourceSkip(*source, 3), 3);
  EXPECT_EQ(fontSourceGet(*source), 'B');
  EXPECT_EQ(fontSourceSkip(*source, 10), -1);
}

// Supplies the unpacked bytes of real fonts as input for the external compressors. Skipping or
// failing in SetUp keeps the test bodies from running, so they may rely on plain_ being filled.
// large_ stays empty when no 18x18ja font is installed, and its users must check for that.
class CompressedRealFont : public ::testing::Test {
 protected:
  void SetUp() override {
    auto fonts = installedXFonts();
    if (fonts.empty()) GTEST_SKIP() << "no X font packages installed (xfonts-base)";
    if (!haveProgram("compress")) GTEST_SKIP() << "compress (ncompress) is not installed";
    plain_ = gunzipFile(fonts.front());
    // A large font too, so that the table fills and the code width reaches its maximum.
    for (const auto& font : fonts) {
      if (font.find("18x18ja") != std::string::npos) large_ = gunzipFile(font);
    }
    ASSERT_FALSE(plain_.empty());
  }
  Bytes plain_, large_;
  TempDir dir_;
};

TEST_F(CompressedRealFont, CompressAndGzipCopiesReadByteIdentical) {
  for (const Bytes* font : {&plain_, &large_}) {
    if (font->empty()) continue;
    writeFileBytes(dir_.file("font.pcf"), *font);
    for (int bits : {12, 14, 16}) {
      std::string name = dir_.file("font" + std::to_string(bits) + ".pcf");
      // Each width gets a fresh copy, because compress replaces its input with the ".Z" file. The
      // -f option lets the second font overwrite results left by the first.
      writeFileBytes(name, *font);
      ASSERT_EQ(runCommand("compress -f -b " + std::to_string(bits) + " " + name), 0);
      auto source = fontSourceOpen((name + ".Z").c_str());
      ASSERT_TRUE(source) << bits;
      EXPECT_EQ(readAll(*source), *font) << "compress -b " << bits;
    }
    // With -k gzip keeps font.pcf, and -f overwrites the ".gz" file of the previous font.
    ASSERT_EQ(runCommand("gzip -kf " + dir_.file("font.pcf")), 0);
    auto gz = fontSourceOpen(dir_.file("font.pcf.gz").c_str());
    ASSERT_TRUE(gz);
    EXPECT_EQ(readAll(*gz), *font) << "gzip";
  }
}

TEST_F(CompressedRealFont, NarrowAndDamagedStreamsFailCleanly) {
  std::string name = dir_.file("font.pcf");
  // Widths below 12 must be refused when the source is opened, before any byte is decoded.
  for (int bits : {9, 10, 11}) {
    writeFileBytes(name, plain_);
    ASSERT_EQ(runCommand("compress -f -b " + std::to_string(bits) + " " + name), 0);
    EXPECT_FALSE(fontSourceOpen((name + ".Z").c_str())) << "compress -b " << bits;
  }
  writeFileBytes(name, plain_);
  ASSERT_EQ(runCommand("compress -f -b 16 " + name), 0);
  Bytes compressed = readFileBytes(name + ".Z");
  Bytes wide = compressed;
  wide[2] = 0x91;  // asks for 17 bits
  EXPECT_FALSE(fontSourceOpenMemory(wide.data(), wide.size(), FontSourceCodec::compress));

  // Truncated and corrupted streams end early without reading out of bounds.
  for (size_t cut : {size_t{3}, size_t{4}, compressed.size() / 2, compressed.size() - 1}) {
    Bytes truncated(compressed.begin(), compressed.begin() + static_cast<long>(cut));
    auto source =
        fontSourceOpenMemory(truncated.data(), truncated.size(), FontSourceCodec::compress);
    if (!source) continue;
    Bytes decoded = readAll(*source);
    EXPECT_LT(decoded.size(), plain_.size());
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), plain_.begin()));
  }
  Bytes corrupt = compressed;
  // Starting at index 3 leaves the header intact, so the source still opens and the damage reaches
  // the decoder itself.
  for (size_t i = 3; i < corrupt.size(); i += 7)
    corrupt[i] = static_cast<unsigned char>(corrupt[i] ^ 0xA5);
  auto source = fontSourceOpenMemory(corrupt.data(), corrupt.size(), FontSourceCodec::compress);
  ASSERT_TRUE(source);
  // The decoded content is unpredictable here, so the check is only that reading comes to an end
  // within 16 MiB.
  EXPECT_LE(readAll(*source).size(), size_t{16} << 20);

  writeFileBytes(name, plain_);
  ASSERT_EQ(runCommand("gzip -kf " + name), 0);
  Bytes gz = readFileBytes(name + ".gz");
  // Half of the file still contains the whole gzip header, so opening succeeds and the loss shows
  // only as shorter output.
  Bytes gzCut(gz.begin(), gz.begin() + static_cast<long>(gz.size() / 2));
  auto gzSource = fontSourceOpenMemory(gzCut.data(), gzCut.size(), FontSourceCodec::gzip);
  ASSERT_TRUE(gzSource);
  EXPECT_LT(readAll(*gzSource).size(), plain_.size());
  Bytes notGzip = {'n', 'o', 't'};
  EXPECT_FALSE(fontSourceOpenMemory(notGzip.data(), notGzip.size(), FontSourceCodec::gzip));
}

namespace {

std::string compressedFixture(const std::string& name) {
  return std::string(GD_TEST_DATA) + "/compressed/" + name;
}

}  // namespace

// Each fixture is fon/fixed.bdf compressed and then damaged (tests/data/README.md): the damage
// is told apart from a clean end, also where it lies past the last byte a reader takes.
TEST(FontSource, DamagedCompressedFixturesAreToldApartFromTheirEnd) {
  Bytes original = readFileBytes(std::string(GD_TEST_DATA) + "/fon/fixed.bdf");
  struct Case {
    const char* file;
    int reason;
  } cases[] = {{"name-changed.bdf.gz", reasonDamaged},
               {"midstream.bdf.gz", reasonDamaged},
               {"truncated.bdf.gz", reasonDamaged},
               {"bad-code.bdf.Z", reasonDamaged}};
  for (const Case& c : cases) {
    FontSourceFailure failure;
    auto source = fontSourceOpen(compressedFixture(c.file).c_str(), &failure);
    ASSERT_TRUE(source) << c.file;
    // Opening reports no failure for these fixtures, since their headers are good and the damage
    // lies further on.
    EXPECT_FALSE(failure.failed()) << c.file;
    Bytes decoded = readAll(*source);
    EXPECT_LE(decoded.size(), original.size()) << c.file;
    // Finishing must come after the last read and before the failure is queried, because damage
    // behind the final decoded byte is not met by reading alone.
    fontSourceFinish(*source);
    EXPECT_EQ(fontSourceFailure(*source).reason, c.reason) << c.file;
  }
  for (auto [file, reason] : {std::pair{"bad-header.bdf.gz", reasonGzipHeader},
                              std::pair{"bad-header.bdf.Z", reasonCompressHeader}}) {
    FontSourceFailure failure;
    // A bad header leaves no source to ask, so the reason has to come back through the failure
    // argument, and it differs between gzip and compress.
    EXPECT_FALSE(fontSourceOpen(compressedFixture(file).c_str(), &failure)) << file;
    EXPECT_EQ(failure.reason, reason) << file;
  }
}

TEST(FontSource, GoodGzipMembersAndTrailingPaddingEndCleanly) {
  TempDir dir;
  Bytes original = readFileBytes(std::string(GD_TEST_DATA) + "/fon/fixed.bdf");
  std::string name = dir.file("fixed.bdf");
  writeFileBytes(name, original);
  ASSERT_EQ(runCommand("gzip -kf " + name), 0);
  Bytes member = readFileBytes(name + ".gz");
  Bytes twoMembers = member;
  // Gzip members may follow one another in one file, and the decoder must continue into the second
  // one, giving the original text twice.
  twoMembers.insert(twoMembers.end(), member.begin(), member.end());
  twoMembers.insert(twoMembers.end(), 512, 0);  // padding after the last member is ignored
  auto source = fontSourceOpenMemory(twoMembers.data(), twoMembers.size(), FontSourceCodec::gzip);
  ASSERT_TRUE(source);
  Bytes expected = original;
  expected.insert(expected.end(), original.begin(), original.end());
  EXPECT_EQ(readAll(*source), expected);
  fontSourceFinish(*source);
  // Neither the member boundary nor the 512 zero bytes may be recorded as damage.
  EXPECT_FALSE(fontSourceFailure(*source).failed());
}
