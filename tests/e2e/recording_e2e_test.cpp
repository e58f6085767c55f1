// Recording a run: the file of commands --record writes replays to the same picture and the same final screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "harness.h"

namespace {

// The game mid-deal at a clock of its own (the deal depends on it), with keys, a click and looks in between.
TEST(RecordingE2E, ARecordedGameReplaysToTheSamePicture) {
  const e2e::TempDir dir;
  for (const auto& entry : std::filesystem::directory_iterator(e2e::BundledData())) {
    if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), dir.path / entry.path().filename());
  }
  const auto record = dir.path / "run.txt";
  const auto first = (dir.path / "first.png").string(), again = (dir.path / "again.png").string();
  const std::vector<std::string> args = {"--dir", dir.path.string(), "--clock", "09:30:15.42"};
  std::vector<std::string> recording_args = args;
  recording_args.insert(recording_args.end(), {"--record", record.string()});
  const auto original = e2e::RunTavelon(
      recording_args,
      "wait 120\nkey enter\ntime\nmouse 300 100\nwait 77\nscreen\nkey space\nclick 20 30\nwait 350\nshot " + first +
          "\n");
  ASSERT_EQ(original.status, 124) << original.err;
  const std::string recorded = e2e::ReadAll(record);
  EXPECT_EQ(recorded.find("shot"), std::string::npos) << "looks are not inputs:\n" << recorded;
  EXPECT_EQ(recorded.find("screen"), std::string::npos) << recorded;
  const auto replay = e2e::RunTavelon(args, recorded + "shot " + again + "\n");
  ASSERT_EQ(replay.status, 124) << replay.err;
  const e2e::Picture a = e2e::ReadPng(first), b = e2e::ReadPng(again);
  ASSERT_GT(a.width, 0);
  EXPECT_TRUE(a.width == b.width && a.rgb == b.rgb) << "the replay shows another picture";
  // Another clock deals other cards: the picture depends on what the recording fixes.
  const auto other =
      e2e::RunTavelon({"--dir", dir.path.string(), "--clock", "17:02:44.07"}, recorded + "shot " + again + "\n");
  EXPECT_EQ(other.status, 124);
  EXPECT_FALSE(e2e::ReadPng(again).rgb == a.rgb) << "the test cannot tell runs apart";
}

// The keyword command (a recording's form of a key no name gives) delivers the exact BIOS word, Insert toggled when asked.
TEST(RecordingE2E, KeywordDeliversTheBiosWordAsGiven) {
  const e2e::TempDir dir;
  const auto run = e2e::RunProbe({"--dir", dir.path.string(), "KEYS"},
                                 "idle\nkeyword 1082\nidle\nkeyword 5200 ins\nidle\nkeyword 12345\nkeyword zz\n"
                                 "keyword 0041 x\nkey esc\nidle\n");
  EXPECT_NE(run.err.find("1082 0000"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("5200 0080"), std::string::npos) << run.err;
  int refused = 0;
  for (const auto& line : run.out) refused += line == "error usage: keyword HHHH [ins]" ? 1 : 0;
  EXPECT_EQ(refused, 3);
}

// A recording file that cannot be written is refused before the run.
TEST(RecordingE2E, AnUnwritableRecordingIsRefused) {
  const e2e::TempDir dir;
  const auto run = e2e::RunProbe(
      {"--dir", dir.path.string(), "--record", (dir.path / "no" / "such" / "dir.txt").string(), "KEYS"}, "idle\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("cannot write the recording"), std::string::npos) << run.err;
}

}  // namespace
