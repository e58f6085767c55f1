// The title screen end to end: the title icons at their slots, the card back with and without its logo, the credits, the wait for a key or a held button, the missing title icons.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using Record = std::array<std::uint8_t, 512>;
using Sheet = std::array<std::uint8_t, 1644>;

// The colours the game palette shows for the colour numbers 0..15.
constexpr std::array<std::uint32_t, 16> kShown = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0x555555,
    0xAAAAAA, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
};
constexpr int kBlack = 0;
constexpr int kBlue = 4;
constexpr int kLightBlue = 12;
constexpr int kWhite = 15;

int SlotX(int slot) { return 24 + 88 * ((slot - 1) % 7); }
int SlotY(int slot) { return 83 + 83 * ((slot - 1) / 7); }

// The title icons: NDX record, slot.
constexpr std::array<std::array<int, 2>, 7> kTitleIcons = {
    {{3, 1}, {1, 9}, {3, 17}, {4, 25}, {5, 19}, {2, 13}, {6, 7}}};
constexpr int kBackSlot = 22;
constexpr int kLogoSlot = 28;

// A point inside the menu's area, on the title icon of slot 17: the title
// screen is over once it shows anything else (the menu, or the end of the run).
constexpr int kInnerX = 230;
constexpr int kInnerY = 220;

std::vector<Record> Library() {
  std::vector<Record> records(28);
  for (std::size_t k = 0; k < records.size(); ++k) {
    for (std::size_t i = 0; i < 512; ++i)
      records[k][i] = static_cast<std::uint8_t>((i * 7 + i / 16 * 5 + k * 31) & 0xFF);
  }
  return records;
}

// Six title icons of their own, with no white pixel.
std::vector<Record> TitleIcons(std::size_t count = 6) {
  std::vector<Record> records(count);
  for (std::size_t k = 0; k < records.size(); ++k) {
    for (std::size_t i = 0; i < 512; ++i) {
      records[k][i] = static_cast<std::uint8_t>(((i * 5 + k * 3) % 15) << 4 | ((i * 11 + k * 7 + 1) % 15));
    }
  }
  return records;
}

// A logo that sets pixels all over its 92x53 area, with values 2 and 3 among
// them; a second record that would fill everything.
std::string Logo() {
  constexpr std::array<std::uint8_t, 7> kCycle = {0x55, 0xAA, 0xFF, 0x41, 0x14, 0x00, 0x5A};
  Sheet first{};
  for (int r = 0; r < 53; ++r) {
    for (int c = 0; c < 23; ++c)
      first[static_cast<std::size_t>(130 + 25 * r + c)] = kCycle[static_cast<std::size_t>(r * 23 + c) % 7];
  }
  Sheet second{};
  second.fill(0x55);
  std::string bytes(reinterpret_cast<const char*>(first.data()), first.size());
  return bytes + std::string(reinterpret_cast<const char*>(second.data()), second.size());
}

// The logo's pixel at (u, v) from the logo card's corner, drawn at (-13, -53).
bool LogoAt(const std::string& logo, int u, int v) {
  const int p = u + 13;
  const int r = v + 53;
  if (logo.empty() || p < 0 || p > 91 || r < 0 || r > 52) return false;
  const auto byte = static_cast<std::uint8_t>(logo[static_cast<std::size_t>(130 + 25 * r + p / 4)]);
  return ((byte >> (6 - 2 * (p % 4))) & 3) == 1;
}

std::string Bytes(const std::vector<Record>& records) {
  std::string bytes;
  for (const Record& r : records) bytes.append(reinterpret_cast<const char*>(r.data()), r.size());
  return bytes;
}

