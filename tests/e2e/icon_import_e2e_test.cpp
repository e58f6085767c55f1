// The icon import end to end: which .ICO files are listed and in what order, what TAVELON.USR receives, the keys, a kill at any moment.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "support/spawn.h"

namespace {

namespace fs = std::filesystem;
using e2e::RunTavelon;
using e2e::TempDir;

constexpr std::size_t kHeader = 126;
constexpr std::size_t kRecord = 512;

// A single-image icon file of its own bytes: header, colour bitmap, mask;
// cut to size bytes (766 is the whole file).
std::string IcoFile(int id, std::size_t size = 766) {
  std::string bytes;
  for (std::size_t i = 0; i < 766; ++i) {
    bytes.push_back(static_cast<char>((i * 7 + static_cast<std::size_t>(id) * 61 + i / 256) & 0xFF));
  }
  bytes.resize(size, '\x77');
  return bytes;
}

// The record the import takes from an icon file: bytes 126 to 637.
std::string RecordOf(const std::string& ico) { return ico.substr(kHeader, kRecord); }

using e2e::ReadAll;

// The user library as its records, checked to be whole after the prefix.
std::vector<std::string> UserRecords(const fs::path& dir, std::size_t prefix = 0) {
  const std::string bytes = ReadAll(dir / "TAVELON.USR");
  EXPECT_GE(bytes.size(), prefix);
  EXPECT_EQ((bytes.size() - prefix) % kRecord, 0u) << "whole records only: " << bytes.size() << " bytes";
  std::vector<std::string> records;
  for (std::size_t at = prefix; at + kRecord <= bytes.size(); at += kRecord)
    records.push_back(bytes.substr(at, kRecord));
  return records;
}

e2e::RunResult Import(const TempDir& dir, const std::string& script) {
  return RunTavelon({"--dir", dir.path.string(), "--", "!ICO"}, script);
}

// Files named A, B, C written in the order C, A, B: 28 records in name order, round and round.
TEST(IconImport, ListedFilesGoInNameOrderRoundAndRound) {
  const TempDir dir;
  const std::string a = IcoFile(1), b = IcoFile(2), c = IcoFile(3);
  dir.Write("C.ICO", c);
  dir.Write("A.ICO", a);
  dir.Write("B.ICO", b);
  // The key waits from the start: 27 steps pass without a look at the
  // keyboard, the 28th step is made and then the key is read.
  const std::vector<e2e::Exchange> session = {{"key esc"}, {"wait 60000", "exited 0"}, {"screen", "ok"}};
  const auto r = Import(dir, e2e::ScriptOf(session));
  EXPECT_TRUE(e2e::Answered(r, session));
  ASSERT_GE(r.out.size(), 3u);
  EXPECT_EQ(r.out[2], "mode 3") << "the farewell screen follows, no exit picture";
  EXPECT_EQ(r.status, 0);
  const auto records = UserRecords(dir.path);
  ASSERT_EQ(records.size(), 28u);
  const std::string sources[] = {a, b, c};
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i], RecordOf(sources[i % 3])) << "record " << i + 1;
  }
  EXPECT_EQ(ReadAll(dir.path / "A.ICO"), a) << "the icon files are left as they were";
}

// Each imported bitmap is shown on its slot as a card image with the shadow and no frame.
TEST(IconImport, EachIconIsShownOnItsSlot) {
  const TempDir dir;
  // Bitmaps of one byte each, 16 + k: the card's bottom-left pixels show (16 + k) / 16 and (16 + k) % 16.
  for (int k = 1; k <= 3; ++k) {
    std::string ico = IcoFile(k);
    ico.replace(kHeader, kRecord, std::string(kRecord, static_cast<char>(16 + k)));
    dir.Write(std::string(1, static_cast<char>('A' + k - 1)) + ".ICO", ico);
  }
  std::string script = "key s\nidle\n";
  for (int slot = 1; slot <= 28; ++slot) {
    const int x = 24 + 88 * ((slot - 1) % 7);
    const int y = 83 + 83 * ((slot - 1) / 7);
    for (const auto& [px, py] :
         {std::pair{x, y}, std::pair{x + 2, y}, std::pair{x - 1, y - 30}, std::pair{x + 66, y - 30}}) {
      script += "pixel " + std::to_string(px) + " " + std::to_string(py) + "\n";
    }
  }
  const auto r = Import(dir, script + "key enter\nkey esc\nwait 20000\n");
  ASSERT_EQ(r.out.size(), 2 + 28 * 4 + 3u);
  for (int slot = 1; slot <= 28; ++slot) {
    const std::size_t at = 2 + static_cast<std::size_t>(slot - 1) * 4;
    const int k = (slot - 1) % 3 + 1;  // slot 28 holds step 28's file, the first
    EXPECT_EQ(r.out[at], "ok " + std::to_string((16 + k) / 16)) << "slot " << slot;
    EXPECT_EQ(r.out[at + 1], "ok " + std::to_string((16 + k) % 16)) << "slot " << slot;
    EXPECT_EQ(r.out[at + 2], "ok 15") << "slot " << slot << ": no frame";
    EXPECT_EQ(r.out[at + 3], "ok 0") << "slot " << slot << ": the shadow";
  }
  EXPECT_EQ(r.out.back(), "exited 0");
}

