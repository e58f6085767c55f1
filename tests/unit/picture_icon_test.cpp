// The picture converter: orientation, framing, linear-light averaging, transparency, the colour match, near-symmetry, the record.
#include "host/common/picture_icon.h"

#include <gtest/gtest.h>

#include <string>

#include "support/named_cases.h"

namespace {

using test_support::PrintTo;
using namespace host::picture;

constexpr int kRed = 1, kGreen = 2, kBlue = 4, kWhite = 15, kBlack = 0;

Rgba Blank(int w, int h, std::uint32_t rgb = 0xFFFFFF, std::uint8_t alpha = 255) {
  Rgba p{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4))};
  for (int i = 0; i < w * h; ++i) {
    p.pixels[static_cast<std::size_t>(i * 4)] = static_cast<std::uint8_t>(rgb >> 16);
    p.pixels[static_cast<std::size_t>(i * 4 + 1)] = static_cast<std::uint8_t>(rgb >> 8);
    p.pixels[static_cast<std::size_t>(i * 4 + 2)] = static_cast<std::uint8_t>(rgb);
    p.pixels[static_cast<std::size_t>(i * 4 + 3)] = alpha;
  }
  return p;
}

void Put(Rgba& p, int x, int y, std::uint32_t rgb, std::uint8_t alpha = 255) {
  const auto at = static_cast<std::size_t>((y * p.width + x) * 4);
  p.pixels[at] = static_cast<std::uint8_t>(rgb >> 16);
  p.pixels[at + 1] = static_cast<std::uint8_t>(rgb >> 8);
  p.pixels[at + 2] = static_cast<std::uint8_t>(rgb);
  p.pixels[at + 3] = alpha;
}

void Fill(Rgba& p, int x0, int y0, int x1, int y1, std::uint32_t rgb, std::uint8_t alpha = 255) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      Put(p, x, y, rgb, alpha);
    }
  }
}

int At(const Icon& icon, int x, int y) { return icon.pixels[static_cast<std::size_t>(y * kIconSide + x)]; }

Settings Plain(Framing framing = Framing::kCentre) { return {framing, kCardBackground, Dither::kNone}; }

// ---- Orientation: a picture of four coloured quarters, stored red, green over blue, white.

struct OrientationCase {
  const char* name;
  int orientation;
  std::array<int, 4> shown;  // top left, top right, bottom left, bottom right
};

