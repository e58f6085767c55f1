// The slideshow end to end: records in order round the 28 slots, the pause, the keys that end it, the user library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

using e2e::RunTavelon;
using e2e::TempDir;

// Record k is all the byte 16 + k: its bottom-left pixels show colours (16 + k) / 16 and (16 + k) % 16.
std::string Library(int records) {
  std::string bytes;
  for (int k = 1; k <= records; ++k) bytes.append(512, static_cast<char>(16 + k));
  return bytes;
}

// The record shown on each slot, read from two pixels per card; 0 where the slot shows none.
std::string ReadSlots() {
  std::string script;
  for (int slot = 1; slot <= 28; ++slot) {
    const int x = 24 + 88 * ((slot - 1) % 7);
    const int y = 83 + 83 * ((slot - 1) / 7);
    script += "pixel " + std::to_string(x) + " " + std::to_string(y) + "\n";
    script += "pixel " + std::to_string(x + 2) + " " + std::to_string(y) + "\n";
  }
  return script;
}

std::vector<int> SlotRecords(const e2e::RunResult& r, std::size_t from) {
  std::vector<int> records;
  for (std::size_t i = from; i + 1 < from + 56 && i + 1 < r.out.size(); i += 2) {
    const int high = std::stoi(r.out[i].substr(3));
    const int low = std::stoi(r.out[i + 1].substr(3));
    records.push_back(high * 16 + low - 16);
  }
  return records;
}

std::vector<int> Expected(std::vector<int> first, int from_slot, int first_record) {
  for (int slot = from_slot; slot <= 28; ++slot) first.push_back(first_record++);
  return first;
}

// Each "key s" pair resumes the pause and pauses again after one more step
// (one pair at a time: the BIOS buffer holds 15 keys).
std::string Steps(int n) {
  std::string script;
  for (int i = 0; i < n; ++i) script += "key s\nkey s\nidle\n";
  return script;
}

TEST(Slideshow, FortyRecordsRoundTheSlots) {
  const TempDir dir;
  dir.Write("TAVELON.LIB", Library(40));
  // S waits from the start: it is read after the 28th step, and the show pauses there.
  const std::string script = "key s\nidle\n" + ReadSlots() + Steps(12) + ReadSlots() + Steps(1) + ReadSlots() +
                             "key esc\nwait 3000\nkey esc\nwait 20000\nscreen\n";
  const auto r = RunTavelon({"--dir", dir.path.string(), "--", "/DEMO"}, script);
  const std::size_t first = 2, second = first + 56 + 12 * 3, third = second + 56 + 3;
  ASSERT_GT(r.out.size(), third + 56 + 4);
  std::vector<int> all;
  for (int k = 1; k <= 28; ++k) all.push_back(k);
  EXPECT_EQ(SlotRecords(r, first), all) << "records 1 to 28 on slots 1 to 28";
  std::vector<int> wrapped;
  for (int k = 29; k <= 40; ++k) wrapped.push_back(k);
  EXPECT_EQ(SlotRecords(r, second), Expected(wrapped, 13, 13)) << "records 29 to 40 over slots 1 to 12";
  wrapped.push_back(1);
  EXPECT_EQ(SlotRecords(r, third), Expected(wrapped, 14, 14)) << "then record 1 on slot 13";
  // Escape ends the pause and the show goes on; a second Escape ends it, with no exit picture.
  const std::size_t end = third + 56;
  EXPECT_EQ(r.out[end + 1], "ok") << "running after the pause";
  EXPECT_EQ(r.out[end + 3], "exited 0");
  EXPECT_EQ(r.out[end + 4], "mode 3");
  EXPECT_EQ(r.status, 0);
}