TEST(IconImport, EndedByEnterEscapeSpaceAndTheQuitKeysAfterTheTwentySeventhStep) {
  for (const char* key : {"esc", "enter", "space", "alt+q", "ctrl+q", "ctrl+x"}) {
    const TempDir dir;
    dir.Write("ONE.ICO", IcoFile(1));
    const std::vector<e2e::Exchange> session = {{std::string("key ") + key, "ok"}, {"wait 60000", "exited 0"}};
    const auto r = Import(dir, e2e::ScriptOf(session));
    ASSERT_EQ(r.out.size(), 2u) << key;
    EXPECT_TRUE(e2e::Answered(r, session)) << key;
    EXPECT_EQ(r.status, 0) << key;
    EXPECT_EQ(UserRecords(dir.path).size(), 28u) << key;
  }
}

TEST(IconImport, OtherKeysAreIgnored) {
  const TempDir dir;
  dir.Write("ONE.ICO", IcoFile(1));
  // Still importing after them.
  const std::vector<e2e::Exchange> session = {
      {"key a"}, {"key q"}, {"key x"}, {"wait 20000", "ok"}, {"screen"}, {"key space"}, {"wait 20000", "exited 0"}};
  const auto r = Import(dir, e2e::ScriptOf(session));
  EXPECT_TRUE(e2e::Answered(r, session));
  ASSERT_GE(r.out.size(), 6u);
  EXPECT_EQ(r.out[4], "mode 16");
  EXPECT_GT(UserRecords(dir.path).size(), 28u);
}

// Paused by S; while paused only Enter, Space or S (either case) go on, and
// the import then goes on: the Escape after them ends it one step later.
TEST(IconImport, SPausesAndEnterSpaceOrSGoOn) {
  for (const char* resume : {"s", "S", "enter", "space"}) {
    const TempDir dir;
    dir.Write("ONE.ICO", IcoFile(1));
    const std::vector<e2e::Exchange> session = {{"key S", "ok"},     {"idle"},
                                                {"key esc", "ok"},   {"idle 3000"},
                                                {"key alt+q", "ok"}, {"key a", "ok"},
                                                {"idle 3000"},       {std::string("key ") + resume, "ok"},
                                                {"key esc", "ok"},   {"wait 60000", "exited 0"}};
    const auto r = Import(dir, e2e::ScriptOf(session));
    ASSERT_EQ(r.out.size(), 10u) << resume;
    EXPECT_TRUE(e2e::Answered(r, session)) << resume;
    const auto answers = e2e::Answers(r);
    for (const std::size_t idle : {1, 3, 6}) {
      EXPECT_EQ(answers[idle].back().rfind("ok ", 0), 0u) << resume << ": " << session[idle].command;
    }
    for (const std::size_t idle : {3, 6}) {
      EXPECT_LT(std::stoi(answers[idle].back().substr(3)), 3000) << resume << ": still paused, waiting for a key";
    }
    EXPECT_EQ(UserRecords(dir.path).size(), 29u) << resume << ": 28 steps, the pause, one step more";
  }
}

