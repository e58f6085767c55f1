// A picture made into one card icon: 32x32 pixels in the 16 colours of the icon record.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace host::picture {

inline constexpr int kIconSide = 32;
inline constexpr int kIconPixels = kIconSide * kIconSide;
inline constexpr int kRecordBytes = kIconPixels / 2;
// The card's own background, which transparent pixels show: white.
inline constexpr int kCardBackground = 15;
// Under this share of differing pixels an icon is hard to tell from its turned copies.
inline constexpr double kNearlySymmetricShare = 0.10;

// The 16 colours in the icon record's order (black, red, green, brown, blue,
// magenta, cyan, dark grey, light grey, light red, light green, yellow, light
// blue, light magenta, light cyan, white), as the game's palette shows them: 0xRRGGBB.
extern const std::array<std::uint32_t, 16> kIconColours;

// A decoded picture: width x height pixels of 8-bit R, G, B, A (A 255 opaque),
// top row first, as stored; orientation is the EXIF tag (1..8) that says how
// to turn it for showing (1: as stored; anything else counts as 1).
struct Rgba {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4
  int orientation = 1;
};

enum class Framing {
  kCentre,  // the centre square of the picture, the rest cut off
  kFit,     // the whole picture, on the background colour where it leaves room
};

enum class Dither {
  kNone,     // each pixel its nearest colour
  kOrdered,  // a 4x4 Bayer threshold before the match
  kDiffuse,  // error diffusion (Floyd-Steinberg, serpentine) in linear light
};

struct Settings {
  Framing framing = Framing::kCentre;
  int background = kCardBackground;  // colour number where the fitted picture leaves room
  Dither dither = Dither::kDiffuse;
};

// Linear-light RGB, each 0..1.
struct Linear {
  float r = 0, g = 0, b = 0;
};

// The picture's 32x32 reduction in true colour: turned as its orientation
// says, framed, area-averaged in linear light, transparent parts over the
// background. Top row first. A picture with no pixels gives the background.
std::array<Linear, kIconPixels> Reduce(const Rgba& picture, const Settings& settings);

struct Icon {
  std::array<std::uint8_t, kIconPixels> pixels{};   // colour numbers, top row first
  std::array<std::uint8_t, kRecordBytes> record{};  // as the library stores it
  // Shares of pixels that differ from the upside-down copy, the mirror image and the half-turn.
  std::array<double, 3> turned_differences{};
  bool nearly_symmetric = false;  // one of them under kNearlySymmetricShare
};

// The picture as a card icon.
Icon Convert(const Rgba& picture, const Settings& settings = {});

// The colours of a reduction matched to the 16 colours as settings.dither says.
std::array<std::uint8_t, kIconPixels> Match(const std::array<Linear, kIconPixels>& reduced, Dither dither);

// The icon whose colour numbers (top row first) are pixels, with its record and its symmetry figures.
Icon IconOf(const std::array<std::uint8_t, kIconPixels>& pixels);

// The colour numbers of a record, top row first.
std::array<std::uint8_t, kIconPixels> PixelsOf(const std::array<std::uint8_t, kRecordBytes>& record);

// OKLab difference between two linear colours (0 for the same colour, about 1 from black to white).
float Difference(const Linear& a, const Linear& b);

// A colour number's linear colour.
Linear LinearOf(int colour);

}  // namespace host::picture
