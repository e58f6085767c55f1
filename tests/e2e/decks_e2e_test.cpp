// Decks end to end: --make-deck from picture files, --decks, and games dealt with --deck from the deck's library.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"
#include "support/bmp_pictures.h"

namespace {

namespace fs = std::filesystem;
using Record = std::array<std::uint8_t, 512>;
using Face = std::vector<std::uint32_t>;

// Reads the file in whole 512-byte steps. A shorter tail makes the read fail and is dropped, and a
// file that can't be opened gives an empty vector, so callers check the count before they index.
std::vector<Record> Records(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<Record> records;
  Record r;
  while (in.read(reinterpret_cast<char*>(r.data()), static_cast<std::streamsize>(r.size()))) records.push_back(r);
  return records;
}

// A record as the game draws it: 64x64, each pixel doubled, row 0 on top.
Face RecordFace(const Record& r) {
  Face face(64 * 64);
  for (int row = 0; row < 64; ++row) {
    for (int col = 0; col < 64; ++col) {
      // Records keep 16 bytes a row with the bottom row first, two pixels to a byte. Halving row
      // and col undoes the doubling: row 0, col 5 reads byte 16 * 31 + 1 = 497, and col / 2 = 2 is
      // even, so its high four bits give the colour.
      const std::uint8_t byte = r[static_cast<std::size_t>(16 * (31 - row / 2) + col / 4)];
      const int colour = (col / 2) % 2 == 0 ? byte >> 4 : byte & 0x0F;
      face[static_cast<std::size_t>(row * 64 + col)] = test_support::kGameColours[colour];
    }
  }
  return face;
}

// The face of card i (0-based) of a board of n cards.
Face FaceAt(const e2e::Picture& shot, int n, int i) {
  const int per_row = n == 16 ? 4 : 7;
  // Places are 88 apart across and 83 down. Card 5 of 16 falls in column 1, row 1, so x = 112 and
  // y = 166; the last of 28 lands at (552, 332).
  const int x = 24 + 88 * (i % per_row), y = 83 + 83 * (i / per_row);
  Face face(64 * 64);
  for (int row = 0; row < 64; ++row) {
    // y lies near the bottom of the card: the face covers rows y - 62 to y + 1.
    for (int col = 0; col < 64; ++col) face[static_cast<std::size_t>(row * 64 + col)] = shot.At(x + col, y - 62 + row);
  }
  return face;
}

// Each test gets its own data home and game directory, so decks made by one test are not seen by
// another or left in the player's home.
class DecksE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    // The player's data home, where decks are kept; the game directory a copy of the bundled data.
    const char* old = std::getenv("XDG_DATA_HOME");
    // Kept apart from the value, so that TearDown can tell a variable that was unset from one set
    // to an empty string.
    had_data_home = old != nullptr;
    if (had_data_home) old_data_home = old;
    ::setenv("XDG_DATA_HOME", (dir.path / "home").c_str(), 1);
    fs::create_directories(dir.path / "game");
    for (const char* name : {"TAVELON.LIB", "TAVELON.NDX", "TAVELON.PFT", "TAVELON.PCZ"}) {
      fs::copy_file(e2e::BundledData() / name, dir.path / "game" / name);
    }
  }
  void TearDown() override {
    if (had_data_home) {
      ::setenv("XDG_DATA_HOME", old_data_home.c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
  }
  // Numbering from 100 keeps the names equally long, so their alphabetical order is also the order
  // of i.
  fs::path Pictures(int n) {
    for (int i = 0; i < n; ++i)
      dir.Write("pictures/p" + std::to_string(100 + i) + ".bmp", test_support::BlockPicture(i));
    return dir.path / "pictures";
  }
  fs::path Deck(const std::string& name) const { return dir.path / "home" / "tavelon" / "decks" / name; }

  // The faces shown during the show time of the game a submenu's key starts (1.1: "1", "1").
  e2e::Picture ShowTime(const std::string& deck, const std::string& submenu, const std::string& variant) {
    const std::string shot = (dir.path / ("show_" + deck + ".png")).string();
    const auto r = e2e::RunTavelon({"--dir", (dir.path / "game").string(), "--deck", deck, "--clock", "09:30:00.00"},
                                   e2e::ToMainMenu() + "key " + submenu + "\nidle 60000\nkey " + variant +
                                       "\nwait 1000\nshot " + shot + "\nquit\n");
    // The script's quit ends the run without the farewell, so anything on stderr is a complaint
    // about the deck or the game directory.
    EXPECT_EQ(r.err, "");
    return e2e::ReadPng(shot);
  }

  e2e::TempDir dir;
  bool had_data_home = false;
  std::string old_data_home;
};

TEST_F(DecksE2E, ATenPictureDeckDealsItsPicturesAndBundledIconsAndABadFileIsLeftOut) {
  const fs::path folder = Pictures(10);
  const fs::path broken = dir.Write("broken.jpg", test_support::DamagedJpeg());
  const fs::path sheet = dir.path / "sheet.png";
  const auto made =
      e2e::RunTavelon({"--sheet", sheet.string(), "--make-deck", "ten", folder.string(), broken.string()}, "");
  EXPECT_EQ(made.status, 0);
  EXPECT_NE(made.err.find("tavelon: " + broken.string() + ": damaged picture"), std::string::npos) << made.err;
  ASSERT_FALSE(made.out.empty());
  EXPECT_EQ(made.out[0],
            "deck ten: 10 pictures, 1 file left out; completed with 18 bundled icons to the 28 cards a game needs");
  // Seven columns of 72, a 64-pixel face and a gap of 8, plus 8 more at the edge: 512 pixels.
  EXPECT_EQ(e2e::ReadPng(sheet).width, 8 + 7 * 72);

  const auto listed = e2e::RunTavelon({"--decks"}, "");
  ASSERT_EQ(listed.out.size(), 1u);
  EXPECT_EQ(listed.out[0], "ten\t10 pictures and 18 bundled icons");

  const std::vector<Record> deck = Records(Deck("ten") / "TAVELON.LIB");
  const std::vector<Record> bundled = Records(e2e::BundledData() / "TAVELON.LIB");
  ASSERT_EQ(deck.size(), 28u);
  const e2e::Picture shown = ShowTime("ten", "1", "1");
  // Stops here on a wrong screen size, before FaceAt reads pixels at fixed places.
  ASSERT_EQ(shown.width, 640);
  int pictures = 0;
  for (int i = 0; i < 16; ++i) {
    const Face face = FaceAt(shown, 16, i);
    int found = -1;
    // The search ends at the first match; found stays -1 when no record draws this face.
    for (std::size_t k = 0; k < deck.size() && found < 0; ++k) {
      if (RecordFace(deck[k]) == face) found = static_cast<int>(k);
    }
    ASSERT_GE(found, 0) << "card " << i + 1 << " is neither a picture of the deck nor a bundled icon";
    // The deck's first ten records are its pictures (the converter's icons, see the deck tests), the rest bundled.
    if (found < 10) {
      ++pictures;
    } else {
      // Bundled icons follow the ten pictures in library order, so deck record 12 must equal
      // bundled record 2 byte for byte.
      EXPECT_EQ(deck[static_cast<std::size_t>(found)], bundled[static_cast<std::size_t>(found - 10)]);
    }
  }
  // A deal of bundled icons alone would pass the loop above.
  EXPECT_GT(pictures, 0);
  // The game directory's own library is left as it was.
  EXPECT_EQ(Records(dir.path / "game" / "TAVELON.LIB"), bundled);
}

TEST_F(DecksE2E, AThirtyPictureDeckDealsOnlyItsPictures) {
  const auto made = e2e::RunTavelon({"--make-deck", "thirty", Pictures(30).string()}, "");
  ASSERT_EQ(made.status, 0) << made.err;
  const std::vector<Record> deck = Records(Deck("thirty") / "TAVELON.LIB");
  ASSERT_EQ(deck.size(), 30u);
  // 1.3: fourteen pairs on all 28 places.
  const e2e::Picture shown = ShowTime("thirty", "1", "3");
  ASSERT_EQ(shown.width, 640);
  for (int i = 0; i < 28; ++i) {
    const Face face = FaceAt(shown, 28, i);
    bool found = false;
    // Only membership counts, since the two cards of a pair match the same record. With 30
    // pictures, no bundled icon is needed to reach 28.
    for (const Record& r : deck) found = found || RecordFace(r) == face;
    EXPECT_TRUE(found) << "card " << i + 1;
  }
}

// A command line that is refused ends with 2; one that is accepted but finds no readable picture
// ends with 1. The whole of stderr is compared, so an extra line fails too.
TEST_F(DecksE2E, RefusalsAndMistakesAreOneLineEach) {
  const auto none = e2e::RunTavelon({"--deck", "absent", "--dir", (dir.path / "game").string()}, "");
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err, "tavelon: no deck absent (tavelon --decks lists them)\n");
  // The picture is a good one, so the name alone causes the refusal.
  const auto bad_name = e2e::RunTavelon({"--make-deck", "../up", Pictures(1).string()}, "");
  EXPECT_EQ(bad_name.status, 2);
  EXPECT_EQ(bad_name.err, "tavelon: --make-deck: a deck's name is 1 to 32 letters, digits, - and _, not ../up\n");
  const auto nothing = e2e::RunTavelon({"--make-deck", "empty"}, "");
  EXPECT_EQ(nothing.status, 2);
  EXPECT_EQ(nothing.err, "tavelon: --make-deck empty wants pictures or folders after it\n");
  const fs::path text = dir.Write("notes.txt", "hello");
  const auto only_text = e2e::RunTavelon({"--make-deck", "words", text.string()}, "");
  EXPECT_EQ(only_text.status, 1);
  EXPECT_EQ(only_text.err, "tavelon: " + text.string() +
                               ": not a picture (PNG, JPEG, GIF, BMP or WebP); left out\n"
                               "tavelon: deck words not written: no picture could be read\n");
  // A deck that fails must not leave even an empty folder behind.
  EXPECT_FALSE(fs::exists(Deck("words")));
}

}  // namespace