// Files of fewer than 126 + 512 bytes ring the bell and add nothing; from 638 bytes on, anything is imported.
TEST(IconImport, ShortFilesRingTheBellAndAddNothing) {
  const TempDir dir;
  const std::string b1 = IcoFile(5, 638), b2 = IcoFile(6, 766);
  dir.Write("A0.ICO", "");
  dir.Write("A1.ICO", IcoFile(1, 125));
  dir.Write("A2.ICO", IcoFile(2, 126));
  dir.Write("A3.ICO", IcoFile(3, 637));
  dir.Write("B1.ICO", b1);
  dir.Write("B2.ICO", b2);
  const auto r = Import(dir, "key esc\nwait 60000\ntones\n");
  ASSERT_GE(r.out.size(), 3u);
  EXPECT_EQ(r.out[1], "exited 0");
  int bells = 0;
  for (const auto& line : r.out) bells += line.rfind("bell ", 0) == 0 ? 1 : 0;
  // 28 steps over six files: the four short ones are met 5, 5, 5 and 5 times.
  EXPECT_EQ(bells, 20);
  const auto records = UserRecords(dir.path);
  ASSERT_EQ(records.size(), 8u);
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i], RecordOf(i % 2 == 0 ? b1 : b2)) << "record " << i + 1;
  }
}

// Hidden and read-only files are listed, a directory named like an icon file
// is not, other extensions are not; FOO.ICO comes before FOO1.ICO.
TEST(IconImport, WhatIsListed) {
  const TempDir dir;
  const std::string foo = IcoFile(1), foo1 = IcoFile(2), hidden = IcoFile(3), locked = IcoFile(4);
  dir.Write("FOO1.ICO", foo1);
  dir.Write("FOO.ICO", foo);
  dir.Write(".HIDDEN.ICO", hidden);
  dir.Write("LOCKED.ICO", locked);
  fs::permissions(dir.path / "LOCKED.ICO", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  dir.Write("X.ICO/INSIDE.ICO", IcoFile(9));
  dir.Write("NOTE.TXT", IcoFile(8));
  dir.Write("ICO", IcoFile(7));
  const auto r = Import(dir, "key esc\nwait 60000\n");
  ASSERT_EQ(r.out.size(), 2u);
  EXPECT_EQ(r.out[1], "exited 0");
  const auto records = UserRecords(dir.path);
  ASSERT_EQ(records.size(), 28u);
  const std::string order[] = {foo, foo1, hidden, locked};
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i], RecordOf(order[i % 4])) << "record " << i + 1;
  }
  EXPECT_EQ(fs::status(dir.path / "LOCKED.ICO").permissions() & fs::perms::owner_write, fs::perms::none)
      << "still read-only";
  EXPECT_TRUE(fs::exists(dir.path / ".HIDDEN.ICO"));
}

// A user library that ends in a piece of a record gets the new records after it, every old byte kept.
TEST(IconImport, AnExistingUserLibraryKeepsEveryByte) {
  for (const std::size_t old_size : {std::size_t{700}, std::size_t{3 * 512}, std::size_t{1}}) {
    const TempDir dir;
    std::string old(old_size, '\0');
    for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>(255 - i % 251);
    dir.Write("TAVELON.USR", old);
    const std::string one = IcoFile(4);
    dir.Write("ONE.ICO", one);
    const auto r = Import(dir, "key esc\nwait 60000\n");
    ASSERT_EQ(r.out.size(), 2u);
    const std::string bytes = ReadAll(dir.path / "TAVELON.USR");
    ASSERT_EQ(bytes.size(), old_size + 28 * kRecord);
    EXPECT_EQ(bytes.substr(0, old_size), old);
    for (const auto& record : UserRecords(dir.path, old_size)) EXPECT_EQ(record, RecordOf(one));
  }
}

// Nothing listed: every step draws only the card's shadow and nothing is written; the usual keys end it.
TEST(IconImport, WithNoIconFileOnlyShadowsAreDrawn) {
  const TempDir dir;
  dir.Write("X.ICO/INSIDE.ICO", IcoFile(1));
  dir.Write("NOTE.TXT", IcoFile(2));
  // Slot 1 at (24, 83) and slot 28 at (552, 332): the right shadow line at x + 66, the image inside.
  // Paused by S and resumed by Enter.
  const std::vector<e2e::Exchange> session = {{"wait 20000", "ok"},
                                              {"pixel 90 60", "ok 0"},
                                              {"pixel 40 60", "ok 15"},
                                              {"pixel 618 309", "ok 0"},
                                              {"pixel 568 309", "ok 15"},
                                              {"key S"},
                                              {"idle"},
                                              {"key enter"},
                                              {"wait 500", "ok"},
                                              {"key ctrl+x"},
                                              {"wait 20000", "exited 0"}};
  const auto r = Import(dir, e2e::ScriptOf(session));
  ASSERT_EQ(r.out.size(), 11u);
  EXPECT_TRUE(e2e::Answered(r, session));
  EXPECT_FALSE(fs::exists(dir.path / "TAVELON.USR"));
}