class Orientation : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(Orientation, TurnsThePictureAsItsTagSays) {
  // Not square, so that a sideways tag also changes which part is the centre square.
  Rgba p = Blank(64, 48);
  Fill(p, 0, 0, 32, 24, kIconColours[kRed]);
  Fill(p, 32, 0, 64, 24, kIconColours[kGreen]);
  Fill(p, 0, 24, 32, 48, kIconColours[kBlue]);
  Fill(p, 32, 24, 64, 48, kIconColours[kWhite]);
  p.orientation = GetParam().orientation;
  const Icon icon = Convert(p, Plain());
  const std::array<int, 4> seen{At(icon, 4, 4), At(icon, 27, 4), At(icon, 4, 27), At(icon, 27, 27)};
  EXPECT_EQ(seen, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Exif, Orientation,
                         ::testing::Values(OrientationCase{"AsStored", 1, {kRed, kGreen, kBlue, kWhite}},
                                           OrientationCase{"Mirrored", 2, {kGreen, kRed, kWhite, kBlue}},
                                           OrientationCase{"HalfTurn", 3, {kWhite, kBlue, kGreen, kRed}},
                                           OrientationCase{"UpsideDown", 4, {kBlue, kWhite, kRed, kGreen}},
                                           OrientationCase{"Transposed", 5, {kRed, kBlue, kGreen, kWhite}},
                                           OrientationCase{"QuarterTurnRight", 6, {kBlue, kRed, kWhite, kGreen}},
                                           OrientationCase{"Transverse", 7, {kWhite, kGreen, kBlue, kRed}},
                                           OrientationCase{"QuarterTurnLeft", 8, {kGreen, kWhite, kRed, kBlue}},
                                           OrientationCase{"UnknownTagAsStored", 9, {kRed, kGreen, kBlue, kWhite}}),
                         test_support::CaseNames());

// ---- Framing

// A wide picture in three bands: red, green, blue.
Rgba Bands() {
  Rgba p = Blank(96, 32);
  Fill(p, 0, 0, 32, 32, kIconColours[kRed]);
  Fill(p, 32, 0, 64, 32, kIconColours[kGreen]);
  Fill(p, 64, 0, 96, 32, kIconColours[kBlue]);
  return p;
}

TEST(Framing, CentreSquareCutsTheSidesOff) {
  const Icon icon = Convert(Bands(), Plain());
  for (int i = 0; i < kIconPixels; ++i) {
    ASSERT_EQ(icon.pixels[static_cast<std::size_t>(i)], kGreen) << "pixel " << i;
  }
}

TEST(Framing, CentreSquareOfATallPictureTurnedSideways) {
  // Stored tall, shown wide (a phone held on its side): the centre of what is shown.
  Rgba p = Blank(32, 96);
  Fill(p, 0, 0, 32, 32, kIconColours[kRed]);
  Fill(p, 0, 32, 32, 64, kIconColours[kBlue]);
  Fill(p, 0, 64, 32, 96, kIconColours[kGreen]);
  p.orientation = 6;
  const Icon icon = Convert(p, Plain());
  EXPECT_EQ(At(icon, 0, 0), kBlue);
  EXPECT_EQ(At(icon, 31, 31), kBlue);
}

TEST(Framing, FitKeepsTheWholePictureOnTheBackground) {
  Settings s = Plain(Framing::kFit);
  s.background = kBlack;
  const Icon icon = Convert(Bands(), s);
  // Shown 32 x 10.67 icon pixels high, centred: rows 0..9 and 22..31 background.
  EXPECT_EQ(At(icon, 16, 0), kBlack);
  EXPECT_EQ(At(icon, 16, 9), kBlack);
  EXPECT_EQ(At(icon, 16, 31), kBlack);
  EXPECT_EQ(At(icon, 2, 16), kRed);
  EXPECT_EQ(At(icon, 16, 16), kGreen);
  EXPECT_EQ(At(icon, 29, 16), kBlue);
}

TEST(Framing, APictureSmallerThanTheIconIsEnlarged) {
  Rgba p = Blank(2, 2);
  Put(p, 0, 0, kIconColours[kRed]);
  const Icon icon = Convert(p, Plain());
  EXPECT_EQ(At(icon, 0, 0), kRed);
  EXPECT_EQ(At(icon, 15, 15), kRed);
  EXPECT_EQ(At(icon, 16, 16), kWhite);
}

TEST(Framing, APictureWithoutPixelsIsTheBackground) {
  for (const Rgba& p : {Rgba{}, Rgba{5, 5, {}}}) {
    const Icon icon = Convert(p, Plain());
    EXPECT_EQ(At(icon, 0, 0), kCardBackground);
    EXPECT_EQ(At(icon, 31, 31), kCardBackground);
  }
}

// ---- Averaging in linear light, transparency

TEST(Averaging, MixesInLinearLight) {
  // In each 2x2 cell three black pixels and one white: a quarter of the light,
  // which looks light grey; averaging the encoded values would give dark grey.
  Rgba p = Blank(64, 64, 0x000000);
  for (int y = 0; y < 64; y += 2) {
    for (int x = 0; x < 64; x += 2) {
      Put(p, x, y, 0xFFFFFF);
    }
  }
  const Icon icon = Convert(p, Plain());
  EXPECT_EQ(At(icon, 10, 10), 8);
  const std::array<Linear, kIconPixels> reduced = Reduce(p, Plain());
  EXPECT_NEAR(reduced[0].g, 0.25f, 1e-4f);
}

TEST(Transparency, TransparentPixelsAreTheCardBackground) {
  Rgba p = Blank(32, 32, 0x000000, 0);  // black, but wholly transparent
  Fill(p, 8, 8, 24, 24, kIconColours[kRed]);
  const Icon icon = Convert(p, Plain());
  EXPECT_EQ(At(icon, 0, 0), kCardBackground);
  EXPECT_EQ(At(icon, 31, 0), kCardBackground);
  EXPECT_EQ(At(icon, 16, 16), kRed);
}

TEST(Transparency, HalfTransparentBlackOverWhiteIsHalfTheLight) {
  const std::array<Linear, kIconPixels> reduced = Reduce(Blank(8, 8, 0x000000, 128), Plain());
  EXPECT_NEAR(reduced[100].r, 1.0f - 128.0f / 255.0f, 1e-4f);
}

// ---- The colour match

class ColourMatch : public ::testing::TestWithParam<int> {};

TEST_P(ColourMatch, EachColourOfTheSixteenMatchesItself) {
  const int colour = GetParam();
  // (Ordered dithering moves even these: one reason it is not the default.)
  for (const Dither dither : {Dither::kNone, Dither::kDiffuse}) {
    const Icon icon = Convert(Blank(40, 40, kIconColours[static_cast<std::size_t>(colour)]), {.dither = dither});
    for (int i = 0; i < kIconPixels; ++i) {
      ASSERT_EQ(icon.pixels[static_cast<std::size_t>(i)], colour) << "pixel " << i << " dither " << int(dither);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Palette, ColourMatch, ::testing::Range(0, 16));

struct NearCase {
  const char* name;
  std::uint32_t rgb;
  int expected;
};

class NearestColour : public ::testing::TestWithParam<NearCase> {};

TEST_P(NearestColour, IsThePerceptuallyNearest) {
  const Icon icon = Convert(Blank(4, 4, GetParam().rgb), Plain());
  EXPECT_EQ(At(icon, 5, 5), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Colours, NearestColour,
                         ::testing::Values(NearCase{"DarkRed", 0x901010, kRed}, NearCase{"Navy", 0x101080, kBlue},
                                           NearCase{"Lemon", 0xF0F070, 11}, NearCase{"Sky", 0x60E8F0, 14},
                                           NearCase{"Charcoal", 0x404040, 7}, NearCase{"Silver", 0xB8B8B8, 8},
                                           NearCase{"Rust", 0xA04000, 3}, NearCase{"NearBlack", 0x101010, kBlack}),
                         test_support::CaseNames());

TEST(Dithering, DiffusionKeepsTheMeanOfASmoothTint) {
  // A mid grey between the two greys: matched alone every pixel is one grey;
  // error diffusion mixes the two so that the mean light comes near the original.
  const std::uint32_t grey = 0x808080;
  const std::array<Linear, kIconPixels> reduced = Reduce(Blank(32, 32, grey), Plain());
  const auto mean_light = [](const std::array<std::uint8_t, kIconPixels>& pixels) {
    double sum = 0;
    for (const std::uint8_t c : pixels) {
      sum += LinearOf(c).g;
    }
    return sum / kIconPixels;
  };
  const double target = reduced[0].g;
  const double none = mean_light(Match(reduced, Dither::kNone));
  const double diffused = mean_light(Match(reduced, Dither::kDiffuse));
  EXPECT_LT(std::abs(diffused - target), std::abs(none - target) / 2);
}

// ---- Near-symmetry and the record

TEST(Symmetry, AMirrorSymmetricPictureIsNearlySymmetric) {
  Rgba p = Blank(32, 32);
  Fill(p, 0, 0, 8, 32, kIconColours[kRed]);
  Fill(p, 24, 0, 32, 32, kIconColours[kRed]);
  Fill(p, 8, 0, 24, 10, kIconColours[kBlue]);
  const Icon icon = Convert(p, Plain());
  EXPECT_TRUE(icon.nearly_symmetric);
  EXPECT_EQ(icon.turned_differences[1], 0.0);
  EXPECT_GT(icon.turned_differences[0], kNearlySymmetricShare);
}

struct SymmetryCase {
  const char* name;
  int differing;  // pixels that differ from the mirror image
  bool nearly_symmetric;
};

class SymmetryLimit : public ::testing::TestWithParam<SymmetryCase> {};

TEST_P(SymmetryLimit, UnderTenPerCentIsNearlySymmetric) {
  // A white icon whose left half holds marks in its first rows: each mark
  // differs from its mirror image at two pixels and from the other two copies too.
  std::array<std::uint8_t, kIconPixels> pixels;
  pixels.fill(kWhite);
  for (int i = 0; i < GetParam().differing / 2; ++i) {
    pixels[static_cast<std::size_t>((i / 16) * kIconSide + i % 16)] = kRed;
  }
  const Icon icon = IconOf(pixels);
  EXPECT_NEAR(icon.turned_differences[1], GetParam().differing / 1024.0, 1e-9);
  EXPECT_EQ(icon.nearly_symmetric, GetParam().nearly_symmetric);
}

INSTANTIATE_TEST_SUITE_P(Limit, SymmetryLimit,
                         ::testing::Values(SymmetryCase{"Plain", 0, true}, SymmetryCase{"Below", 100, true},
                                           SymmetryCase{"AtTheLimit", 104, false}, SymmetryCase{"Above", 300, false}),
                         test_support::CaseNames());

TEST(Record, BottomRowFirstLeftPixelInTheHighNibble) {
  std::array<std::uint8_t, kIconPixels> pixels;
  pixels.fill(kWhite);
  pixels[31 * kIconSide + 0] = 1;  // bottom left
  pixels[31 * kIconSide + 1] = 15;
  pixels[0] = 4;  // top left
  const Icon icon = IconOf(pixels);
  EXPECT_EQ(icon.record[0], 0x1F);
  EXPECT_EQ(icon.record[31 * 16], 0x4F);
  EXPECT_EQ(PixelsOf(icon.record), pixels);
}

}  // namespace
