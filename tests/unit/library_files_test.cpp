// Tests of the icon library files: record count, absent files, title icons, appending user icons.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "graphics/language.h"
#include "library/library_files.h"
#include "toolkit_machine.h"

namespace {

class LibraryTest : public program_test::Machine {
 protected:
  void SetUp() override {
    Machine::SetUp();
    LibraryFile = DataFile{};
    LibraryOpen = false;
    ImageCount = 0;
    LibraryName = "TAVELON.LIB";
  }
  // Runs code; the text of row 13 when it showed a message (answered with Enter).
  std::string MessageOf(const std::function<void()>& code, int& status) {
    std::string row;
    OnIdle([&] {
      row = RowText(13);
      Press(program_test::key::kEnter);
    });
    status = StatusOf(code);
    OnIdle(nullptr);
    // Inside the frame, blanks around the text taken off.
    const std::string inner = row.empty() ? row : row.substr(9, 60);
    const auto first = inner.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : inner.substr(first, inner.find_last_not_of(' ') - first + 1);
  }
};

struct SizeCase {
  std::size_t bytes;
  std::int16_t count;  // 0: the program ends silently
};

TEST_F(LibraryTest, ImageCountIsTheWholeRecords) {
  const SizeCase cases[] = {{512, 1}, {27 * 512, 27}, {28 * 512 + 100, 28}, {28 * 512 + 511, 28}, {72 * 512, 72}};
  for (const auto& c : cases) {
    WriteFile("TAVELON.LIB", std::string(c.bytes, '\x11'));
    OpenLibrary();
    EXPECT_TRUE(LibraryOpen);
    EXPECT_EQ(ImageCount, c.count) << c.bytes;
  }
}

TEST_F(LibraryTest, LessThanOneRecordEndsSilently) {
  for (const std::size_t bytes : {0u, 1u, 511u}) {
    WriteFile("TAVELON.LIB", std::string(bytes, 'x'));
    int status = -1;
    EXPECT_EQ(MessageOf([] { OpenLibrary(); }, status), "") << bytes;
    EXPECT_EQ(status, 1) << "a failure, even without a message";
    EXPECT_EQ(idle_count, 0) << "no message waits for a key";
  }
}

TEST_F(LibraryTest, AbsentFilesAreNamed) {
  int status = -1;
  EXPECT_EQ(MessageOf([] { OpenLibrary(); }, status), "Fichier TAVELON.LIB absent !");
  EXPECT_EQ(status, 1);
  LibraryName = "TAVELON.USR";
  EXPECT_EQ(MessageOf([] { OpenLibrary(); }, status), "Fichier TAVELON.USR absent !");
  EXPECT_EQ(MessageOf([] { OpenTitleIcons(); }, status), "Fichier TAVELON.NDX absent !");
}

TEST_F(LibraryTest, TitleIconsTakeTheLibrarysPlaceForAMoment) {
  WriteFile("TAVELON.LIB", std::string(30 * 512, '\x22'));
  WriteFile("TAVELON.NDX", std::string(6 * 512, '\x33'));
  OpenLibrary();
  OpenTitleIcons();
  EXPECT_FALSE(LibraryOpen);
  EXPECT_EQ(DataFileSize(LibraryFile), 6u * 512);
  EXPECT_EQ(LibraryName, "TAVELON.LIB");
  ReopenLibrary();
  EXPECT_TRUE(LibraryOpen);
  EXPECT_EQ(DataFileSize(LibraryFile), 30u * 512);
  EXPECT_EQ(ImageCount, 30);

  // The library gone while the title icons were shown.
  OpenTitleIcons();
  std::filesystem::remove(dir / "TAVELON.LIB");
  int status = -1;
  EXPECT_EQ(MessageOf([] { ReopenLibrary(); }, status), "Fichier TAVELON.LIB absent !");
  EXPECT_EQ(status, 1);
}

// Once the configuration has chosen English; the first open comes before it.
TEST_F(LibraryTest, AbsentFilesAreNamedInEnglishOnceItIsChosen) {
  int status = -1;
  for (const auto& [code, index, library] :
       {std::tuple{"EN", "File TAVELON.NDX missing !", "File TAVELON.LIB missing !"},
        std::tuple{"en", "Fichier TAVELON.NDX absent !", "Fichier TAVELON.LIB absent !"},
        std::tuple{"GR", "Fichier TAVELON.NDX absent !", "Fichier TAVELON.LIB absent !"}}) {
    LanguageCode = code;
    std::filesystem::remove(dir / "TAVELON.NDX");
    EXPECT_EQ(MessageOf([] { OpenTitleIcons(); }, status), index) << code;
    WriteFile("TAVELON.LIB", std::string(30 * 512, '\x22'));
    WriteFile("TAVELON.NDX", std::string(6 * 512, '\x33'));
    OpenLibrary();
    OpenTitleIcons();
    // The library gone while the title icons were shown.
    std::filesystem::remove(dir / "TAVELON.LIB");
    EXPECT_EQ(MessageOf([] { ReopenLibrary(); }, status), library) << code;
  }
  LanguageCode = "FR";
}

TEST_F(LibraryTest, ReadOnlyLibraryOpensAndStaysReadOnly) {
  WriteFile("TAVELON.LIB", std::string(28 * 512, '\x44'));
  std::filesystem::permissions(dir / "TAVELON.LIB", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  OpenLibrary();
  EXPECT_EQ(ImageCount, 28);
  std::uint8_t attributes = 0;
  EXPECT_EQ(dos::GetAttributes("TAVELON.LIB", attributes), 0);
  EXPECT_TRUE(attributes & dos::kReadOnly);
}

TEST_F(LibraryTest, UserIconsAreAppendedAtTheExactEnd) {
  IconRecord record{};
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(i);
  AppendUserIcon(record);
  EXPECT_EQ(ReadFile("TAVELON.USR").size(), 512u) << "created by the first import";
  AppendUserIcon(record);
  const std::string two = ReadFile("TAVELON.USR");
  ASSERT_EQ(two.size(), 1024u);
  EXPECT_EQ(static_cast<std::uint8_t>(two[512 + 255]), 255);

  // A length that is not a multiple of 512 is appended to all the same.
  WriteFile("TAVELON.USR", std::string(700, 'u'));
  AppendUserIcon(record);
  const std::string odd = ReadFile("TAVELON.USR");
  ASSERT_EQ(odd.size(), 1212u);
  EXPECT_EQ(odd[699], 'u');
  EXPECT_EQ(odd[700], '\0');
  EXPECT_EQ(static_cast<std::uint8_t>(odd[701]), 1);
}

TEST_F(LibraryTest, AUserLibraryThatCannotBeMadeIsReported) {
  // A directory of that name can be neither opened nor created as a file.
  std::filesystem::create_directories(dir / "TAVELON.USR");
  int status = -1;
  EXPECT_EQ(MessageOf([] { AppendUserIcon(IconRecord{}); }, status), "Pb. creation TAVELON.USR");
  EXPECT_EQ(status, 1);
}

}  // namespace
