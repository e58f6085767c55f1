// Decks: pictures converted into a library of their own, completed to 28 records, duplicates and bad files told.
#include "host/common/decks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/common/picture_file.h"
#include "host/common/picture_icon.h"
#include "host/common/results_file.h"
#include "support/bmp_pictures.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using host::decks::AddPictures;
using host::decks::Outcome;
using Record = std::array<std::uint8_t, host::picture::kRecordBytes>;

// Builds decks from small generated pictures and checks the outcome counts, the lines told and the
// files on disk. The fixture writes pictures into a temporary directory, Add hands them to
// AddPictures with the bundled data as the source of extra icons, and the tests read the library
// back as raw records and the picture list as lines of text. Expected records come from the
// converter itself, so what is tested is which pictures are taken and in what order. The last two
// tests need no deck: they cover deck names and the deck field of a results line.
const fs::path kBundled = fs::path(TAVELON_SOURCE_DIR) / "data";

// A tail shorter than one record fails the read and is not counted; a file that can't be opened
// gives an empty list.
std::vector<Record> Records(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<Record> records;
  Record r;
  while (in.read(reinterpret_cast<char*>(r.data()), static_cast<std::streamsize>(r.size()))) records.push_back(r);
  return records;
}

std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// EXPECT rather than ASSERT, because gtest's ASSERT macros can't be used in a function that
// returns a value. After a failed decode the conversion still runs.
Record Converted(const fs::path& file) {
  host::picture::Rgba p;
  std::string why;
  EXPECT_TRUE(host::picture::DecodeFile(file, p, why)) << why;
  return host::picture::Convert(p).record;
}

class Decks : public ::testing::Test {
 protected:
  // Pictures 0..n-1 in folder "pictures", named p00.bmp, p01.bmp...
  fs::path Pictures(int n, int first = 0, const std::string& folder = "pictures") {
    // The picture depends on i alone, so the same number in another folder or under another name
    // is the same card. The two-digit padding keeps name order equal to number order up to 99.
    for (int i = first; i < first + n; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "p%02d.bmp", i);
      dir.Write(folder + "/" + std::string(name), test_support::BlockPicture(i));
    }
    return dir.path / folder;
  }
  Outcome Add(const std::vector<fs::path>& inputs, bool fresh = true) {
    // Cleared on each call, so that a search in told finds only the lines of the latest Add.
    told.clear();
    host::decks::Report report;
    report.tell = [this](const std::string& line) { told += line + "\n"; };
    return AddPictures(deck(), inputs, fresh, kBundled, report);
  }
  fs::path deck() const { return dir.path / "decks" / "mine"; }

  test_support::TempDir dir{"decks"};
  std::string told;
};

TEST_F(Decks, TenPicturesAreCompletedWithBundledIconsAndABadOneIsLeftOut) {
  const fs::path folder = Pictures(10);
  // Sorts after p03.bmp, which has the same content, so this is the copy that gets dropped.
  dir.Write("pictures/p10_again.bmp", test_support::BlockPicture(3));  // the same picture under another name
  dir.Write("pictures/broken.jpg", test_support::DamagedJpeg());
  dir.Write("pictures/notes.txt", "not a picture, and not named as one: a folder's is not tried");
  const Outcome o = Add({folder});
  ASSERT_TRUE(o.written) << o.error;
  // The folder holds 13 files: 10 distinct pictures, one repeat, one damaged file, and a text file
  // that enters no count. Completion is 28 - 10 = 18; neither the repeat nor the damaged file
  // takes a place.
  EXPECT_EQ(o.converted, 10);
  EXPECT_EQ(o.same, 1);
  EXPECT_EQ(o.refused, 1);
  EXPECT_EQ(o.completed, 18);
  EXPECT_NE(told.find((folder / "broken.jpg").string() + ": damaged picture"), std::string::npos) << told;
  EXPECT_NE(told.find("p10_again.bmp: the same card as a picture already in the deck; kept once"), std::string::npos)
      << told;
  EXPECT_EQ(told.find("notes.txt"), std::string::npos) << told;

  // The deck's own records are the converter's icons of its pictures, in name order; then bundled icons.
  const std::vector<Record> records = Records(deck() / "TAVELON.LIB");
  ASSERT_EQ(records.size(), 28u);
  const std::vector<Record> bundled = Records(kBundled / "TAVELON.LIB");
  for (int i = 0; i < 10; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "p%02d.bmp", i);
    EXPECT_EQ(records[static_cast<std::size_t>(i)], Converted(folder / name)) << name;
  }
  // Bundled icons are taken from the start of their library: record 10 is bundled icon 0 and
  // record 27 is bundled icon 17.
  for (std::size_t i = 10; i < 28; ++i) EXPECT_EQ(records[i], bundled[i - 10]) << "record " << i;
  const std::vector<std::string> names = Lines(deck() / host::decks::kPicturesFile);
  // The list names the deck's own pictures only, without the repeat or the bundled icons.
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names[0], (folder / "p00.bmp").string());
  for (const char* shared : {"TAVELON.NDX", "TAVELON.PFT", "TAVELON.PCZ"}) {
    EXPECT_EQ(fs::file_size(deck() / shared), fs::file_size(kBundled / shared)) << shared;
  }
  EXPECT_EQ(host::decks::Summary("mine", o),
            "deck mine: 10 pictures, 1 the same as another (kept once), 1 file left out; completed with 18 bundled "
            "icons to the 28 cards a game needs");
}