// "!ICO" anywhere wins over the slideshow parameters; no library is needed.
TEST(IconImport, WinsOverTheSlideshowParameters) {
  const TempDir dir;
  dir.Write("ONE.ICO", IcoFile(1));
  const std::vector<e2e::Exchange> session = {{"key esc", "ok"}, {"wait 60000", "exited 0"}};
  const auto r = RunTavelon({"--dir", dir.path.string(), "--", "/DEMO", "/USER", "!ICO"}, e2e::ScriptOf(session));
  ASSERT_EQ(r.out.size(), 2u);
  EXPECT_TRUE(e2e::Answered(r, session));
  EXPECT_EQ(r.err.find("absent"), std::string::npos);
  EXPECT_EQ(UserRecords(dir.path).size(), 28u);
}

// The icon files are listed in the start directory, which need not be the root.
TEST(IconImport, ListsTheStartDirectory) {
  const TempDir dir;
  const std::string inner = IcoFile(2);
  dir.Write("ROOT.ICO", IcoFile(1));
  dir.Write("GAMES/INNER.ICO", inner);
  const auto r =
      RunTavelon({"--dir", dir.path.string(), "--start-dir", "C:\\GAMES", "--", "!ICO"}, "key esc\nwait 60000\n");
  ASSERT_EQ(r.out.size(), 2u);
  EXPECT_FALSE(fs::exists(dir.path / "TAVELON.USR"));
  const auto records = UserRecords(dir.path / "GAMES");
  ASSERT_EQ(records.size(), 28u);
  EXPECT_EQ(records[27], RecordOf(inner));
}

// tools/picture_to_ico.py: every pixel of a picture becomes the number of the nearest game colour.
TEST(IconImport, AnIconMadeFromAPictureKeepsItsColourNumbers) {
  static constexpr int kGameColours[16][3] = {
      {0x00, 0x00, 0x00}, {0xAA, 0x00, 0x00}, {0x00, 0xAA, 0x00}, {0xAA, 0x55, 0x00},
      {0x00, 0x00, 0xAA}, {0xAA, 0x00, 0xAA}, {0x00, 0xAA, 0xAA}, {0x55, 0x55, 0x55},
      {0xAA, 0xAA, 0xAA}, {0xFF, 0x55, 0x55}, {0x55, 0xFF, 0x55}, {0xFF, 0xFF, 0x55},
      {0x55, 0x55, 0xFF}, {0xFF, 0x55, 0xFF}, {0x55, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}};
  const TempDir dir;
  // Colour (x + 3y) mod 16 at (x, y), each channel a little off the game colour.
  std::string ppm = "P6\n# a test picture\n32 32\n255\n";
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      for (const int channel : kGameColours[(x + 3 * y) % 16]) {
        ppm.push_back(static_cast<char>(channel > 128 ? channel - 20 : channel + 20));
      }
    }
  }
  const fs::path picture = dir.Write("PICTURE.PPM", ppm);
  const std::string command = "python3 " + (fs::path(TAVELON_SOURCE_DIR) / "tools" / "picture_to_ico.py").string() +
                              " " + picture.string() + " > " + (dir.path / "PICTURE.ICO").string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string ico = ReadAll(dir.path / "PICTURE.ICO");
  ASSERT_EQ(ico.size(), 766u);
  const auto r = Import(dir, "key esc\nwait 60000\n");
  ASSERT_EQ(r.out.size(), 2u);
  const auto records = UserRecords(dir.path);
  ASSERT_EQ(records.size(), 28u);
  // Bottom row first, two pixels a byte, the left one in the high nibble.
  for (int row = 0; row < 32; ++row) {
    const int y = 31 - row;
    for (int b = 0; b < 16; ++b) {
      const int left = (2 * b + 3 * y) % 16;
      const int right = (2 * b + 1 + 3 * y) % 16;
      ASSERT_EQ(static_cast<std::uint8_t>(records[0][static_cast<std::size_t>(16 * row + b)]), left * 16 + right)
          << "row " << y << " byte " << b;
    }
  }
}

