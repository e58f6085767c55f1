// Cards seen through the protocol: a face turned down and up with its frame colours, a record beyond the end.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "harness.h"

namespace {

// 28 records of their own colours: record k all colour k mod 16 but never white.
std::string Library(int records) {
  std::string bytes;
  for (int k = 1; k <= records; ++k) {
    const int c = k % 15;
    bytes.append(512, static_cast<char>(c * 16 + c));
  }
  return bytes;
}

TEST(CardsE2E, AFaceTurnedDownAndUpAgain) {
  const e2e::TempDir dir;
  dir.Write("TAVELON.LIB", Library(28));
  // Slot 5 at (376, 83): its frame passes (375, 85); (386, 53) is inside its image.
  // Slot 28 at (552, 332) holds the picture used as the card back: (562, 302) inside it.
  // Dealt: a light grey frame; its face, and the card back. Face down: the
  // back, a light grey frame. Face up again: its own picture, a black frame.
  std::vector<e2e::Exchange> session = {{"idle"},
                                        {"pixel 375 85", "ok 8"},
                                        {"pixel 386 53"},
                                        {"pixel 562 302"},
                                        {"key a"},
                                        {"idle"},
                                        {"pixel 375 85", "ok 8"},
                                        {"pixel 386 53"},
                                        {"key a"},
                                        {"idle"},
                                        {"pixel 375 85", "ok 0"},
                                        {"pixel 386 53"},
                                        {"key a"},
                                        {"idle", "exited 0"}};
  const auto r = e2e::RunProgramProbe({"--dir", dir.path.string(), "TURN"}, e2e::ScriptOf(session));
  const auto answers = e2e::Answers(r);
  ASSERT_EQ(answers.size(), session.size());
  const std::string face = answers[2].back();
  const std::string back = answers[3].back();
  EXPECT_NE(face, back);
  session[7].answer = back;
  session[11].answer = face;
  EXPECT_TRUE(e2e::Answered(r, session));
}

TEST(CardsE2E, ARecordBeyondTheEndIsReported) {
  const e2e::TempDir dir;
  dir.Write("TAVELON.LIB", Library(28));
  const auto r = e2e::RunProgramProbe({"--dir", dir.path.string(), "NUMTVN"}, "idle\nscreen\nkey enter\nidle\n");
  const std::size_t at = e2e::FindLine(r, "mode 3");
  ASSERT_NE(at, std::string::npos);
  const auto rows = e2e::ScreenRows(r, at);
  // The read that came up short left no DOS error: number 0, so the text alone, centred.
  const std::string text = "TAVELON.LIB : NumTVN = 29/28";
  // Row 13 (UTF-8: the frame characters take three bytes each).
  const std::string before = rows[12].substr(0, rows[12].find(text));
  ASSERT_NE(before.size(), rows[12].size()) << rows[12];
  EXPECT_EQ(before, "        ║" + std::string(40 - text.size() / 2 - 10, ' ')) << rows[12];  // column 40 - len div 2
  EXPECT_EQ(r.out.back(), "exited 1");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