// While paused other keys are read and ignored; Enter, Escape, Space or S (either case) go on, none of them ends it.
TEST(Slideshow, PausedUntilEnterEscapeSpaceOrS) {
  for (const char* resume : {"s", "S", "enter", "esc", "space"}) {
    const TempDir dir;
    dir.Write("TAVELON.LIB", Library(3));
    const std::vector<e2e::Exchange> session = {{"key S"},
                                                {"idle"},
                                                {"key a"},
                                                {"key alt+q"},
                                                {"key ctrl+x"},
                                                {"idle 3000"},
                                                {std::string("key ") + resume},
                                                {"wait 5000", "ok"} /* going on */,
                                                {"key space"},
                                                {"wait 20000", "exited 0"}};
    const auto r = RunTavelon({"--dir", dir.path.string(), "--", "/DEMO"}, e2e::ScriptOf(session));
    ASSERT_EQ(r.out.size(), 10u) << resume;
    EXPECT_TRUE(e2e::Answered(r, session)) << resume;
    const std::string idle = e2e::Answers(r)[5].back();
    ASSERT_EQ(idle.rfind("ok ", 0), 0u) << resume;
    EXPECT_LT(std::stoi(idle.substr(3)), 3000) << resume << ": still paused, waiting for a key";
  }
}

TEST(Slideshow, EndedByEnterEscapeSpaceAndTheQuitKeys) {
  for (const char* key : {"esc", "enter", "space", "alt+q", "ctrl+q", "ctrl+x"}) {
    const TempDir dir;
    dir.Write("TAVELON.LIB", Library(2));
    const std::vector<e2e::Exchange> session = {
        {std::string("key ") + key}, {"wait 30000", "exited 0"}, {"screen", "ok"}};
    const auto r = RunTavelon({"--dir", dir.path.string(), "--", "/DEMO"}, e2e::ScriptOf(session));
    EXPECT_TRUE(e2e::Answered(r, session)) << key;
    ASSERT_GE(r.out.size(), 3u) << key;
    EXPECT_EQ(r.out[2], "mode 3") << key;
    EXPECT_EQ(r.status, 0) << key;
    EXPECT_EQ(r.err, "Thanks for playing TAVELON\n") << key;
  }
}

TEST(Slideshow, OtherKeysAreIgnored) {
  const TempDir dir;
  dir.Write("TAVELON.LIB", Library(2));
  const std::vector<e2e::Exchange> session = {
      {"key a"}, {"key x"}, {"key q"}, {"wait 20000", "ok"}, {"key enter"}, {"wait 20000", "exited 0"}};
  const auto r = RunTavelon({"--dir", dir.path.string(), "--", "/DEMO"}, e2e::ScriptOf(session));
  ASSERT_EQ(r.out.size(), 6u);
  EXPECT_TRUE(e2e::Answered(r, session));
}

// "/USER" shows TAVELON.USR, even one that does not hold whole records; one record fills every slot.
TEST(Slideshow, TheUserLibrary) {
  const TempDir dir;
  dir.Write("TAVELON.LIB", Library(30));
  dir.Write("TAVELON.USR", Library(1) + std::string(100, '\x7F'));
  const auto r = RunTavelon({"--dir", dir.path.string(), "--", "/USER"},
                            "key s\nidle\n" + ReadSlots() + "key s\nkey esc\nwait 20000\n");
  std::vector<int> ones(28, 1);
  EXPECT_EQ(SlotRecords(r, 2), ones);
  EXPECT_EQ(r.out.back(), "exited 0");
}

TEST(Slideshow, NoUserLibrary) {
  const TempDir dir;
  dir.Write("TAVELON.LIB", Library(30));
  const auto r = RunTavelon({"--dir", dir.path.string(), "--", "/USER"}, "idle\nscreen\nkey enter\nidle\n");
  const std::size_t at = e2e::FindLine(r, "mode 3");
  ASSERT_NE(at, std::string::npos);
  const auto rows = e2e::ScreenRows(r, at);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_NE(rows[12].find("Fichier TAVELON.USR absent !"), std::string::npos) << rows[12];
  EXPECT_EQ(r.out.back(), "exited 1");
}

}  // namespace