// Ctrl-Break and the window's close button at many moments of an import: only whole records.
TEST(IconImport, BreakOrCloseAtAnyMomentLeavesWholeRecords) {
  const TempDir dir;
  const std::string a = IcoFile(1), b = IcoFile(2);
  dir.Write("A.ICO", a);
  dir.Write("B.ICO", b);
  std::size_t before = 0;
  for (int moment = 100; moment < 4000; moment += 173) {
    for (const char* event : {"break", "close"}) {
      const auto r = Import(dir, "wait " + std::to_string(moment) + "\n" + event + "\nwait 5000\n");
      ASSERT_EQ(r.out.size(), 3u) << event << " at " << moment;
      EXPECT_EQ(r.out[2], "exited 0") << event << " at " << moment;
      const auto records = UserRecords(dir.path);
      for (std::size_t i = before; i < records.size(); ++i) {
        ASSERT_EQ(records[i], RecordOf((i - before) % 2 == 0 ? a : b))
            << event << " at " << moment << ", record " << i + 1;
      }
      before = records.size();
    }
  }
  EXPECT_GT(before, 0u);
}

// The process killed outright at random moments of an import: after every
// kill TAVELON.USR holds its old bytes and whole records only, each one the
// bitmap of its file, in the order of the run that wrote it.
TEST(IconImport, KilledAtAnyMomentLeavesWholeRecords) {
  const TempDir dir;
  const std::string sources[] = {IcoFile(1), IcoFile(2), IcoFile(3)};
  dir.Write("A.ICO", sources[0]);
  dir.Write("B.ICO", sources[1]);
  dir.Write("C.ICO", sources[2]);
  // Starts with a piece of a record, so that records land at every offset of a disk block.
  const std::string prefix(300, '\x5C');
  dir.Write("TAVELON.USR", prefix);
  const fs::path script = dir.Write("RUN.TXT", "wait 900000000\n");
  const auto start = [&] {
    const pid_t pid = test_support::Spawn(
        {TAVELON_BINARY, "--headless", "--dir", dir.path.string(), "--script", script.string(), "--", "!ICO"}, {},
        "/dev/null", "/dev/null");
    EXPECT_GT(pid, 0);
    return pid;
  };
  const auto stop = [](pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
  };
  // How long this machine takes to the first record: the kills fall around and after it.
  const auto launched = std::chrono::steady_clock::now();
  const pid_t first = start();
  ASSERT_GT(first, 0);
  while (fs::file_size(dir.path / "TAVELON.USR") == prefix.size() &&
         std::chrono::steady_clock::now() - launched < std::chrono::seconds(20)) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const auto first_record =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - launched).count();
  stop(first);
  dir.Write("TAVELON.USR", prefix);

  std::mt19937 random(12345);
  std::uniform_int_distribution<long long> delay_us(first_record / 2, first_record + 30000);
  std::string expected = prefix;
  int runs_that_wrote = 0;
  for (int run = 0; run < 40; ++run) {
    const pid_t pid = start();
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    stop(pid);
    const std::string bytes = ReadAll(dir.path / "TAVELON.USR");
    ASSERT_GE(bytes.size(), expected.size()) << "run " << run;
    ASSERT_EQ(bytes.substr(0, expected.size()), expected) << "run " << run << ": earlier bytes changed";
    ASSERT_EQ((bytes.size() - expected.size()) % kRecord, 0u) << "run " << run << ": a piece of a record";
    for (std::size_t at = expected.size(), i = 0; at < bytes.size(); at += kRecord, ++i) {
      ASSERT_EQ(bytes.substr(at, kRecord), RecordOf(sources[i % 3])) << "run " << run << ", record " << i + 1;
    }
    runs_that_wrote += bytes.size() > expected.size() ? 1 : 0;
    expected = bytes;
  }
  EXPECT_GT(runs_that_wrote, 0) << "no kill came after the first record (" << first_record << " us to it)";
}

}  // namespace