TEST_F(Decks, ThirtyPicturesNeedNoBundledIcons) {
  const Outcome o = Add({Pictures(30)});
  ASSERT_TRUE(o.written) << o.error;
  // 28 is a minimum, not a fixed size: with 30 pictures nothing is filled up and nothing is cut
  // off.
  EXPECT_EQ(o.completed, 0);
  EXPECT_EQ(Records(deck() / "TAVELON.LIB").size(), 30u);
}

TEST_F(Decks, AddedPicturesFollowTheDecksOwnAndAFreshDeckForgetsThem) {
  ASSERT_TRUE(Add({Pictures(3)}).written);
  // With fresh false the three pictures already there stay. The folder brings two new ones and
  // p00.bmp is a repeat, so the deck has 3 + 2 = 5 pictures.
  const Outcome more = Add({Pictures(2, 10, "more"), dir.path / "pictures" / "p00.bmp"}, false);
  ASSERT_TRUE(more.written) << more.error;
  EXPECT_EQ(more.converted, 2);
  EXPECT_EQ(more.same, 1);
  EXPECT_EQ(more.pictures, 5);
  EXPECT_EQ(Lines(deck() / host::decks::kPicturesFile).size(), 5u);
  // Still 28: the bundled icons of the first run give way to the new pictures instead of counting
  // as the deck's own. Record 3, a bundled icon before, is now p10.
  EXPECT_EQ(Records(deck() / "TAVELON.LIB").size(), 28u);
  EXPECT_EQ(Records(deck() / "TAVELON.LIB")[3], Converted(dir.path / "more" / "p10.bmp"));
  // Add is fresh by default, so the five earlier pictures leave the list and only p11 remains.
  const Outcome fresh = Add({dir.path / "more" / "p11.bmp"});
  EXPECT_EQ(fresh.pictures, 1);
  EXPECT_EQ(Lines(deck() / host::decks::kPicturesFile).size(), 1u);
}

TEST_F(Decks, WithNothingToConvertTheDeckStaysAsItWas) {
  ASSERT_TRUE(Add({Pictures(2)}).written);
  const std::vector<Record> before = Records(deck() / "TAVELON.LIB");
  // Named directly and with a picture's extension, so it is tried, and refused for its content.
  const fs::path text = dir.Write("readme.png", "a text file named as a picture");
  // This call asks for a fresh deck, yet the old library must survive, because no input gives a
  // picture to replace it with.
  const Outcome o = Add({text, dir.path / "missing.jpg"});
  EXPECT_FALSE(o.written);
  EXPECT_EQ(o.refused, 2);
  EXPECT_NE(told.find(text.string() + ": not a picture (PNG, JPEG, GIF, BMP or WebP); left out"), std::string::npos)
      << told;
  EXPECT_EQ(Records(deck() / "TAVELON.LIB"), before);
  EXPECT_EQ(host::decks::Summary("mine", o), "tavelon: deck mine not written: no picture could be read");
}

TEST_F(Decks, ANearlySymmetricPictureIsKeptWithAWarning) {
  std::vector<std::uint32_t> rgb(64 * 64, 0xFFFFFF);
  // Red bands cover columns 0 to 15 and, mirrored, 48 to 63; the rows are all alike. Turned upside
  // down the picture is therefore identical, which gives the 0% in the warning.
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 16; ++x)
      rgb[static_cast<std::size_t>(y * 64 + x)] = rgb[static_cast<std::size_t>(y * 64 + 63 - x)] = 0xAA0000;
  }
  const fs::path file = dir.Write("stripes.bmp", test_support::BmpFile(64, 64, rgb));
  const Outcome o = Add({file});
  EXPECT_EQ(o.converted, 1);
  EXPECT_NE(told.find("stripes.bmp: kept, but its card is nearly its own upside-down copy (0% of pixels differ): hard "
                      "to tell apart in the symmetric games"),
            std::string::npos)
      << told;
}

TEST(DeckNames, LettersDigitsDashAndUnderscore) {
  // The longest good name has 32 characters; the longest bad one has 33, one over the limit.
  for (const char* good : {"a", "family-2026", "words_FR", "12345678901234567890123456789012"}) {
    EXPECT_TRUE(host::decks::ValidName(good)) << good;
  }
  for (const char* bad : {"", ".", "..", "a/b", "a b", "x.lib", "123456789012345678901234567890123", "é"}) {
    EXPECT_FALSE(host::decks::ValidName(bad)) << bad;
  }
}

TEST(DeckResults, TheDeckIsTheLinesLastField) {
  host::results::Game g{"2026-12-25T01:35:04", 11, "FR", true, 9, 1, 40};
  g.deck = "family";
  const std::string line = host::results::Line(g);
  EXPECT_EQ(line, "2026-12-25T01:35:04\t1.1\tFR\twon\t9\t1\t40\tdeck=family\n");
  // ParseLine is given the line without its newline, as std::getline would deliver it.
  const auto read = host::results::ParseLine(line.substr(0, line.size() - 1));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, g);
  // With another writer's field before or after it.
  const auto mixed = host::results::ParseLine("2026-12-25T01:35:04\t1.1\tFR\twon\t9\t1\t40\tplayers=2\tdeck=family");
  ASSERT_TRUE(mixed.has_value());
  EXPECT_EQ(mixed->deck, "family");
  // An empty deck name drops the whole field with its tab, so the line ends after the 40.
  g.deck.clear();
  EXPECT_EQ(host::results::Line(g), "2026-12-25T01:35:04\t1.1\tFR\twon\t9\t1\t40\n");
}

}  // namespace
