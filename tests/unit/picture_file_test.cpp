// Picture files: the size from the header before decoding, a JPEG's EXIF orientation, damaged and foreign files refused.
#include "host/common/picture_file.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/png_writer.h"
#include "support/named_cases.h"
#include "support/temp_dir.h"

namespace {

using test_support::PrintTo;
using namespace host::picture;
using Bytes = std::vector<std::uint8_t>;

// Takes ints so that character literals, bytes above 0x7F and run-time values such as an
// orientation can stand in one list without a narrowing error; each is cut to its low eight bits.
Bytes Of(std::initializer_list<int> values) {
  Bytes b;
  for (const int v : values) {
    b.push_back(static_cast<std::uint8_t>(v));
  }
  return b;
}

void Append(Bytes& b, const std::string& text) { b.insert(b.end(), text.begin(), text.end()); }

// A JPEG of a picture, red in its top left quarter and white elsewhere, as SDL2_image writes it.
Bytes RedCornerJpeg(int w, int h) {
  // RGBA32 names the byte order R, G, B, A in memory, whatever the machine's endianness.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
  SDL_Rect corner{0, 0, w / 2, h / 2};
  SDL_FillRect(s, &corner, SDL_MapRGBA(s->format, 0xAA, 0, 0, 255));
  Bytes out(1 << 20);
  SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
  // The 0 keeps the stream open after saving: its position is read next and gives the encoded
  // length, to which the one-megabyte buffer is cut.
  EXPECT_EQ(IMG_SaveJPG_RW(s, rw, 0, 95), 0) << IMG_GetError();
  out.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return out;
}

// The JPEG with an EXIF segment holding the orientation, right after its start marker.
Bytes WithOrientation(const Bytes& jpeg, int orientation, bool big_endian) {
  // Either branch builds the same 26 bytes, differing only in byte order: an 8-byte TIFF header
  // pointing to offset 8, a count of one entry, the 12-byte entry (tag 0x0112, type 3, one value)
  // and a zero offset for no further directory. The value is a 16-bit one at the start of a 4-byte
  // field, so the padding follows it in both orders.
  Bytes tiff;
  if (big_endian) {
    tiff = Of({'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, orientation, 0, 0, 0, 0, 0, 0});
  } else {
    tiff = Of({'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, orientation, 0, 0, 0, 0, 0, 0, 0});
  }
  // The segment length counts its own two bytes and the six of the Exif mark but not the FF E1
  // marker: 2 + 6 + 26 = 34. Its high byte is fixed at 0, so the whole must stay below 256.
  Bytes app1 = Of({0xFF, 0xE1, 0, static_cast<int>(2 + 6 + tiff.size())});
  // The explicit 6 keeps the two NULs; built from the bare literal, the string would end after
  // "Exif".
  Append(app1, std::string("Exif\0\0", 6));
  app1.insert(app1.end(), tiff.begin(), tiff.end());
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  out.insert(out.end(), app1.begin(), app1.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

TEST(PictureFile, AJpegOfTheEncoderDecodes) {
  Rgba p;
  std::string why;
  ASSERT_TRUE(Decode(RedCornerJpeg(40, 30), p, why)) << why;
  EXPECT_EQ(p.width, 40);
  EXPECT_EQ(p.height, 30);
  EXPECT_EQ(p.orientation, 1);
  EXPECT_EQ(ReadHeader(RedCornerJpeg(40, 30)).width, 40u);
  EXPECT_EQ(ReadHeader(RedCornerJpeg(40, 30)).height, 30u);
}

// Positions are on the 32 x 32 icon. The 64 x 64 picture shrinks by two, so its red quarter covers
// 16 x 16 icon pixels, and 4 or 27 lies well inside a quarter, away from the blurred JPEG edges.
struct TagCase {
  const char* name;
  int orientation;
  bool big_endian;
  int red_at_x, red_at_y;  // an icon pixel of the red quarter as shown
};

class ExifOrientation : public ::testing::TestWithParam<TagCase> {};

TEST_P(ExifOrientation, IsReadAndHonoured) {
  const TagCase& c = GetParam();
  const Bytes jpeg = WithOrientation(RedCornerJpeg(64, 64), c.orientation, c.big_endian);
  EXPECT_EQ(JpegOrientation(jpeg), c.orientation);
  Rgba p;
  std::string why;
  ASSERT_TRUE(Decode(jpeg, p, why)) << why;
  // Decode only carries the tag along and leaves the pixels as stored; Convert does the turning.
  // Turning in both would put the red quarter in the wrong corner.
  EXPECT_EQ(p.orientation, c.orientation);
  const Icon icon = Convert(p, {.dither = Dither::kNone});
  EXPECT_EQ(icon.pixels[static_cast<std::size_t>(c.red_at_y * kIconSide + c.red_at_x)], 1);
  // The diagonally opposite pixel must be white: for red at (27, 4) that is (4, 27).
  EXPECT_EQ(icon.pixels[static_cast<std::size_t>((31 - c.red_at_y) * kIconSide + (31 - c.red_at_x))], 15);
}

INSTANTIATE_TEST_SUITE_P(Tags, ExifOrientation,
                         ::testing::Values(TagCase{"NoneIntel", 1, false, 4, 4},
                                           TagCase{"RightMotorola", 6, true, 27, 4},
                                           TagCase{"RightIntel", 6, false, 27, 4},
                                           TagCase{"HalfTurnIntel", 3, false, 27, 27},
                                           TagCase{"LeftMotorola", 8, true, 4, 27}),
                         test_support::CaseNames());

TEST(PictureFile, APngRoundTrips) {
  test_support::TempDir dir("picture_file");
  platform::Frame frame;
  frame.width = 3;
  frame.height = 2;
  frame.rgb = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000, 0xFFFFFF, 0x555555};
  ASSERT_TRUE(host::WritePng(frame, (dir.path / "a.png").string()));
  Rgba p;
  std::string why;
  ASSERT_TRUE(DecodeFile(dir.path / "a.png", p, why)) << why;
  ASSERT_EQ(p.width, 3);
  ASSERT_EQ(p.height, 2);
  // Four bytes a pixel: bytes 4 to 7 are the second pixel, green, and 20 to 23 the sixth, grey.
  // The frame has no alpha, so it comes back as 255.
  EXPECT_EQ(Bytes(p.pixels.begin() + 4, p.pixels.begin() + 8), Of({0, 255, 0, 255}));
  EXPECT_EQ(Bytes(p.pixels.begin() + 20, p.pixels.begin() + 24), Of({0x55, 0x55, 0x55, 255}));
}

struct HeaderCase {
  const char* name;
  Bytes bytes;
  Format format;
  std::uint32_t width, height;
};

class Headers : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(Headers, GiveFormatAndSize) {
  const Header h = ReadHeader(GetParam().bytes);
  EXPECT_EQ(h.format, GetParam().format);
  EXPECT_EQ(h.width, GetParam().width);
  EXPECT_EQ(h.height, GetParam().height);
}

// A PNG that ends after its header chunk: enough for ReadHeader, but with no picture data and
// zeros for the checksum, so it cannot be decoded.
Bytes Png(std::uint32_t w, std::uint32_t h) {
  Bytes b = Of({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
  for (const std::uint32_t v : {w, h}) {
    b.insert(b.end(), {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                       static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
  }
  b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return b;
}

// 300 is 0x012C and 200 is 0xC8, stored low byte first except in PNG. The top-down BMP holds -200
// (0xFFFFFF38) and must give 200. WebP stores sizes less one: the extended form has 0x12B and 0xC7
// in three bytes each, the lossless form packs 14 bits each, so 0x0032012B gives 299 and 200,
// hence 300 x 201.
INSTANTIATE_TEST_SUITE_P(
    Formats, Headers,
    ::testing::Values(
        HeaderCase{"Png", Png(300, 200), Format::kPng, 300, 200},
        HeaderCase{"Gif", Of({'G', 'I', 'F', '8', '9', 'a', 0x2C, 0x01, 0xC8, 0x00}), Format::kGif, 300, 200},
        HeaderCase{"BmpBottomUp",
                   Of({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0, 0x2C, 1, 0, 0, 0xC8, 0, 0, 0}),
                   Format::kBmp, 300, 200},
        HeaderCase{"BmpTopDown", Of({'B', 'M', 0, 0, 0, 0,    0, 0, 0, 0,    0,    0,    0,
                                     0,   40,  0, 0, 0, 0x2C, 1, 0, 0, 0x38, 0xFF, 0xFF, 0xFF}),
                   Format::kBmp, 300, 200},
        HeaderCase{"WebpLossless", Of({'R', 'I', 'F', 'F', 0, 0, 0, 0,    'W',  'E',  'B',  'P', 'V',
                                       'P', '8', 'L', 0,   0, 0, 0, 0x2F, 0x2B, 0x01, 0x32, 0x00}),
                   Format::kWebp, 300, 201},
        HeaderCase{"WebpExtended", Of({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E',  'B',  'P', 'V',  'P', '8',
                                       'X', 0,   0,   0,   0, 0, 0, 0, 0,   0x2B, 0x01, 0,   0xC7, 0,   0}),
                   Format::kWebp, 300, 200},
        HeaderCase{"Text", Of({'h', 'e', 'l', 'l', 'o'}), Format::kUnknown, 0, 0},
        HeaderCase{"Empty", {}, Format::kUnknown, 0, 0},
        HeaderCase{"JpegWithoutFrame", Of({0xFF, 0xD8, 0xFF, 0xD9}), Format::kJpeg, 0, 0}),
    test_support::CaseNames());

TEST(PictureFile, TooLargeIsRefusedFromItsHeader) {
  // 10000 x 6000 pixels said by a header with no picture after it: refused
  // for its size, not for its missing data, so nothing was decoded.
  Rgba p;
  std::string why;
  EXPECT_FALSE(Decode(Png(10000, 6000), p, why));
  EXPECT_EQ(why, "too large: 10000 x 6000 pixels (at most 50 megapixels)");
  // Multiplied in 32 bits these sides would wrap round to 1 pixel and pass the limit, so the count
  // needs a wider type.
  EXPECT_FALSE(Decode(Png(0xFFFFFFFF, 0xFFFFFFFF), p, why));
  EXPECT_NE(why.find("too large"), std::string::npos);
}

TEST(PictureFile, DamagedAndForeignFilesAreRefused) {
  Rgba p;
  std::string why;
  // The same bytes as in the size test but for the sides: 10 x 10 passes the limit, so the refusal
  // now comes from decoding.
  EXPECT_FALSE(Decode(Png(10, 10), p, why));
  // rfind with position 0 tests for a prefix, leaving the rest of the message free.
  EXPECT_EQ(why.rfind("damaged picture", 0), 0u) << why;
  Bytes jpeg = RedCornerJpeg(64, 64);
  // The first third keeps the start marker, so the data is still taken for a JPEG; then its second
  // half is zeroed and 40 more bytes cut off.
  jpeg.resize(jpeg.size() / 3);
  std::fill(jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2), jpeg.end(), 0);
  jpeg.resize(jpeg.size() - 40);
  // A cut JPEG may decode partly or not at all; it never crashes and, decoded, has its size.
  if (Decode(jpeg, p, why)) {
    EXPECT_EQ(p.width, 64);
  }
  EXPECT_FALSE(Decode(Of({'h', 'e', 'l', 'l', 'o'}), p, why));
  EXPECT_EQ(why, "not a picture (PNG, JPEG, GIF, BMP or WebP)");
  test_support::TempDir dir("picture_file");
  // A directory exists but is no readable file; it must be refused like a missing one.
  EXPECT_FALSE(DecodeFile(dir.path, p, why));
  EXPECT_FALSE(DecodeFile(dir.path / "missing.png", p, why));
  EXPECT_EQ(why.rfind("cannot be read", 0), 0u) << why;
}

}  // namespace
