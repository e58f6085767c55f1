// Damaged data files end to end: each file missing, empty, cut short, huge, a directory, read-only, unreadable or all 0xFF gives its documented outcome and nothing else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

namespace fs = std::filesystem;

// What a run shows for its files.
enum class Outcome {
  kMessage,      // a message screen waits with the row text given
  kSilentEnd,    // the program ends with no message (only its exit picture may wait)
  kTitle,        // the game reaches the title screen, the logo on its card back
  kTitleNoLogo,  // the title screen, a plain card back
};

// How a file is damaged.
enum class Damage { kMissing, kEmpty, kCut, kHuge, kDirectory, kReadOnly, kUnreadable, kAllFF };

struct BadFile {
  const char* name;
  const char* file;
  Damage damage;
  std::size_t size;  // kCut and kAllFF: the size; otherwise unused
  Outcome outcome;
  const char* message;  // kMessage: the text on row 13
  std::vector<std::string> parameters;
  bool start_picture;  // the start picture comes first and waits for its key
};

constexpr std::size_t kRecord = 512;
constexpr std::uintmax_t kHugeSize = 100u * 1024u * 1024u;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every file of the directory with its content (a directory as a marker).
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory()) {
      files[name] = "(directory)";
    } else if (fs::file_size(entry.path()) > 1024 * 1024) {
      files[name] = "(" + std::to_string(fs::file_size(entry.path())) + " bytes)";
    } else {
      files[name] = ReadAll(entry.path());
    }
  }
  return files;
}

// Blue pixels on the card back of slot 22: the logo drawn from TAVELON.PFT.
bool LogoShown(const e2e::Picture& shot) {
  constexpr int kX = 24 + 88 * 0;
  constexpr int kY = 83 + 83 * 3;
  for (int y = kY - 64; y <= kY + 3; ++y) {
    for (int x = kX - 1; x <= kX + 66; ++x) {
      if (shot.At(x, y) == 0x0000AA) return true;
    }
  }
  return false;
}

void Spoil(const fs::path& path, const BadFile& c) {
  std::error_code ec;
  switch (c.damage) {
    case Damage::kMissing: fs::remove(path, ec); break;
    case Damage::kEmpty: std::ofstream(path, std::ios::binary | std::ios::trunc).close(); break;
    case Damage::kCut: fs::resize_file(path, c.size); break;
    case Damage::kHuge:
      fs::resize_file(path, kHugeSize);  // the rest of the file reads as zeros, and takes no disk
      break;
    case Damage::kDirectory:
      fs::remove(path, ec);
      fs::create_directory(path);
      break;
    case Damage::kReadOnly:
      fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
      break;
    case Damage::kUnreadable: fs::permissions(path, fs::perms::none); break;
    case Damage::kAllFF: std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(c.size, '\xFF'); break;
  }
}

// What a file the game does not ship holds before it is damaged.
std::string SampleContent(const std::string& file) {
  if (file == "TAVELON.1FO") return "GR\r\n";
  if (file == "GRPILOTE.1FO") return "VGA\r\n";
  if (file == "pilotes.1FO") return "C:\\kolbrin\r\n";
  return std::string(30 * kRecord, '\x12');  // the user library
}

class BadDataFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadDataFile, GivesItsOutcomeAndNothingElse) {
  const BadFile& c = GetParam();
  // Root reads a file of mode 000: an ordinary user meets it.
  const bool as_user = c.damage == Damage::kUnreadable;
  const e2e::TempDir dir;
  for (const auto& entry : fs::directory_iterator(e2e::BundledData())) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), dir.path / entry.path().filename());
  }
  // A file the game does not ship (the user library) is made first, of whole records.
  const bool needs_file = c.damage == Damage::kCut || c.damage == Damage::kHuge || c.damage == Damage::kReadOnly ||
                          c.damage == Damage::kUnreadable;
  if (needs_file && !fs::exists(dir.path / c.file)) {
    dir.Write(c.file, SampleContent(c.file));
  }
  Spoil(dir.path / c.file, c);
  if (as_user) e2e::GiveToOrdinaryUser(dir.path);
  const auto before = Snapshot(dir.path);
  const auto mode_before = fs::status(dir.path / c.file).permissions();

  std::vector<std::string> args = {"--dir", dir.path.string(), "--"};
  args.insert(args.end(), c.parameters.begin(), c.parameters.end());
  // Screenshots beside the directory, so that they are not among its files.
  const auto shot = [&dir](int n) {
    return (dir.path.parent_path() / (dir.path.filename().string() + "_" + std::to_string(n) + ".png")).string();
  };
  // What waits first is looked at, then passed with Enter (the start picture
  // when there is one), and what waits next is looked at; Ctrl-Break then
  // ends the run, and Enter passes the exit picture or a message after it.
  // A huge setting file without a line end is read to its end, a block at a
  // time as DOS would: that takes emulated minutes, so the waits are long.
  const auto run = as_user ? e2e::RunTavelonAsOrdinaryUser : e2e::RunTavelon;
  const auto r = run(args, "idle 1200000\nscreen\nshot " + shot(1) + "\nkey enter\nidle 1200000\nscreen\nshot " +
                               shot(2) + "\nbreak\nwait 1500\nkey enter\nwait 1500\nkey enter\nwait 1500\n");
  ASSERT_FALSE(r.out.empty());

  // The screens looked at: the first, and the second when the first was the start picture.
  std::vector<std::size_t> screens;
  for (std::size_t i = 0; i < r.out.size(); ++i) {
    if (r.out[i].rfind("mode ", 0) == 0) screens.push_back(i);
  }
  ASSERT_EQ(screens.size(), 2u);
  const bool picture = r.out[screens[0]] == "mode 4";
  const std::size_t at = picture ? screens[1] : screens[0];
  Outcome seen = Outcome::kSilentEnd;
  std::string message;
  if (r.out[at - 1].rfind("exited ", 0) != 0) {  // the answer to the idle before
    if (r.out[at] == "mode 3") {
      message = MessageLine(r, at);
      seen = message == "(no message)" ? Outcome::kSilentEnd : Outcome::kMessage;
    } else if (r.out[at] == "mode 19" || r.out[at] == "mode 4") {
      seen = Outcome::kSilentEnd;  // the program has ended: its exit picture waits
    } else if (r.out[at] == "mode 16") {
      const e2e::Picture title = e2e::ReadPng(shot(picture ? 2 : 1));
      ASSERT_EQ(title.width, 640);
      seen = LogoShown(title) ? Outcome::kTitle : Outcome::kTitleNoLogo;
    } else {
      FAIL() << "neither a message, nor the title screen, nor the end: " << r.out[at];
    }
  }
  std::error_code ec;
  fs::remove(shot(1), ec);
  fs::remove(shot(2), ec);
  EXPECT_EQ(picture, c.start_picture) << "the start picture";
  EXPECT_EQ(static_cast<int>(seen), static_cast<int>(c.outcome));
  if (c.outcome == Outcome::kMessage) {
    EXPECT_EQ(message, c.message);
  }
  // A run that cannot go on is a failure when its message is left with Enter
  // (it comes first) or when it has none; Ctrl-Break, which leaves a message
  // after the start picture or the title screen, is a normal end.
  const bool failed = c.outcome == Outcome::kSilentEnd || (c.outcome == Outcome::kMessage && !c.start_picture);
  EXPECT_EQ(r.status, failed ? 1 : 0);
  EXPECT_NE(r.err.find("Thanks for playing TAVELON"), std::string::npos) << r.err;
  // Nothing written, created or removed; a read-only file stays read-only.
  EXPECT_EQ(Snapshot(dir.path), before);
  EXPECT_EQ(fs::status(dir.path / c.file).permissions(), mode_before);
}

