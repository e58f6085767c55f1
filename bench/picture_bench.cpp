// The picture converter on real photos: how far the icon's colours are from the true-colour reduction, and how long a phone photo takes.
//
// The photos are the colour photographs of Debian's python3-skimage (its data
// folder; the figures are skipped without it; TAVELON_PHOTOS=DIR reads them elsewhere). TAVELON_DITHER_SHEET=FILE.png
// writes each photo's reduction beside its three matches, at the card's 64x64.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/common/picture_file.h"
#include "host/common/picture_icon.h"
#include "host/common/png_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace host::picture;

// TAVELON_PHOTOS names another folder of the same photos (the package unpacked, not installed).
const fs::path kPhotos = std::getenv("TAVELON_PHOTOS") != nullptr
                             ? fs::path(std::getenv("TAVELON_PHOTOS"))
                             : fs::path("/usr/lib/python3/dist-packages/skimage/data");
const char* const kPhotoNames[] = {"astronaut.png",       "coffee.png", "chelsea.png", "rocket.jpg",
                                   "motorcycle_left.png", "retina.jpg", "ihc.png",     "hubble_deep_field.jpg"};

// Tries each name in turn and keeps the photos that decode, in list order, so a missing or
// unreadable file is skipped without a message. An empty result is what makes PrintFigures stop
// after one line.
std::vector<std::pair<std::string, Rgba>> Photos() {
  std::vector<std::pair<std::string, Rgba>> photos;
  for (const char* name : kPhotoNames) {
    Rgba p;
    std::string why;
    if (DecodeFile(kPhotos / name, p, why)) {
      photos.emplace_back(name, std::move(p));
    }
  }
  return photos;
}

// The mean OKLab difference per pixel, and the same after a 2x2 blur of both
// (what the eye sees of a dither from a little way off).
std::pair<double, double> MeanDifference(const std::array<Linear, kIconPixels>& reduced,
                                         const std::array<std::uint8_t, kIconPixels>& icon) {
  double plain = 0, blurred = 0;
  for (int i = 0; i < kIconPixels; ++i) {
    plain += Difference(reduced[static_cast<std::size_t>(i)], LinearOf(icon[static_cast<std::size_t>(i)]));
  }
  // The 2x2 windows overlap, one starting at each pixel that has a neighbour to the right and
  // below. With a side of 32 that is 31 * 31 = 961 cells, so the blurred sum has its own divisor.
  int cells = 0;
  for (int y = 0; y + 1 < kIconSide; ++y) {
    for (int x = 0; x + 1 < kIconSide; ++x) {
      Linear a{}, b{};
      for (const int d : {0, 1, kIconSide, kIconSide + 1}) {
        const auto at = static_cast<std::size_t>(y * kIconSide + x + d);
        const Linear r = reduced[at], c = LinearOf(icon[at]);
        // Each of the four pixels adds a quarter, averaged as linear light before the comparison,
        // the way the eye merges fine dots. A dither whose pixels are each far off can therefore
        // still score a small blurred difference.
        a.r += r.r / 4, a.g += r.g / 4, a.b += r.b / 4;
        b.r += c.r / 4, b.g += c.g / 4, b.b += c.b / 4;
      }
      blurred += Difference(a, b);
      ++cells;
    }
  }
  return {plain / kIconPixels, blurred / cells};
}

// Packs a linear colour as 0xRRGGBB with the sRGB curve: a channel of 0.5 becomes about 0.735,
// then 188. The clamp keeps an out-of-range channel from spilling into its neighbour's bits.
std::uint32_t Encoded(const Linear& c) {
  const auto e = [](float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    const float g = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
    return static_cast<std::uint32_t>(std::lround(g * 255));
  };
  return (e(c.r) << 16) | (e(c.g) << 8) | e(c.b);
}