int RecordPixel(const Record& r, int c, int t) {
  const std::uint8_t byte = r[static_cast<std::size_t>(16 * (31 - t) + c / 2)];
  return c % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

bool OnFace(int u, int v) { return u >= 0 && u <= 63 && v >= -62 && v <= 1; }

// Around a card on white, at (u, v) from its corner: frame over shadow, or white; -1 on the face.
int AroundCard(int u, int v) {
  if (OnFace(u, v)) return -1;
  const bool frame = ((u == -1 || u == 64) && v >= -63 && v <= 2) || ((v == -63 || v == 2) && u >= -1 && u <= 64);
  if (frame) return 8;
  const bool shadow = (u >= 65 && u <= 67 && v >= -61 && v <= 3) || (v >= 2 && v <= 4 && u >= 2 && u <= 67);
  return shadow ? kBlack : kWhite;
}

int CardPixel(const Record& r, int u, int v) {
  return OnFace(u, v) ? RecordPixel(r, u / 2, (v + 62) / 2) : AroundCard(u, v);
}

// Whether a slot shows the record drawn as a card, every pixel around it too.
bool ShowsCard(const e2e::Picture& shot, const Record& r, int slot) {
  for (int v = -66; v <= 6; ++v) {
    for (int u = -3; u <= 70; ++u) {
      if (shot.At(SlotX(slot) + u, SlotY(slot) + v) != kShown[static_cast<std::size_t>(CardPixel(r, u, v))])
        return false;
    }
  }
  return true;
}

// The face and the top line of the frame, blanked light blue by the card back.
bool Blanked(int u, int v) { return u >= 0 && u <= 63 && v >= -63 && v <= 1; }

// The card back, as slot 22 shows it while the title screen waits: the logo
// card with the frame and shadow of the card dealt at slot 28.
int BackPixel(const std::string& logo, int u, int v) {
  if (LogoAt(logo, u, v) && u <= 66 && v <= 3) return kBlue;
  return Blanked(u, v) ? kLightBlue : AroundCard(u, v);
}

struct Game {
  e2e::TempDir dir;
  std::vector<Record> library = Library();
  std::vector<Record> icons = TitleIcons();
  std::string logo;
  explicit Game(bool with_logo) {
    dir.Write("TAVELON.LIB", Bytes(library));
    dir.Write("TAVELON.NDX", Bytes(icons));
    if (with_logo) {
      logo = Logo();
      dir.Write("TAVELON.PFT", logo);
    }
  }
  std::vector<std::string> Args(std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {"--dir", dir.path.string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  e2e::Picture Shot(const std::string& script, const std::vector<std::string>& parameters = {}) const {
    const std::string file = (dir.path / "title.png").string();
    e2e::RunTavelon(Args(parameters), script + "shot " + file + "\nquit\n");
    return e2e::ReadPng(file);
  }
};

// The title screen is fully drawn and waiting long before this.
constexpr const char* kDrawn = "wait 5000\n";

TEST(TitleScreen, TitleIconsAtTheirSlotsOverTheTitleBoard) {
  const Game game(true);
  const e2e::Picture shot = game.Shot(kDrawn);
  ASSERT_EQ(shot.width, 640);
  std::set<int> covered = {kBackSlot, kLogoSlot};
  for (const auto& [record, slot] : kTitleIcons) {
    EXPECT_TRUE(ShowsCard(shot, game.icons[static_cast<std::size_t>(record - 1)], slot))
        << "title icon " << record << " at slot " << slot;
    covered.insert(slot);
  }
  // Every other slot still shows its card of the title board, 19 different ones.
  std::set<std::size_t> dealt;
  for (int slot = 1; slot <= 28; ++slot) {
    if (covered.count(slot) != 0) continue;
    for (std::size_t k = 0; k < game.library.size(); ++k) {
      if (ShowsCard(shot, game.library[k], slot)) dealt.insert(k);
    }
  }
  EXPECT_EQ(dealt.size(), 19u);
}

class CardBack : public ::testing::TestWithParam<bool> {};

TEST_P(CardBack, LogoCardAtSlot22AndTheCreditsOnSlot28) {
  const Game game(GetParam());
  const e2e::Picture shot = game.Shot(kDrawn);
  ASSERT_EQ(shot.width, 640);

  // Slot 22: the card back, the dealt card's shadow beyond the picture.
  int wrong = 0;
  for (int v = -64; v <= 4; ++v) {
    for (int u = -1; u <= 67; ++u) {
      const int want = u == 67 || v == 4 ? AroundCard(u, v) : BackPixel(game.logo, u, v);
      if (shot.At(SlotX(kBackSlot) + u, SlotY(kBackSlot) + v) != kShown[static_cast<std::size_t>(want)] &&
          ++wrong <= 5) {
        ADD_FAILURE() << "slot 22 at (" << u << ", " << v << ") is not colour " << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0);

  // Slot 28: light blue with black text; around it the logo as drawn over
  // the dealt card's frame and shadow and the white beside them.
  wrong = 0;
  std::array<int, 4> text_pixels{};
  for (int v = -64; v <= 4; ++v) {
    for (int u = -13; u <= 78; ++u) {
      const std::uint32_t seen = shot.At(SlotX(kLogoSlot) + u, SlotY(kLogoSlot) + v);
      if (Blanked(u, v)) {
        if (seen == kShown[kBlack] && v >= -54) ++text_pixels[static_cast<std::size_t>((v + 54) / 14)];
        if (seen != kShown[kBlack] && seen != kShown[kLightBlue] && ++wrong <= 5) {
          ADD_FAILURE() << "slot 28's face at (" << u << ", " << v << ") is neither black nor light blue";
        }
        continue;
      }
      const int want = LogoAt(game.logo, u, v) ? kBlue : AroundCard(u, v);
      if (seen != kShown[static_cast<std::size_t>(want)] && ++wrong <= 5) {
        ADD_FAILURE() << "around slot 28 at (" << u << ", " << v << ") is not colour " << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  // The version line and the three credit lines, 14 rows apart from CardY - 54.
  for (std::size_t line = 0; line < text_pixels.size(); ++line) {
    EXPECT_GT(text_pixels[line], 20) << "text line " << line + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTavelonPft, CardBack, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithLogo" : "PlainLightBlue"; });

// Which rows of slot 28's face differ between two pictures, from CardY - 63 to CardY + 1.
std::vector<int> DifferentCreditRows(const e2e::Picture& a, const e2e::Picture& b) {
  std::vector<int> rows;
  for (int v = -63; v <= 1; ++v) {
    for (int u = 0; u <= 63; ++u) {
      if (a.At(SlotX(kLogoSlot) + u, SlotY(kLogoSlot) + v) != b.At(SlotX(kLogoSlot) + u, SlotY(kLogoSlot) + v)) {
        rows.push_back(v);
        break;
      }
    }
  }
  return rows;
}

// In English the last two credit lines are words of their own; the version
// and the year stay, and Greek keeps the French words.
TEST(TitleScreen, TheCreditWordsFollowTheLanguage) {
  const Game game(true);
  const e2e::Picture french = game.Shot(kDrawn);
  const e2e::Picture english = game.Shot(kDrawn, {"/EN"});
  const e2e::Picture greek = game.Shot(kDrawn, {"/GR"});
  ASSERT_EQ(french.width, 640);
  ASSERT_EQ(english.width, 640);
  ASSERT_EQ(greek.width, 640);
  EXPECT_TRUE(DifferentCreditRows(french, greek).empty());
  const std::vector<int> rows = DifferentCreditRows(french, english);
  ASSERT_FALSE(rows.empty());
  // The third line starts at CardY - 26: the first two lines are the same.
  EXPECT_GE(rows.front(), -26);
  // Both word lines differ.
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](int v) { return v < -12; }));
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](int v) { return v >= -12; }));
}

TEST(TitleScreen, TheCreditsAreTheSameWithAndWithoutTheLogo) {
  const e2e::Picture with = Game(true).Shot(kDrawn);
  const e2e::Picture without = Game(false).Shot(kDrawn);
  ASSERT_EQ(with.width, 640);
  ASSERT_EQ(without.width, 640);
  for (int v = -63; v <= 1; ++v) {
    for (int u = 0; u <= 63; ++u) {
      const int x = SlotX(kLogoSlot) + u;
      const int y = SlotY(kLogoSlot) + v;
      ASSERT_EQ(with.At(x, y), without.At(x, y)) << "slot 28's face at (" << u << ", " << v << ")";
    }
  }
}

// A run polled every step ms after its script: the emulated time of each poll
// and the answers to pixel questions.
struct Poll {
  int time = 0;
  std::vector<std::string> answers;
};

std::vector<Poll> Polled(const Game& game, const std::vector<std::string>& more_args, const std::string& script,
                         const std::vector<std::array<int, 2>>& pixels, int polls, int step) {
  std::string all = script;
  std::string one = "wait " + std::to_string(step) + "\ntime\n";
  for (const auto& [x, y] : pixels) one += "pixel " + std::to_string(x) + " " + std::to_string(y) + "\n";
  for (int i = 0; i < polls; ++i) all += one;
  const e2e::RunResult r = e2e::RunTavelon(game.Args(more_args), all);
  // Each poll answers its wait, the time, then each pixel.
  const std::size_t per = 2 + pixels.size();
  std::size_t first =
      r.out.size() >= per * static_cast<std::size_t>(polls) ? r.out.size() - per * static_cast<std::size_t>(polls) : 0;
  std::vector<Poll> result;
  for (std::size_t at = first; at + per <= r.out.size(); at += per) {
    Poll p;
    const std::string& time = r.out[at + 1];
    p.time = time.rfind("ok ", 0) == 0 ? std::stoi(time.substr(3)) : -1;
    for (std::size_t k = 0; k < pixels.size(); ++k) p.answers.push_back(r.out[at + 2 + k]);
    result.push_back(p);
  }
  return result;
}

// The time of the first poll at which pixel k answers other than at the first poll.
std::optional<int> ChangedAt(const std::vector<Poll>& polls, std::size_t k) {
  for (const Poll& p : polls) {
    if (p.answers[k] != polls.front().answers[k]) return p.time;
  }
  return std::nullopt;
}

// The time at which a pixel of slot 28's blanked face turned black: text written.
std::optional<int> TurnedBlackAt(const std::vector<Poll>& polls, std::size_t k) {
  bool blank = false;
  for (const Poll& p : polls) {
    blank = blank || p.answers[k] == "ok " + std::to_string(kLightBlue);
    if (blank && p.answers[k] == "ok 0") return p.time;
  }
  return std::nullopt;
}

// The first black pixel of a text line on slot 28 (rows from CardY + dy).
std::array<int, 2> FirstTextPixel(const e2e::Picture& shot, int dy) {
  for (int v = dy; v < dy + 14; ++v) {
    for (int u = 0; u <= 63; ++u) {
      if (shot.At(SlotX(kLogoSlot) + u, SlotY(kLogoSlot) + v) == kShown[kBlack])
        return {SlotX(kLogoSlot) + u, SlotY(kLogoSlot) + v};
    }
  }
  return {0, 0};
}

std::string Wait(int ms) { return "wait " + std::to_string(ms) + "\n"; }

TEST(TitleScreen, AKeyPressedDuringTheCreditsEndsTheWaitAtItsFirstLook) {
  const Game game(true);
  const e2e::Picture drawn = game.Shot(kDrawn);
  ASSERT_EQ(drawn.width, 640);
  const std::array<int, 2> version = FirstTextPixel(drawn, -54);
  const std::array<int, 2> last_line = FirstTextPixel(drawn, -12);
  const std::vector<std::array<int, 2>> watched = {version, last_line, {kInnerX, kInnerY}};

  // Undisturbed: the version line, a pause after each of the next two lines, then the last.
  const auto alone = Polled(game, {}, "", watched, 1000, 2);
  const std::optional<int> version_at = TurnedBlackAt(alone, 0);
  const std::optional<int> last_at = TurnedBlackAt(alone, 1);
  ASSERT_TRUE(version_at && last_at);
  ASSERT_GT(*last_at - *version_at, 200) << "three pauses of a tenth of a second";

  // A key right after the version line: the pauses are cut short, every
  // line is still written, and the wait ends at its first look.
  const int key_at = *version_at + 4;
  const auto cut = Polled(game, {}, Wait(key_at) + "key space\n", watched, 500, 2);
  const std::optional<int> cut_last_at = TurnedBlackAt(cut, 1);
  const std::optional<int> ended_at = ChangedAt(cut, 2);
  ASSERT_TRUE(cut_last_at && ended_at);
  EXPECT_LT(*cut_last_at, *last_at);
  EXPECT_LE(*cut_last_at, *ended_at);
  EXPECT_LT(*ended_at - key_at, 500) << "ended " << *ended_at - key_at << " ms after the key";
}

TEST(TitleScreen, AHeldButtonIsSeenAtTheNextLookAShortClickBetweenTwoLooksOnlyWithTheAssist) {
  const Game game(true);
  // The inner point, and one on the main menu's first box.
  const std::vector<std::array<int, 2>> inner = {{kInnerX, kInnerY}, {114, 126}};
  constexpr int kPressAt = 5000;

  // Held from 5 s on: seen at the next look, at most one turn of the loop
  // (two pauses of half a second, each about 0.64 s long) later.
  const auto held = Polled(game, {}, Wait(kPressAt) + "press left\n", inner, 400, 5);
  const std::optional<int> seen_at = ChangedAt(held, 0);
  ASSERT_TRUE(seen_at) << "a held button ends the title screen";
  EXPECT_LE(*seen_at - kPressAt, 1400);

  // The same run (it repeats to the millisecond) with clicks of 100 ms
  // instead, just after that look and between the next two pauses: the
  // next look sees no button.
  const std::string clicks = Wait(*seen_at + 10) + "click 320 175\n" + Wait(380) + "click 320 175\n";
  const auto clicked = Polled(game, {}, clicks, inner, 600, 5);
  EXPECT_FALSE(ChangedAt(clicked, 0)) << "a short click between two looks is not seen";

  // Held again later: seen.
  const auto again = Polled(game, {}, clicks + Wait(3000) + "press left\n", inner, 400, 5);
  EXPECT_TRUE(ChangedAt(again, 0));

  // With the assist the first click is kept for the next look, which ends
  // the wait: the main menu follows.
  const auto assisted = Polled(game, {"--assist"}, clicks, inner, 600, 5);
  const std::optional<int> ended_at = ChangedAt(assisted, 0);
  ASSERT_TRUE(ended_at) << "with the assist a short click between two looks is seen";
  EXPECT_LE(*ended_at - (*seen_at + 10), 1400);
  EXPECT_EQ(assisted.back().answers[1], "ok " + std::to_string(kLightBlue)) << "the main menu's first box";
}

TEST(TitleScreen, WithoutAMouseDriverAKeyEndsTheWaitAndButtonsDoNothing) {
  const Game game(true);
  const std::vector<std::array<int, 2>> inner = {{kInnerX, kInnerY}};
  const auto pressed = Polled(game, {"--no-mouse"}, Wait(5000) + "press left\n", inner, 600, 5);
  EXPECT_FALSE(ChangedAt(pressed, 0)) << "no driver, no button";
  const auto key =
      Polled(game, {"--no-mouse"}, Wait(5000) + "press left\n" + Wait(3000) + "key enter\n", inner, 400, 5);
  const std::optional<int> ended_at = ChangedAt(key, 0);
  ASSERT_TRUE(ended_at);
  EXPECT_LE(*ended_at - 8000, 1400) << "at the next look";
}

// The title screen inside the test program: what it leaves behind, marked
// on the top row in green: no key waiting, the card position at slot 22, the library open.
TEST(TitleScreen, TheKeysThatEndTheWaitAreDiscarded) {
  const Game game(true);
  const std::string marks = "pixel 0 0\npixel 1 0\npixel 2 0\n";
  const std::vector<std::string> keys_at = {"wait 1000\n", "wait 5000\n"};  // during the deal and while waiting
  for (const std::string& at : keys_at) {
    const auto r = e2e::RunProgramProbe(game.Args({"TITLE"}), at + "key 1\nkey q\nkey enter\n" + Wait(3000) + marks);
    ASSERT_GE(r.out.size(), 3u);
    const std::vector<std::string> seen(r.out.end() - 3, r.out.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"ok 2", "ok 2", "ok 2"})) << at;
  }
}

TEST(TitleScreen, MissingOrShortTitleIconsAreReportedAndEndTheProgram) {
  struct Case {
    std::optional<std::size_t> records;  // of TAVELON.NDX; none: no file
    const char* message;
  };
  // Record 6 is the last one drawn: the read names the library, not the title icons.
  const Case cases[] = {{std::nullopt, "Fichier TAVELON.NDX absent !"}, {5, "TAVELON.LIB : NumTVN = 6/28"}};
  for (const Case& c : cases) {
    const e2e::TempDir dir;
    dir.Write("TAVELON.LIB", Bytes(Library()));
    if (c.records) dir.Write("TAVELON.NDX", Bytes(TitleIcons(*c.records)));
    const auto r = e2e::RunTavelon({"--dir", dir.path.string()}, "idle\nscreen\nkey enter\nidle\n");
    EXPECT_EQ(MessageLine(r), c.message);
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.back(), "exited 1");
  }
}

}  // namespace
