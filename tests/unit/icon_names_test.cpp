// The names a player hears for the pictures: the bundled icons by their bytes, in each language; any other picture by its number.
#include "host/common/icon_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "host/common/icon_names_data.h"
#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

// Looks up the names of pictures from their bytes, using the library in the source tree cut into
// records of 512 bytes. host::kIconNameRows holds one row for each record, in the same order. A
// name is found by the record's fingerprint, and the number passed along serves only when no row
// matches.
constexpr std::size_t kRecord = 512;

// A file that cannot be opened gives an empty vector and no error; the size assertions catch that.
std::vector<std::uint8_t> BundledLibrary() {
  std::ifstream in(TAVELON_SOURCE_DIR "/data/TAVELON.LIB", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// number counts from 1, so record 5 starts at byte 4 * 512 = 2048. It must lie within the library,
// as subspan does not check, and the span is valid only while the vector lives.
std::span<const std::uint8_t> Record(const std::vector<std::uint8_t>& library, int number) {
  return std::span(library).subspan(static_cast<std::size_t>(number - 1) * kRecord, kRecord);
}

struct NameCase {
  const char* name;
  int number;  // in the bundled library
  const char* language;
  std::string heard;
};

class BundledIconNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(BundledIconNames, InTheLanguageAsked) {
  const auto library = BundledLibrary();
  ASSERT_EQ(library.size(), host::kIconNameRows.size() * kRecord);
  EXPECT_EQ(host::IconName(GetParam().number, Record(library, GetParam().number), GetParam().language),
            GetParam().heard);
}

// The language code must match exactly: "gr" in small letters is not Greek and falls back to
// French.
INSTANTIATE_TEST_SUITE_P(
    Icons, BundledIconNames,
    ::testing::Values(NameCase{"FirstInFrench", 1, "FR", "escargot"}, NameCase{"CatInEnglish", 5, "EN", "cat"},
                      NameCase{"CatInGreek", 5, "GR", "γάτα"}, NameCase{"AccentedFrench", 3, "FR", "éléphant"},
                      NameCase{"LastInGreek", 72, "GR", "πλανήτης"}, NameCase{"OtherCodeIsFrench", 5, "gr", "chat"},
                      NameCase{"NamesOfTwoWords", 11, "EN", "tropical fish"}),
    test_support::CaseNames());

TEST(IconNames, EveryBundledRecordHasThreeNamesAndADistinctFingerprint) {
  const auto library = BundledLibrary();
  ASSERT_EQ(library.size(), host::kIconNameRows.size() * kRecord);
  for (int number = 1; number <= static_cast<int>(host::kIconNameRows.size()); ++number) {
    const auto& row = host::kIconNameRows[static_cast<std::size_t>(number - 1)];
    EXPECT_EQ(row.fingerprint, host::IconFingerprint(Record(library, number))) << "record " << number;
    EXPECT_FALSE(row.english.empty() || row.french.empty() || row.greek.empty()) << "record " << number;
    // Comparing with the earlier rows only still covers each pair once.
    for (int other = 1; other < number; ++other) {
      EXPECT_NE(row.fingerprint, host::kIconNameRows[static_cast<std::size_t>(other - 1)].fingerprint);
    }
  }
}

TEST(IconNames, ABundledIconElsewhereInALibraryKeepsItsName) {
  const auto library = BundledLibrary();
  EXPECT_EQ(host::IconName(90, Record(library, 5), "EN"), "cat");
}

// One changed bit loses the name, even under the cat's own number. An empty span also ends at the
// number.
TEST(IconNames, APictureOfThePlayersOwnIsCalledByItsNumber) {
  const auto library = BundledLibrary();
  std::vector<std::uint8_t> changed(Record(library, 5).begin(), Record(library, 5).end());
  changed[200] ^= 0x01;  // one pixel of the cat another colour
  EXPECT_EQ(host::IconName(5, changed, "EN"), "picture 5");
  EXPECT_EQ(host::IconName(73, changed, "FR"), "image 73");
  EXPECT_EQ(host::IconName(73, changed, "GR"), "εικόνα 73");
  EXPECT_EQ(host::IconName(1, std::span<const std::uint8_t>(), "EN"), "picture 1");
}

}  // namespace