BadFile Row(const char* name, const char* file, Damage damage, std::size_t size, Outcome outcome,
            const char* message = "", std::vector<std::string> parameters = {}, bool start_picture = false) {
  return BadFile{name, file, damage, size, outcome, message, std::move(parameters), start_picture};
}

// The configuration comes before these outcomes: the start picture first.
constexpr bool kPicture = true;

const char* const kLibAbsent = "Fichier TAVELON.LIB absent !";
const char* const kUsrAbsent = "Fichier TAVELON.USR absent !";
const char* const kNdxAbsent = "Fichier TAVELON.NDX absent !";
// "Pilote " and the first line's 90 characters is cut to 90: its column,
// 40 - 45, lies off the screen, so the cursor stays behind the box and the
// text runs on from there; the box's own line stays empty.
const char* const kLongAdapterName = "";

INSTANTIATE_TEST_SUITE_P(
    Library, BadDataFile,
    ::testing::Values(Row("LibMissing", "TAVELON.LIB", Damage::kMissing, 0, Outcome::kMessage, kLibAbsent),
                      Row("LibEmpty", "TAVELON.LIB", Damage::kEmpty, 0, Outcome::kSilentEnd),
                      Row("LibOneByte", "TAVELON.LIB", Damage::kCut, 1, Outcome::kSilentEnd),
                      Row("LibOneShortOfARecord", "TAVELON.LIB", Damage::kCut, kRecord - 1, Outcome::kSilentEnd),
                      Row("LibOneRecordAndABit", "TAVELON.LIB", Damage::kCut, kRecord + 3, Outcome::kMessage,
                          "Nb_TVN = 1", {}, kPicture),
                      Row("LibTwentySevenAndMost", "TAVELON.LIB", Damage::kCut, 28 * kRecord - 1, Outcome::kMessage,
                          "Nb_TVN = 27", {}, kPicture),
                      Row("LibTwentyEightAndABit", "TAVELON.LIB", Damage::kCut, 28 * kRecord + 257, Outcome::kTitle, "",
                          {}, kPicture),
                      Row("LibHuge", "TAVELON.LIB", Damage::kHuge, 0, Outcome::kTitle, "", {}, kPicture),
                      Row("LibDirectory", "TAVELON.LIB", Damage::kDirectory, 0, Outcome::kMessage, kLibAbsent),
                      Row("LibReadOnly", "TAVELON.LIB", Damage::kReadOnly, 0, Outcome::kTitle, "", {}, kPicture),
                      Row("LibUnreadable", "TAVELON.LIB", Damage::kUnreadable, 0, Outcome::kMessage, kLibAbsent),
                      Row("LibAllFF", "TAVELON.LIB", Damage::kAllFF, 30 * kRecord, Outcome::kTitle, "", {}, kPicture)),
    test_support::CaseNames());

INSTANTIATE_TEST_SUITE_P(
    UserLibrary, BadDataFile,
    ::testing::Values(
        Row("UsrMissing", "TAVELON.USR", Damage::kMissing, 0, Outcome::kMessage, kUsrAbsent, {"/USER"}),
        Row("UsrEmpty", "TAVELON.USR", Damage::kEmpty, 0, Outcome::kSilentEnd, "", {"/USER"}),
        Row("UsrOneShortOfARecord", "TAVELON.USR", Damage::kAllFF, kRecord - 1, Outcome::kSilentEnd, "", {"/USER"}),
        Row("UsrDirectory", "TAVELON.USR", Damage::kDirectory, 0, Outcome::kMessage, kUsrAbsent, {"/USER"}),
        Row("UsrUnreadable", "TAVELON.USR", Damage::kUnreadable, 0, Outcome::kMessage, kUsrAbsent, {"/USER"})),
    test_support::CaseNames());

