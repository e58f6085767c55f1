// Tests of the full-screen PCX pictures from small hand-made files: the run-length decoder, both forms' output, bad and damaged files.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "images/full_screen_pictures.h"
#include "platform/console.h"
#include "platform/machine/video_palettes.h"
#include "platform/video_bios.h"
#include "support/named_cases.h"
#include "support/pcx_files.h"
#include "toolkit_machine.h"

namespace {

using test_support::PrintTo;

namespace fs = std::filesystem;
using pcx::Bytes;
using pcx::CgaColourOf;
using program_test::key::kEnter;

using pcx::Concat;
using pcx::Header;
using pcx::kHeight;
using pcx::kWidth;
using pcx::Literal;
using pcx::PaletteBlock;
using pcx::RunOf;
using pcx::Runs;

// Pixels 1, 2, ..., 100, 1, 2, ...: never C0h or more, no two neighbours alike.
Bytes Pattern(int count, int shift = 0) {
  Bytes out;
  for (int x = 0; x < count; ++x) out.push_back(static_cast<std::uint8_t>((x + shift) % 100 + 1));
  return out;
}

// A whole picture: the given encoded start, then lines of value 9 up to line 199, then a palette.
Bytes Picture(const Bytes& start, int lines_in_start) {
  return Concat({Header(), start, Runs((kHeight - lines_in_start) * kWidth, 9), PaletteBlock(12)});
}

class PictureTest : public program_test::Machine {
 protected:
  void SetUp() override {
    Machine::SetUp();
    bios::SetMode(3);
  }
  void Write(const Bytes& bytes) const { WriteFile("PICTURE.PCX", std::string(bytes.begin(), bytes.end())); }

  // The 256-colour form, left with Enter typed beforehand.
  void ShowVga(const Bytes& bytes) const {
    Write(bytes);
    Press(kEnter);
    ShowVgaPicture("PICTURE.PCX");
  }
  static Bytes VgaLine(int y) {
    const auto& a000 = platform::Video().a000;
    return Bytes(a000.begin() + y * kWidth, a000.begin() + (y + 1) * kWidth);
  }

  // The CGA form's video memory (both banks) as it stands while the colour cycle runs.
  Bytes ShowCga(const Bytes& bytes) {
    Write(bytes);
    Bytes memory;
    OnIdle([&memory] {
      const auto& b800 = platform::Video().b800;
      memory.assign(b800.begin(), b800.begin() + 16384);
      Press(kEnter);
    });
    ShowCgaPicture("PICTURE.PCX");
    return memory;
  }
  static Bytes CgaLine(const Bytes& memory, int y) {
    Bytes line;
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t offset = static_cast<std::size_t>((y & 1) * 8192 + (y / 2) * 80 + x / 4);
      line.push_back(static_cast<std::uint8_t>((memory[offset] >> (6 - 2 * (x % 4))) & 3));
    }
    return line;
  }
  static bool KeyStillWaiting() { return crt::KeyPressed(); }
};

// What both forms show of a decoded line: the 256-colour form the values, the CGA form their mapping.
Bytes AsCga(const Bytes& line) {
  Bytes out;
  for (std::uint8_t v : line) out.push_back(CgaColourOf(v));
  return out;
}

struct DecodeCase {
  const char* name;
  Bytes start;  // the encoding of lines 0 and 1
  Bytes line0;  // what is shown, pixel 319 included
  Bytes line1;
};

Bytes WithLast(Bytes line) {
  line[319] = line[318];
  return line;
}
Bytes Filled(Bytes line, int from, int to, std::uint8_t value) {
  for (int x = from; x <= to; ++x) line[static_cast<std::size_t>(x)] = value;
  return line;
}

