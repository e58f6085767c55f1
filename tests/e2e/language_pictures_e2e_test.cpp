// The start and exit pictures by language: with the English texts the picture that says MEMORY GAME, pixel for pixel as its tool draws it, in both forms; French and Greek keep theirs; without the English file, the French one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "harness.h"
#include "support/named_cases.h"
#include "support/pcx_files.h"

namespace {

using test_support::PrintTo;

namespace fs = std::filesystem;

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// A 320x200 picture of the tool: its pixel values, top line first, and its palette.
struct Drawn {
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> palette;  // 768 bytes, 8 bits a component
};

Drawn Decode(const std::string& file) {
  Drawn d;
  std::size_t at = 128;
  while (d.pixels.size() < static_cast<std::size_t>(kWidth * kHeight) && at < file.size()) {
    const auto b = static_cast<std::uint8_t>(file[at++]);
    if ((b & 0xC0) == 0xC0 && at < file.size()) {
      d.pixels.insert(d.pixels.end(), b & 0x3F, static_cast<std::uint8_t>(file[at++]));
    } else {
      d.pixels.push_back(b);
    }
  }
  d.pixels.resize(static_cast<std::size_t>(kWidth * kHeight));
  if (file.size() >= 768) d.palette.assign(file.end() - 768, file.end());
  return d;
}

// The tool's pictures, drawn afresh into a folder of their own.
class LanguagePictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    drawn_ = new e2e::TempDir;
    const std::string command = "/usr/bin/python3 " TAVELON_SOURCE_DIR "/tools/make_picture.py --out " +
                                drawn_->path.string() + " >/dev/null 2>&1";
    made_ = std::system(command.c_str()) == 0;
  }
  static void TearDownTestSuite() {
    delete drawn_;
    drawn_ = nullptr;
  }
  void SetUp() override {
    if (!made_) GTEST_SKIP() << "the picture tool did not run (no /usr/bin/python3?)";
  }

  static Drawn Tool(const char* name) { return Decode(e2e::ReadAll(drawn_->path / name)); }

  // A game directory of the bundled data, less the files named.
  static void Game(const e2e::TempDir& dir, const std::vector<std::string>& removed = {}) {
    for (const auto& entry : fs::directory_iterator(e2e::BundledData())) {
      if (entry.is_regular_file()) fs::copy_file(entry.path(), dir.path / entry.path().filename());
    }
    for (const auto& name : removed) fs::remove(dir.path / name);
  }

  static inline e2e::TempDir* drawn_ = nullptr;
  static inline bool made_ = false;
};

// The CGA form as the first frame shows it: each pixel in the colour of its
// CGA number, four colours apart, number 0 (the background) black. The
// count of pixels that break that, and what the first of them is.
int CgaMismatches(const e2e::Picture& shot, const Drawn& d, std::string& first) {
  if (shot.width != kWidth || shot.height != kHeight) {
    first = "a shot of " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
    return kWidth * kHeight;
  }
  std::map<int, std::uint32_t> colour_of{{0, 0x000000}};
  int bad = 0;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    const int number = pcx::CgaColourOf(d.pixels[static_cast<std::size_t>(i)]);
    const std::uint32_t seen = shot.rgb[static_cast<std::size_t>(i)];
    const auto [at, fresh] = colour_of.emplace(number, seen);
    if (at->second != seen) {
      if (bad++ == 0) first = "pixel (" + std::to_string(i % kWidth) + ", " + std::to_string(i / kWidth) + ")";
    }
  }
  std::map<std::uint32_t, int> numbers;
  for (const auto& [number, rgb] : colour_of) numbers[rgb] = number;
  if (numbers.size() != colour_of.size()) {
    first = "two CGA numbers in one colour";
    return bad + 1;
  }
  return bad;
}

// The 256-colour form: each pixel in the file's colour, as 6-bit colour registers show it.
int VgaMismatches(const e2e::Picture& shot, const Drawn& d, std::string& first) {
  if (shot.width != kWidth || shot.height != kHeight || d.palette.size() != 768) {
    first = "a shot of " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
    return kWidth * kHeight;
  }
  const auto shown = [](std::uint8_t eight) -> std::uint32_t {
    const std::uint32_t six = eight >> 2;
    return (six << 2) | (six >> 4);
  };
  int bad = 0;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    const std::size_t v = d.pixels[static_cast<std::size_t>(i)];
    const std::uint32_t want =
        (shown(d.palette[3 * v]) << 16) | (shown(d.palette[3 * v + 1]) << 8) | shown(d.palette[3 * v + 2]);
    if (shot.rgb[static_cast<std::size_t>(i)] != want && bad++ == 0) {
      first = "pixel (" + std::to_string(i % kWidth) + ", " + std::to_string(i / kWidth) + ")";
    }
  }
  return bad;
}