INSTANTIATE_TEST_SUITE_P(
    TitleIcons, BadDataFile,
    ::testing::Values(
        Row("NdxMissing", "TAVELON.NDX", Damage::kMissing, 0, Outcome::kMessage, kNdxAbsent, {}, kPicture),
        // Record 3 is the first title icon drawn, record 6 the last; the message names the library.
        Row("NdxEmpty", "TAVELON.NDX", Damage::kEmpty, 0, Outcome::kMessage, "TAVELON.LIB : NumTVN = 3/72", {},
            kPicture),
        Row("NdxTwoRecordsAndABit", "TAVELON.NDX", Damage::kCut, 2 * kRecord + 100, Outcome::kMessage,
            "TAVELON.LIB : NumTVN = 3/72", {}, kPicture),
        Row("NdxOneShortOfSix", "TAVELON.NDX", Damage::kCut, 6 * kRecord - 1, Outcome::kMessage,
            "TAVELON.LIB : NumTVN = 6/72", {}, kPicture),
        Row("NdxHuge", "TAVELON.NDX", Damage::kHuge, 0, Outcome::kTitle, "", {}, kPicture),
        Row("NdxDirectory", "TAVELON.NDX", Damage::kDirectory, 0, Outcome::kMessage, kNdxAbsent, {}, kPicture),
        Row("NdxReadOnly", "TAVELON.NDX", Damage::kReadOnly, 0, Outcome::kTitle, "", {}, kPicture),
        Row("NdxUnreadable", "TAVELON.NDX", Damage::kUnreadable, 0, Outcome::kMessage, kNdxAbsent, {}, kPicture),
        Row("NdxAllFF", "TAVELON.NDX", Damage::kAllFF, 6 * kRecord, Outcome::kTitle, "", {}, kPicture)),
    test_support::CaseNames());

INSTANTIATE_TEST_SUITE_P(
    Logo, BadDataFile,
    ::testing::Values(
        Row("PftMissing", "TAVELON.PFT", Damage::kMissing, 0, Outcome::kTitleNoLogo, "", {}, kPicture),
        // A record that cannot be read whole ends the program, without a message.
        Row("PftEmpty", "TAVELON.PFT", Damage::kEmpty, 0, Outcome::kSilentEnd, "", {}, kPicture),
        Row("PftCut", "TAVELON.PFT", Damage::kCut, 1643, Outcome::kSilentEnd, "", {}, kPicture),
        Row("PftLonger", "TAVELON.PFT", Damage::kCut, 1644 + 77, Outcome::kTitle, "", {}, kPicture),
        Row("PftHuge", "TAVELON.PFT", Damage::kHuge, 0, Outcome::kTitle, "", {}, kPicture),
        Row("PftDirectory", "TAVELON.PFT", Damage::kDirectory, 0, Outcome::kTitleNoLogo, "", {}, kPicture),
        Row("PftReadOnly", "TAVELON.PFT", Damage::kReadOnly, 0, Outcome::kTitle, "", {}, kPicture),
        Row("PftUnreadable", "TAVELON.PFT", Damage::kUnreadable, 0, Outcome::kTitleNoLogo, "", {}, kPicture),
        // Pixel value 3 everywhere: nothing is drawn.
        Row("PftAllFF", "TAVELON.PFT", Damage::kAllFF, 1644, Outcome::kTitleNoLogo, "", {}, kPicture)),
    test_support::CaseNames());

INSTANTIATE_TEST_SUITE_P(
    Picture, BadDataFile,
    ::testing::Values(
        // A picture that cannot be opened is not shown (one the player may not write is read all the same);
        // a damaged one is, as it decodes.
        Row("PczMissing", "TAVELON.PCZ", Damage::kMissing, 0, Outcome::kTitle),
        Row("PczEmpty", "TAVELON.PCZ", Damage::kEmpty, 0, Outcome::kTitle, "", {}, kPicture),
        Row("PczCut", "TAVELON.PCZ", Damage::kCut, 5001, Outcome::kTitle, "", {}, kPicture),
        Row("PczHeaderOnly", "TAVELON.PCZ", Damage::kCut, 127, Outcome::kTitle, "", {}, kPicture),
        Row("PczHuge", "TAVELON.PCZ", Damage::kHuge, 0, Outcome::kTitle, "", {}, kPicture),
        Row("PczDirectory", "TAVELON.PCZ", Damage::kDirectory, 0, Outcome::kTitle),
        Row("PczReadOnly", "TAVELON.PCZ", Damage::kReadOnly, 0, Outcome::kTitle, "", {}, kPicture),
        Row("PczUnreadable", "TAVELON.PCZ", Damage::kUnreadable, 0, Outcome::kTitle),
        Row("PczAllFF", "TAVELON.PCZ", Damage::kAllFF, 18055, Outcome::kTitle, "", {}, kPicture)),
    test_support::CaseNames());