std::vector<DecodeCase> DecodeCases() {
  std::vector<DecodeCase> cases;
  // C0h: a run of length 0 writes nothing and consumes its value byte.
  cases.push_back({"EmptyRun", Concat({RunOf(0, 0x77), Literal(Pattern(320)), Literal(Pattern(320, 7))}),
                   WithLast(Pattern(320)), WithLast(Pattern(320, 7))});
  // A run of 50 from position 300: 300..319 of this line, 0..29 of the next,
  // whose own data starts at 30.
  cases.push_back({"RunAcrossTheLineEnd", Concat({Literal(Pattern(300)), RunOf(50, 0x42), Literal(Pattern(290, 3))}),
                   Filled(Pattern(320), 300, 319, 0x42), WithLast(Concat({Bytes(30, 0x42), Pattern(290, 3)}))});
  // Values of C0h or more only as runs of one.
  {
    Bytes high = Pattern(320);
    high[0] = 0xFF;
    high[1] = 0xC0;
    high[2] = 0xD7;
    high[3] = 0xFB;
    cases.push_back({"HighValuesAsRunsOfOne", Concat({Literal(high), Literal(Pattern(320, 1))}), WithLast(high),
                     WithLast(Pattern(320, 1))});
  }
  // Pixel 319 repeats pixel 318 whatever the file holds there.
  {
    Bytes last = Pattern(320);
    last[318] = 0x33;
    last[319] = 0x44;
    Bytes shown = last;
    shown[319] = 0x33;
    cases.push_back(
        {"LastPixelCopy", Concat({Literal(last), Literal(Pattern(320, 2))}), shown, WithLast(Pattern(320, 2))});
  }
  // A run that ends exactly at the line end leaves nothing for the next line.
  cases.push_back({"RunEndingAtTheLineEnd", Concat({Literal(Pattern(257)), RunOf(63, 0x21), Literal(Pattern(320, 4))}),
                   Filled(Pattern(320), 257, 319, 0x21), WithLast(Pattern(320, 4))});
  return cases;
}

class PictureDecoding : public PictureTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(PictureDecoding, BothFormsShowTheDecodedLines) {
  const DecodeCase& c = GetParam();
  const Bytes file = Picture(c.start, 2);
  ShowVga(file);
  EXPECT_EQ(VgaLine(0), c.line0);
  EXPECT_EQ(VgaLine(1), c.line1);
  EXPECT_EQ(VgaLine(2), Bytes(320, 9)) << "the lines after are in step";
  EXPECT_EQ(VgaLine(199), Bytes(320, 9));

  const Bytes memory = ShowCga(file);
  ASSERT_FALSE(memory.empty());
  EXPECT_EQ(CgaLine(memory, 0), AsCga(c.line0));
  EXPECT_EQ(CgaLine(memory, 1), AsCga(c.line1));
  EXPECT_EQ(CgaLine(memory, 199), Bytes(320, 1));
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureDecoding, ::testing::ValuesIn(DecodeCases()), test_support::CaseNames());

