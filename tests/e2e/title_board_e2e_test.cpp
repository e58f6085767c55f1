// The title board end to end: the white game screen and 28 different cards, each drawn pixel for pixel from its record of a library the test makes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using Record = std::array<std::uint8_t, 512>;
constexpr int kRecords = 28;

// The colours the game palette shows for the colour numbers 0..15.
constexpr std::array<std::uint32_t, 16> kShown = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0x555555,
    0xAAAAAA, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
};

// Record 1: every byte 0x0F. Record 2: first byte 0x1F (red then white at the
// bottom left). The others: patterns of their own. The last byte of each is
// never 0xFF, so the last two pixels written for a card change a white screen.
std::vector<Record> FixtureRecords() {
  std::vector<Record> records(kRecords);
  records[0].fill(0x0F);
  for (int k = 1; k < kRecords; ++k) {
    Record& r = records[static_cast<std::size_t>(k)];
    for (std::size_t i = 0; i < r.size(); ++i) {
      r[i] = static_cast<std::uint8_t>((i * 7 + i / 16 * 5 + static_cast<std::size_t>(k) * 31) & 0xFF);
    }
    r[511] = static_cast<std::uint8_t>(k * 16 + k % 15);
  }
  records[1][0] = 0x1F;
  return records;
}

std::string LibraryBytes(const std::vector<Record>& records) {
  std::string bytes;
  for (const Record& r : records) bytes.append(reinterpret_cast<const char*>(r.data()), r.size());
  // An incomplete last record: never counted, never read.
  bytes.append(100, '\xEE');
  return bytes;
}

int RecordPixel(const Record& r, int c, int t) {
  const std::uint8_t byte = r[static_cast<std::size_t>(16 * (31 - t) + c / 2)];
  return c % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

// A freshly drawn card on white, at (u, v) from its corner: image, frame over shadow, white.
int Expected(const Record& r, int u, int v) {
  if (u >= 0 && u <= 63 && v >= -62 && v <= 1) return RecordPixel(r, u / 2, (v + 62) / 2);
  const bool frame = ((u == -1 || u == 64) && v >= -63 && v <= 2) || ((v == -63 || v == 2) && u >= -1 && u <= 64);
  if (frame) return 8;
  const bool shadow = (u >= 65 && u <= 67 && v >= -61 && v <= 3) || (v >= 2 && v <= 4 && u >= 2 && u <= 67);
  return shadow ? 0 : 15;
}

using Shot = e2e::Picture;

int SlotX(int slot) { return 24 + 88 * ((slot - 1) % 7); }
int SlotY(int slot) { return 83 + 83 * ((slot - 1) / 7); }

bool InCardArea(int x, int y) {
  for (int slot = 1; slot <= 28; ++slot) {
    const int u = x - SlotX(slot);
    const int v = y - SlotY(slot);
    if (u >= -1 && u <= 67 && v >= -63 && v <= 4) return true;
  }
  return false;
}

// The record whose card the slot shows, every pixel around it as drawn; -1 if none.
int CardAt(const Shot& shot, const std::vector<Record>& records, int slot) {
  const int x = SlotX(slot);
  const int y = SlotY(slot);
  for (std::size_t k = 0; k < records.size(); ++k) {
    bool same = true;
    for (int v = -66; v <= 6 && same; ++v) {
      for (int u = -3; u <= 70 && same; ++u) {
        same = shot.At(x + u, y + v) == kShown[static_cast<std::size_t>(Expected(records[k], u, v))];
      }
    }
    if (same) return static_cast<int>(k);
  }
  return -1;
}

std::string Repeat(const std::string& s, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += s;
  return all;
}

// Slot 28's last record byte is drawn at (612..615, 270..271); once one of those
// pixels is no longer white, the whole board is on the screen, or will be at the
// next step of 1 ms (a slowed machine draws a byte in far less than that).
TEST(TitleBoard, TwentyEightDifferentCardsEachDrawnFromItsRecordOnAWhiteScreen) {
  const e2e::TempDir dir;
  const std::vector<Record> records = FixtureRecords();
  dir.Write("TAVELON.LIB", LibraryBytes(records));
  // Four times slower than the default machine, so that the moment between the
  // last card and whatever follows the board is longer than one step.
  const std::vector<std::string> args = {"--dir", dir.path.string(), "--speed", "0.25"};
  constexpr int kSteps = 8000;

  const auto probe = e2e::RunTavelon(args, Repeat("wait 1\npixel 612 271\npixel 614 271\n", kSteps));
  // The screen is black when graphics mode opens, white once it is prepared.
  int done = -1;
  bool white = false;
  for (int step = 0; step < kSteps && done < 0; ++step) {
    const auto line = static_cast<std::size_t>(3 * step);
    ASSERT_LT(line + 2, probe.out.size());
    ASSERT_EQ(probe.out[line].rfind("exited", 0), std::string::npos) << "ended before the board was complete";
    const bool both_white = probe.out[line + 1] == "ok 15" && probe.out[line + 2] == "ok 15";
    if (white && !both_white) done = step;
    white = white || both_white;
  }
  ASSERT_GE(done, 0) << "slot 28 was never drawn";

  // The same steps again (the run is repeatable), with a picture at that step and the next.
  const std::string first = (dir.path / "board1.png").string();
  const std::string second = (dir.path / "board2.png").string();
  const auto run =
      e2e::RunTavelon(args, Repeat("wait 1\n", done + 1) + "shot " + first + "\nwait 1\nshot " + second + "\nquit\n");
  ASSERT_NE(e2e::FindLine(run, "ok"), std::string::npos);

  std::vector<int> dealt;
  Shot board;
  for (const std::string& path : {first, second}) {
    const Shot shot = e2e::ReadPng(path);
    if (shot.width != 640 || shot.height != 350) continue;
    std::vector<int> cards;
    for (int slot = 1; slot <= 28; ++slot) cards.push_back(CardAt(shot, records, slot));
    if (std::set<int>(cards.begin(), cards.end()).count(-1) == 0) {
      dealt = cards;
      board = shot;
      break;
    }
  }
  ASSERT_EQ(dealt.size(), 28u) << "no picture shows all 28 cards as their records";

  // All 28 records, once each: 28 different icons.
  EXPECT_EQ(std::set<int>(dealt.begin(), dealt.end()).size(), 28u);

  // Everything around the cards is white.
  int not_white = 0;
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (!InCardArea(x, y) && board.At(x, y) != kShown[15]) ++not_white;
    }
  }
  EXPECT_EQ(not_white, 0);

  for (int slot = 1; slot <= 28; ++slot) {
    const int x = SlotX(slot);
    const int y = SlotY(slot);
    if (dealt[static_cast<std::size_t>(slot - 1)] == 0) {
      // Bytes 0x0F: black column pairs at x, x+4, ..., white ones at x+2, x+6, ...
      for (int u = 0; u < 64; ++u) {
        EXPECT_EQ(board.At(x + u, y - 30), (u / 2) % 2 == 0 ? kShown[0] : kShown[15]) << "column " << u;
      }
    }
    if (dealt[static_cast<std::size_t>(slot - 1)] == 1) {
      // First byte 0x1F: a red 2x2 block at the bottom-left corner, a white one beside it.
      for (const int v : {0, 1}) {
        EXPECT_EQ(board.At(x, y + v), kShown[1]);
        EXPECT_EQ(board.At(x + 1, y + v), kShown[1]);
        EXPECT_EQ(board.At(x + 2, y + v), kShown[15]);
        EXPECT_EQ(board.At(x + 3, y + v), kShown[15]);
      }
    }
  }
}

}  // namespace