INSTANTIATE_TEST_SUITE_P(
    Language, BadDataFile,
    ::testing::Values(
        // Whatever the language file holds, the game starts: French by default.
        Row("LanguageMissing", "TAVELON.1FO", Damage::kMissing, 0, Outcome::kTitle, "", {}, kPicture),
        Row("LanguageEmpty", "TAVELON.1FO", Damage::kEmpty, 0, Outcome::kTitle, "", {}, kPicture),
        Row("LanguageCut", "TAVELON.1FO", Damage::kCut, 1, Outcome::kTitle, "", {}, kPicture),
        Row("LanguageHuge", "TAVELON.1FO", Damage::kHuge, 0, Outcome::kTitle, "", {}, kPicture),
        Row("LanguageDirectory", "TAVELON.1FO", Damage::kDirectory, 0, Outcome::kTitle, "", {}, kPicture),
        Row("LanguageReadOnly", "TAVELON.1FO", Damage::kReadOnly, 0, Outcome::kTitle, "", {}, kPicture),
        Row("LanguageUnreadable", "TAVELON.1FO", Damage::kUnreadable, 0, Outcome::kTitle, "", {}, kPicture),
        Row("LanguageAllFF", "TAVELON.1FO", Damage::kAllFF, 300, Outcome::kTitle, "", {}, kPicture)),
    test_support::CaseNames());

INSTANTIATE_TEST_SUITE_P(
    Adapter, BadDataFile,
    ::testing::Values(
        // No readable adapter setting: the detected adapter (VGA). One that names no adapter ends the program.
        Row("AdapterMissing", "GRPILOTE.1FO", Damage::kMissing, 0, Outcome::kTitle, "", {}, kPicture),
        Row("AdapterEmpty", "GRPILOTE.1FO", Damage::kEmpty, 0, Outcome::kTitle, "", {}, kPicture),
        Row("AdapterCut", "GRPILOTE.1FO", Damage::kCut, 2, Outcome::kMessage, "Pilote VG inconnu"),
        Row("AdapterHuge", "GRPILOTE.1FO", Damage::kHuge, 0, Outcome::kTitle, "", {}, kPicture),
        Row("AdapterDirectory", "GRPILOTE.1FO", Damage::kDirectory, 0, Outcome::kTitle, "", {}, kPicture),
        Row("AdapterReadOnly", "GRPILOTE.1FO", Damage::kReadOnly, 0, Outcome::kTitle, "", {}, kPicture),
        Row("AdapterUnreadable", "GRPILOTE.1FO", Damage::kUnreadable, 0, Outcome::kTitle, "", {}, kPicture),
        Row("AdapterAllFF", "GRPILOTE.1FO", Damage::kAllFF, 300, Outcome::kMessage, kLongAdapterName)),
    test_support::CaseNames());