TEST_F(PictureTest, CgaFormMapsTheValuesAndPacksFourPixelsAByteIntoTheTwoBanks) {
  Bytes line0 = Pattern(320);
  const Bytes first = {0, 5, 251, 255, 6, 254, 7, 1};
  std::copy(first.begin(), first.end(), line0.begin());
  const Bytes file = Picture(Concat({Literal(line0), Runs(320, 5), Runs(320, 251)}), 3);
  const Bytes memory = ShowCga(file);
  ASSERT_EQ(memory.size(), 16384u);
  // 0 -> 3, 5 -> 2, 251 -> 1, 255 -> 0; then 6, 254 and 7 by their low two bits.
  EXPECT_EQ(memory[0], 0b11'10'01'00);
  EXPECT_EQ(memory[1], 0b10'10'11'01);
  // Line 1 (all 5) at B800:8192, line 2 (all 251) at B800:80, line 3 (value 9) at 8192 + 80.
  EXPECT_EQ(memory[8192], 0xAA);
  EXPECT_EQ(memory[8192 + 79], 0xAA);
  EXPECT_EQ(memory[80], 0x55);
  EXPECT_EQ(memory[8192 + 80], 0x55);
  EXPECT_EQ(bios::CurrentMode(), 3) << "back in text mode";
  EXPECT_FALSE(KeyStillWaiting());
}

TEST_F(PictureTest, CgaColourCycleOfSixtyFourSteps) {
  Write(Picture({}, 0));
  // One sample per turn of the cycle, taken at its keyboard test.
  std::vector<std::pair<int, int>> samples;
  std::function<void()> sample = [&] {
    samples.emplace_back(platform::Video().cga_palette, platform::Video().cga_background);
    if (samples.size() == 130) {
      Press(kEnter);
    } else {
      OnIdle(sample);
    }
  };
  OnIdle(sample);
  ShowCgaPicture("PICTURE.PCX");
  ASSERT_EQ(samples.size(), 130u);
  // The first sample comes after step 1; step i of the cycle is samples[i - 1].
  std::vector<std::pair<int, int>> expected;
  int palette = 0;
  int background = 0x10;  // the mode's own colour select keeps its intensity bit until the first background call
  for (int step = 1; step <= 130; ++step) {
    const int i = step % 64;
    if (i == 0) {
      palette = 0;
    } else if (i == 32) {
      palette = 1;
    } else if (i % 32 > 7) {
      background = i % 16;
    }
    expected.emplace_back(palette, background);
  }
  EXPECT_EQ(samples, expected);
  EXPECT_EQ(bios::CurrentMode(), 3);
}

TEST_F(PictureTest, OnlyEnterEscapeOrSpaceEndTheCgaFormAndAnExtendedKeyByItsScanCode) {
  Write(Picture({}, 0));
  const auto ends_with = [&](std::vector<platform::keyboard::KeyWord> keys) {
    int idles = 0;
    std::function<void()> count = [&] {
      if (++idles < 200) {
        OnIdle(count);
      } else {
        Press(kEnter);
      }
    };
    OnIdle([&] {
      for (auto k : keys) Press(k);
      OnIdle(count);
    });
    ShowCgaPicture("PICTURE.PCX");
    return idles < 200;
  };
  using platform::keyboard::MakeKey;
  EXPECT_TRUE(ends_with({MakeKey(0x1E, 'a'), MakeKey(0x39, ' ')})) << "a is dropped, Space ends it";
  EXPECT_FALSE(KeyStillWaiting());
  EXPECT_TRUE(ends_with({MakeKey(0x01, 27)}));
  EXPECT_TRUE(ends_with({MakeKey(32, 0)})) << "Alt-D: 0, then scan code 32";
}

TEST_F(PictureTest, VgaFormUsesTheFilesPaletteDividedByFour) {
  ShowVga(Picture(Literal(Pattern(320)), 1));
  const auto& v = platform::Video();
  EXPECT_EQ(bios::CurrentMode(), 0x13) << "the mode stays on";
  for (int c = 0; c < 256; ++c) {
    const std::array<std::uint8_t, 3> rgb = {static_cast<std::uint8_t>(c >> 2),
                                             static_cast<std::uint8_t>((255 - c) >> 2),
                                             static_cast<std::uint8_t>(((c * 7) & 0xFF) >> 2)};
    ASSERT_EQ(v.dac[static_cast<std::size_t>(c)][0], rgb[0]) << c;
    ASSERT_EQ(v.dac[static_cast<std::size_t>(c)][1], rgb[1]) << c;
    ASSERT_EQ(v.dac[static_cast<std::size_t>(c)][2], rgb[2]) << c;
  }
  for (std::uint8_t i = 0; i < 16; ++i) EXPECT_EQ(v.attribute[i], i);
  EXPECT_EQ(v.attribute[16], 0) << "border";
  EXPECT_FALSE(KeyStillWaiting());
}

TEST_F(PictureTest, VgaFormKeepsTheDefaultColoursWithoutTheMarkerOrWithoutRoomForAPalette) {
  Bytes other_marker = Picture(Literal(Pattern(320)), 1);
  other_marker[other_marker.size() - 769] = 11;
  ShowVga(other_marker);
  EXPECT_EQ(platform::Video().dac, platform::kVgaDefaultDac);
  EXPECT_EQ(VgaLine(0), WithLast(Pattern(320)));

  // Shorter than a palette block: no palette, the pixels all the same.
  bios::SetMode(3);
  ShowVga(Concat({Header(), Literal(Pattern(320))}));
  EXPECT_EQ(platform::Video().dac, platform::kVgaDefaultDac);
  EXPECT_EQ(VgaLine(0), WithLast(Pattern(320)));
}

struct LengthCase {
  const char* name;
  std::uint8_t planes;
  std::uint16_t bytes_per_line;
  bool shown;
};

class VgaLineLength : public PictureTest, public ::testing::WithParamInterface<LengthCase> {};

// The line, plus the 62 pixels a run may overrun it by, must fit the
// 4,002-byte line buffer; other lengths show nothing, as for a file that
// cannot be opened.
TEST_P(VgaLineLength, ALineThatDoesNotFitTheLineBufferShowsNothing) {
  const LengthCase& c = GetParam();
  const int length = static_cast<std::int16_t>(c.planes * c.bytes_per_line);
  // Every line ends on a run of 63 from its last position, the longest overrun there is.
  Bytes data;
  if (length > 0) {
    for (int y = 0; y < kHeight; ++y) {
      const int own = length - 1 - (y == 0 ? 0 : 62);
      data = Concat({data, own > 0 ? Runs(own, 0x11) : Bytes{}, RunOf(63, 0x22)});
    }
  } else {
    data = Runs(kWidth * kHeight, 0x11);
  }
  ShowVga(Concat({Header(c.planes, c.bytes_per_line), data, PaletteBlock(12)}));
  if (c.shown) {
    EXPECT_EQ(bios::CurrentMode(), 0x13);
    EXPECT_FALSE(KeyStillWaiting());
  } else {
    EXPECT_EQ(bios::CurrentMode(), 3) << "the display is left as it was";
    EXPECT_TRUE(KeyStillWaiting()) << "no wait for a key";
    EXPECT_EQ(platform::Video().a000[0], 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, VgaLineLength,
                         ::testing::Values(LengthCase{"Zero", 1, 0, false}, LengthCase{"NoPlanes", 0, 320, false},
                                           LengthCase{"Negative", 1, 0x8000, false},
                                           LengthCase{"NegativeProduct", 3, 0xAAAA, false},
                                           LengthCase{"AboveTheBuffer", 1, 3941, false},
                                           LengthCase{"Largest", 1, 3940, true},
                                           LengthCase{"SixteenBitsWrapToThreeHundredTwenty", 2, 0x80A0, true},
                                           LengthCase{"ThreePlanes", 3, 320, true}, LengthCase{"One", 1, 1, true}),
                         test_support::CaseNames());

TEST_F(PictureTest, TheLargestLineLengthDecodesItsOverrunIntoTheNextLine) {
  // 3,939 pixels, then a run of 63 from the line's last position: 62 beyond it.
  const Bytes data = Concat({Runs(3939, 0x11), RunOf(63, 0x22), Runs(3940 - 62, 0x33), Runs(3940 * 198, 0x44)});
  ShowVga(Concat({Header(1, 3940), data, PaletteBlock(12)}));
  EXPECT_EQ(VgaLine(0), Bytes(320, 0x11));
  EXPECT_EQ(VgaLine(1), Filled(Bytes(320, 0x33), 0, 61, 0x22));
  EXPECT_EQ(VgaLine(2), Bytes(320, 0x44));
}

TEST_F(PictureTest, AFileThatCannotBeOpenedShowsNothing) {
  for (const bool directory : {false, true}) {
    if (directory) fs::create_directory(dir / "PICTURE.PCX");
    Press(kEnter);
    ShowVgaPicture("PICTURE.PCX");
    EXPECT_EQ(bios::CurrentMode(), 3) << (directory ? "a directory" : "missing");
    ShowCgaPicture("PICTURE.PCX");
    EXPECT_EQ(bios::CurrentMode(), 3);
    EXPECT_TRUE(KeyStillWaiting()) << "neither form waited";
    crt::ReadKey();
  }
}

// The program only reads the picture: a file it may not write is read all the same.
TEST_F(PictureTest, AReadOnlyFileIsShown) {
  Write(Picture(Literal(Pattern(320)), 1));
  fs::permissions(dir / "PICTURE.PCX", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  Press(kEnter);
  ShowVgaPicture("PICTURE.PCX");
  EXPECT_EQ(bios::CurrentMode(), 0x13);
  EXPECT_FALSE(KeyStillWaiting()) << "the 256-colour form waited for the key";
  Press(kEnter);
  ShowCgaPicture("PICTURE.PCX");
  EXPECT_FALSE(KeyStillWaiting()) << "the CGA form waited for the key";
}

struct DamagedCase {
  const char* name;
  Bytes bytes;
  bool vga_shown = true;  // a header cut short gives the line length 0
};

class DamagedPicture : public PictureTest, public ::testing::WithParamInterface<DamagedCase> {};

// Whatever the file holds, both forms show what they can and wait for the key.
TEST_P(DamagedPicture, BothFormsShowWhatTheyCanAndWaitForTheKey) {
  const Bytes& bytes = GetParam().bytes;
  ShowVga(bytes);
  EXPECT_EQ(KeyStillWaiting(), !GetParam().vga_shown);
  EXPECT_EQ(bios::CurrentMode(), GetParam().vga_shown ? 0x13 : 3);
  if (KeyStillWaiting()) crt::ReadKey();
  bios::SetMode(3);
  EXPECT_FALSE(ShowCga(bytes).empty());
  EXPECT_EQ(bios::CurrentMode(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedPicture,
    ::testing::Values(DamagedCase{"HeaderOnly", Header()},
                      DamagedCase{"ShorterThanTheHeader", Bytes{0x0A, 5, 1, 8}, false},
                      DamagedCase{"TenLinesOnly", Concat({Header(), Runs(3200, 7)})},
                      DamagedCase{"EndsInsideARun", Concat({Header(), Runs(3200, 7), Bytes{0xC5}})},
                      // Nothing but empty runs: they come round again and again from the read buffer.
                      DamagedCase{"OnlyEmptyRuns", Concat({Header(), Bytes(20000, 0xC0)})},
                      DamagedCase{"EmptyRunsAfterSomeLines", Concat({Header(), Runs(3200, 7), Bytes(9000, 0xC0)})}),
    test_support::CaseNames());

TEST_F(PictureTest, TheLinesBeforeTheDamageAreShown) {
  const Bytes bytes = Concat({Header(), Runs(3200, 7), Bytes(9000, 0xC0)});
  ShowVga(bytes);
  for (int y = 0; y < 10; ++y) EXPECT_EQ(VgaLine(y), Bytes(320, 7)) << y;
}

struct OldBytesCase {
  const char* name;
  bool vga;
  std::uint16_t line_length;  // the 256-colour form's; the CGA form's is 320
};

class OldBytes : public PictureTest, public ::testing::WithParamInterface<OldBytesCase> {};

// Two pixels, then empty runs to the end of the first block: past the end
// of the file each pass of the buffer's old bytes would give two pixels, and
// the picture would take minutes of reads to fill.
TEST_P(OldBytes, ThatGiveLessThanALineEndTheDecodingWithTheRestBlank) {
  const OldBytesCase& c = GetParam();
  Write(Concat({Header(1, c.line_length), Bytes{7, 7}, Bytes(c.vga ? 4094 : 8190, 0xC0)}));
  const platform::Micros start = platform::Now();
  platform::Micros shown = 0;
  Bytes memory;
  OnIdle([&] {
    shown = platform::Now();
    const auto& b800 = platform::Video().b800;
    memory.assign(b800.begin(), b800.begin() + 16384);
    Press(kEnter);
  });
  if (c.vga) {
    ShowVgaPicture("PICTURE.PCX");
    EXPECT_EQ(VgaLine(0)[0], 7);
    EXPECT_EQ(VgaLine(1), Bytes(320, 0));
    EXPECT_EQ(VgaLine(199), Bytes(320, 0));
  } else {
    ShowCgaPicture("PICTURE.PCX");
    EXPECT_EQ(CgaLine(memory, 0)[0], CgaColourOf(7));
    EXPECT_EQ(CgaLine(memory, 1), AsCga(Bytes(320, 0)));
    EXPECT_EQ(CgaLine(memory, 199), AsCga(Bytes(320, 0)));
  }
  EXPECT_GT(shown, start);
  EXPECT_LT(shown - start, 1000 * program_test::kMs) << "the picture waited on its old bytes";
}

INSTANTIATE_TEST_SUITE_P(Cases, OldBytes,
                         ::testing::Values(OldBytesCase{"Cga", false, 320}, OldBytesCase{"Vga", true, 320},
                                           OldBytesCase{"VgaLongestLine", true, 3940}),
                         test_support::CaseNames());

// Old bytes that give at least a line a pass go on filling the picture, as
// the DOS program did: a file cut after ten lines repeats what its buffer held.
TEST_F(PictureTest, OldBytesThatGiveALineAPassGoOnFillingThePicture) {
  ShowVga(Concat({Header(), Runs(300, 7), Literal(Pattern(20))}));
  // The first block: 30 bytes of data, then the buffer's 4,066 zeros as
  // pixels: 4,386 pixels a pass, which then come round again and again.
  EXPECT_EQ(VgaLine(0), WithLast(Concat({Bytes(300, 7), Pattern(20)})));
  EXPECT_EQ(VgaLine(1), Bytes(320, 0));
  for (const int pass : {1, 2, 14}) {
    const int at = pass * 4386;
    EXPECT_EQ(VgaLine(at / 320)[static_cast<std::size_t>(at % 320)], 7) << "pass " << pass;
  }
}

}  // namespace