void PrintFigures() {
  const auto photos = Photos();
  if (photos.empty()) {
    std::printf("picture figures: no photos in %s (Debian's python3-skimage)\n", kPhotos.c_str());
    return;
  }
  std::printf("mean OKLab difference, true-colour 32x32 reduction to icon (per pixel / 2x2 blurred)\n");
  std::printf("%-22s %15s %15s %15s\n", "photo", "nearest", "ordered", "diffusion");
  const char* sheet = std::getenv("TAVELON_DITHER_SHEET");
  platform::Frame frame;
  // Four tiles of 64 pixels, each with an 8-pixel gap, and 8 more for the last edge: 4 * 72 + 8 =
  // 296. The white fill below shows through as the gaps.
  frame.width = 4 * 72 + 8;
  frame.height = static_cast<int>(photos.size()) * 72 + 8;
  frame.rgb.assign(static_cast<std::size_t>(frame.width * frame.height), 0xFFFFFF);
  double sums[3][2] = {};
  int row = 0;
  for (const auto& [name, photo] : photos) {
    // One reduction serves all three matches, so their figures differ by the dither alone.
    const auto reduced = Reduce(photo, {});
    std::printf("%-22s", name.c_str());
    int column = 0;
    // Paints one tile and moves on to the next column, so the order of the calls is the order on
    // the sheet. Each icon pixel covers 2x2 sheet pixels: x = 5, y = 3 reads index 1 * 32 + 2 =
    // 34.
    const auto draw = [&](const auto& colour_of) {
      for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
          frame.rgb[static_cast<std::size_t>((8 + row * 72 + y) * frame.width + 8 + column * 72 + x)] =
              colour_of(static_cast<std::size_t>((y / 2) * kIconSide + x / 2));
        }
      }
      ++column;
    };
    draw([&](std::size_t i) { return Encoded(reduced[i]); });
    int d = 0;
    // This order must match the printed headings and the rows of sums, which d counts through.
    for (const Dither dither : {Dither::kNone, Dither::kOrdered, Dither::kDiffuse}) {
      const auto icon = Match(reduced, dither);
      const auto [plain, blurred] = MeanDifference(reduced, icon);
      sums[d][0] += plain, sums[d][1] += blurred, ++d;
      std::printf("   %6.4f/%6.4f", plain, blurred);
      draw([&](std::size_t i) { return kIconColours[icon[i]]; });
    }
    std::printf("\n");
    ++row;
  }
  const double n = static_cast<double>(photos.size());
  std::printf("%-22s   %6.4f/%6.4f   %6.4f/%6.4f   %6.4f/%6.4f\n", "mean", sums[0][0] / n, sums[0][1] / n,
              sums[1][0] / n, sums[1][1] / n, sums[2][0] / n, sums[2][1] / n);
  // The sheet is drawn in memory either way; only the variable decides whether it is written.
  if (sheet != nullptr) {
    host::WritePng(frame, sheet);
  }
}

// A 12-megapixel JPEG (4000 x 3000) of a photo enlarged, as a phone writes one.
std::vector<std::uint8_t> PhoneJpeg() {
  SDL_Surface* photo = IMG_Load((kPhotos / "chelsea.png").c_str());
  SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 4000, 3000, 32, SDL_PIXELFORMAT_RGBA32);
  if (photo != nullptr) {
    // Brought to the big surface's pixel format first, so the scaling runs between two surfaces of
    // the same layout. The blit fills all of 4000 x 3000, whatever the photo's own proportions.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(photo, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_BlitScaled(converted, nullptr, big, nullptr);
    SDL_FreeSurface(converted);
    SDL_FreeSurface(photo);
  } else {
    // Without the photos: a gradient, which a JPEG codes about as densely.
    auto* px = static_cast<std::uint8_t*>(big->pixels);
    for (int y = 0; y < 3000; ++y) {
      for (int x = 0; x < 4000; ++x) {
        // Rows are stepped by the surface's pitch in bytes, which may exceed 4000 * 4.
        std::uint8_t* p = px + y * big->pitch + x * 4;
        p[0] = static_cast<std::uint8_t>(x * 255 / 4000), p[1] = static_cast<std::uint8_t>(y * 255 / 3000);
        p[2] = static_cast<std::uint8_t>((x ^ y) & 255), p[3] = 255;
      }
    }
  }
  // A memory stream cannot grow, so the buffer starts at 64 MiB, more than the 36 million bytes of
  // the raw RGB pixels, and is cut to the written length afterwards.
  std::vector<std::uint8_t> out(64u << 20);
  SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
  // The 0 leaves the stream open, because its position is still needed to learn the JPEG's size.
  IMG_SaveJPG_RW(big, rw, 0, 90);
  out.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  SDL_FreeSurface(big);
  return out;
}

void BM_PhonePhotoToIcon(benchmark::State& state) {
  // Static, so the JPEG is made once even when the library calls this function again to settle its
  // iteration count; making it stays outside the timed loop.
  static const std::vector<std::uint8_t> jpeg = PhoneJpeg();
  for (auto _ : state) {
    Rgba picture;
    std::string why;
    if (!Decode(jpeg, picture, why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    benchmark::DoNotOptimize(Convert(picture));
  }
  state.counters["megapixels"] = 12;
}
BENCHMARK(BM_PhonePhotoToIcon)->Unit(benchmark::kMillisecond);

// Decodes once before the timed loop, so the gap between this time and BM_PhonePhotoToIcon's is
// roughly the cost of decoding.
void BM_PhonePhotoConvertOnly(benchmark::State& state) {
  static const std::vector<std::uint8_t> jpeg = PhoneJpeg();
  Rgba picture;
  std::string why;
  Decode(jpeg, picture, why);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Convert(picture));
  }
}
BENCHMARK(BM_PhonePhotoConvertOnly)->Unit(benchmark::kMillisecond);

}  // namespace

// The figures come first and do not depend on the benchmark flags: a filter that selects no
// benchmark still prints them.
int main(int argc, char** argv) {
  PrintFigures();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