INSTANTIATE_TEST_SUITE_P(
    DriverDirectory, BadDataFile,
    ::testing::Values(
        // Read only when the graphics cannot start from ".." or ".", which the emulated PC always can.
        Row("DriversMissing", "pilotes.1FO", Damage::kMissing, 0, Outcome::kTitle, "", {}, kPicture),
        Row("DriversEmpty", "pilotes.1FO", Damage::kEmpty, 0, Outcome::kTitle, "", {}, kPicture),
        Row("DriversCut", "pilotes.1FO", Damage::kCut, 3, Outcome::kTitle, "", {}, kPicture),
        Row("DriversHuge", "pilotes.1FO", Damage::kHuge, 0, Outcome::kTitle, "", {}, kPicture),
        Row("DriversDirectory", "pilotes.1FO", Damage::kDirectory, 0, Outcome::kTitle, "", {}, kPicture),
        Row("DriversReadOnly", "pilotes.1FO", Damage::kReadOnly, 0, Outcome::kTitle, "", {}, kPicture),
        Row("DriversUnreadable", "pilotes.1FO", Damage::kUnreadable, 0, Outcome::kTitle, "", {}, kPicture),
        Row("DriversAllFF", "pilotes.1FO", Damage::kAllFF, 300, Outcome::kTitle, "", {}, kPicture)),
    test_support::CaseNames());

}  // namespace

namespace {

// A small file system of its own, mounted for the test (root only).
struct SmallDisk {
  fs::path path;
  bool mounted = false;
  explicit SmallDisk(const fs::path& at) : path(at) {
    fs::create_directories(path);
    const std::string command = "mount -t tmpfs -o size=64k tmpfs '" + path.string() + "' 2>/dev/null";
    mounted = ::geteuid() == 0 && std::system(command.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted) {
      const std::string command = "umount '" + path.string() + "'";
      if (std::system(command.c_str()) != 0) ADD_FAILURE() << "cannot unmount " << path;
    }
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
};

// Fills the disk to its last byte.
void Fill(const fs::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::setvbuf(f, nullptr, _IONBF, 0);
  const std::string block(4096, 'F');
  while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
  }
  while (std::fwrite("F", 1, 1, f) == 1) {
  }
  std::fclose(f);
}

TEST(FullDisk, ImportLosesNothingAlreadyInTheUserLibrary) {
  const e2e::TempDir dir;
  const SmallDisk disk(dir.path / "disk");
  if (!disk.mounted) {
    GTEST_SKIP() << "needs root and a tmpfs mount";
  }
  // Eight whole records, the last block of the file full: any append needs a new block.
  std::string user;
  for (int k = 0; k < 8; ++k) user += std::string(kRecord, static_cast<char>(0x21 + k));
  { std::ofstream(disk.path / "TAVELON.USR", std::ios::binary) << user; }
  for (const auto& entry : fs::directory_iterator(e2e::BundledData() / "samples")) {
    fs::copy_file(entry.path(), disk.path / entry.path().filename());
  }
  Fill(disk.path / "FILLER.BIN");

  const auto r = e2e::RunTavelon({"--dir", disk.path.string(), "--", "!ICO"},
                                 "wait 3000\nkey esc\nwait 2000\nkey esc\nwait 2000\n");
  EXPECT_EQ(r.status, 1) << "the failed write stops the import";
  EXPECT_NE(r.err.find("Thanks for playing TAVELON"), std::string::npos) << r.err;
  const std::string after = ReadAll(disk.path / "TAVELON.USR");
  ASSERT_GE(after.size(), user.size());
  EXPECT_EQ(after.substr(0, user.size()), user) << "a record already in TAVELON.USR changed";
  EXPECT_EQ(after.size() % kRecord, 0u) << "a part of a record was appended";
}

}  // namespace