struct PictureCase {
  const char* name;
  std::vector<std::string> host_options;
  std::vector<std::string> parameters;  // "/?" ends after the driver choice: the exit picture at once
  std::vector<std::string> removed;
  const char* expected;  // the tool's file the screen shows
  bool vga;              // the 256-colour form (the exit picture on a VGA adapter)
};

class ShownPicture : public LanguagePictures, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(ShownPicture, PixelForPixelAsItsToolDrawsIt) {
  const PictureCase& c = GetParam();
  const e2e::TempDir dir;
  Game(dir, c.removed);
  std::vector<std::string> args = {"--dir", dir.path.string()};
  args.insert(args.end(), c.host_options.begin(), c.host_options.end());
  args.emplace_back("--");
  args.insert(args.end(), c.parameters.begin(), c.parameters.end());
  const fs::path shot = dir.path / "shot.png";
  const auto r = e2e::RunTavelon(args, "idle\nscreen\nshot " + shot.string() + "\n");
  ASSERT_GE(r.out.size(), 2u);
  EXPECT_EQ(r.out[1], c.vga ? "mode 19" : "mode 4");
  std::string first;
  const Drawn drawn = Tool(c.expected);
  const int bad =
      c.vga ? VgaMismatches(e2e::ReadPng(shot), drawn, first) : CgaMismatches(e2e::ReadPng(shot), drawn, first);
  EXPECT_EQ(bad, 0) << "first at " << first;
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ShownPicture,
    ::testing::Values(PictureCase{"EnglishStart", {}, {"/EN"}, {}, "TAVELON.PCE", false},
                      PictureCase{"EnglishInLowerCase", {}, {"/en"}, {}, "TAVELON.PCE", false},
                      PictureCase{"EnglishVgaExit", {}, {"/EN", "/?"}, {}, "TAVELON.PCE", true},
                      PictureCase{"EnglishCgaExit", {"--adapter", "cga"}, {"/EN", "/?"}, {}, "TAVELON.PCE", false},
                      PictureCase{"FrenchStart", {}, {}, {}, "TAVELON.PCZ", false},
                      PictureCase{"FrenchVgaExit", {}, {"/?"}, {}, "TAVELON.PCZ", true},
                      PictureCase{"GreekStart", {}, {"/GR"}, {}, "TAVELON.PCZ", false},
                      PictureCase{"GreekVgaExit", {}, {"/GR", "/?"}, {}, "TAVELON.PCZ", true},
                      // Without its own picture English shows the French one.
                      PictureCase{"EnglishWithoutItsPicture", {}, {"/EN"}, {"TAVELON.PCE"}, "TAVELON.PCZ", false},
                      PictureCase{
                          "EnglishVgaExitWithoutItsPicture", {}, {"/EN", "/?"}, {"TAVELON.PCE"}, "TAVELON.PCZ", true}),
    test_support::CaseNames());

// The two pictures differ only in the words under the cards, and the shipped
// files are the tool's (their bytes are checked by the data files' rebuild).
TEST_F(LanguagePictures, TheEnglishPictureDiffersOnlyInItsWords) {
  const Drawn french = Tool("TAVELON.PCZ");
  const Drawn english = Tool("TAVELON.PCE");
  ASSERT_EQ(french.pixels.size(), english.pixels.size());
  int top = kHeight, bottom = -1;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    if (french.pixels[static_cast<std::size_t>(i)] != english.pixels[static_cast<std::size_t>(i)]) {
      top = std::min(top, i / kWidth);
      bottom = std::max(bottom, i / kWidth);
    }
  }
  EXPECT_GE(top, 164) << "the words lie below the cards";
  EXPECT_LE(bottom, 192);
  EXPECT_LE(top, bottom) << "the words differ";
  EXPECT_EQ(french.palette, english.palette);
  EXPECT_EQ(e2e::ReadAll(e2e::BundledData() / "TAVELON.PCE"), e2e::ReadAll(drawn_->path / "TAVELON.PCE"));
}

}  // namespace