namespace {

// The icon import over one damaged icon file (or user library): what
// TAVELON.USR holds afterwards and how often the bell rang. Escape waits
// from the start, so the import makes its 27 steps, one more, and ends.
struct BadIcon {
  const char* name;
  const char* file;  // X.ICO, or TAVELON.USR
  Damage damage;
  std::size_t size;
  int records;  // whole icon bitmaps appended
  int bells;
  const char* message;  // a message screen instead, or empty
};

constexpr int kSteps = 28;

class BadIconFile : public ::testing::TestWithParam<BadIcon> {};

TEST_P(BadIconFile, ImportGivesItsOutcomeAndNothingElse) {
  const BadIcon& c = GetParam();
  // Root reads a file of mode 000: an ordinary user meets it.
  const bool as_user = c.damage == Damage::kUnreadable;
  const e2e::TempDir dir;
  const std::string icon = ReadAll(e2e::BundledData() / "samples" / "KITE.ICO");
  dir.Write("X.ICO", icon);
  std::string user;
  if (std::string(c.file) == "TAVELON.USR") {
    user = std::string(1000, '\x44');  // not whole records: appended at its exact end all the same
    dir.Write("TAVELON.USR", user);
  }
  BadFile spoil{c.name, c.file, c.damage, c.size, Outcome::kSilentEnd, "", {}, false};
  Spoil(dir.path / c.file, spoil);
  const std::string icon_now = fs::is_regular_file(dir.path / "X.ICO") ? ReadAll(dir.path / "X.ICO") : "";
  const auto mode_before = fs::status(dir.path / c.file).permissions();
  if (as_user) e2e::GiveToOrdinaryUser(dir.path);

  // A message waits for its own key; else Escape waits from the start.
  const auto run = as_user ? e2e::RunTavelonAsOrdinaryUser : e2e::RunTavelon;
  const auto r = run({"--dir", dir.path.string(), "--", "!ICO"},
                     *c.message != '\0' ? "idle 8000\nscreen\nkey enter\nwait 2000\n"
                                        : "key esc\nwait 20000\ntones\nkey enter\nwait 2000\n");
  // The import ended by its key is a normal end; its message, a failure.
  EXPECT_EQ(r.status, *c.message != '\0' ? 1 : 0);
  EXPECT_NE(r.err.find("Thanks for playing TAVELON"), std::string::npos) << r.err;
  if (*c.message != '\0') {
    const std::size_t at = e2e::FindLine(r, "mode 3");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(MessageLine(r, at), c.message);
    return;
  }
  int bells = 0;
  for (const auto& line : r.out) bells += line.rfind("bell ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(bells, c.bells);
  std::string expected = user;
  for (int k = 0; k < c.records; ++k) expected += icon_now.substr(126, kRecord);
  const fs::path usr = dir.path / "TAVELON.USR";
  EXPECT_EQ(fs::exists(usr) ? ReadAll(usr) : std::string(), expected);
  EXPECT_EQ(fs::status(dir.path / c.file).permissions(), mode_before);
}

INSTANTIATE_TEST_SUITE_P(Icons, BadIconFile,
                         ::testing::Values(BadIcon{"IcoMissing", "X.ICO", Damage::kMissing, 0, 0, 0, ""},
                                           BadIcon{"IcoEmpty", "X.ICO", Damage::kEmpty, 0, 0, kSteps, ""},
                                           BadIcon{"IcoOneShort", "X.ICO", Damage::kCut, 637, 0, kSteps, ""},
                                           BadIcon{"IcoJustWhole", "X.ICO", Damage::kCut, 638, kSteps, 0, ""},
                                           BadIcon{"IcoHuge", "X.ICO", Damage::kHuge, 0, kSteps, 0, ""},
                                           BadIcon{"IcoDirectory", "X.ICO", Damage::kDirectory, 0, 0, 0, ""},
                                           BadIcon{"IcoReadOnly", "X.ICO", Damage::kReadOnly, 0, kSteps, 0, ""},
                                           BadIcon{"IcoUnreadable", "X.ICO", Damage::kUnreadable, 0, 0, 0, ""},
                                           BadIcon{"IcoAllFF", "X.ICO", Damage::kAllFF, 766, kSteps, 0, ""},
                                           BadIcon{"UsrCutShort", "TAVELON.USR", Damage::kCut, 1000, kSteps, 0, ""},
                                           BadIcon{"UsrReadOnly", "TAVELON.USR", Damage::kReadOnly, 0, kSteps, 0, ""},
                                           BadIcon{"UsrDirectory", "TAVELON.USR", Damage::kDirectory, 0, 0, 0,
                                                   "Pb. creation TAVELON.USR"}),
                         test_support::CaseNames());

}  // namespace
