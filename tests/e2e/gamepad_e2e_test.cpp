// The protocol's pad command end to end: the gamepad's table as the program reads the mouse and the keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

// The probe's lines as the run leaves its final text screen on stderr.
std::vector<std::string> Lines(const e2e::RunResult& r) {
  // getline drops the line ends, so a newline at the end of the text adds no empty last entry, but
  // a blank line in the middle does stay as an entry.
  std::istringstream in(r.err);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The mouse probe: at each key the driver's position and buttons (its range 100..600 across and 50..150 down in
// the text mode's 640 x 200, from 320, 100).
struct Mouse {
  // A line that can't be read as three numbers leaves zeros, and x = 0 lies outside the driver's
  // range, so it can't pass for a real position.
  int x = 0, y = 0, buttons = 0;
};

// The script must end with a newline, because the closing "key esc" is joined straight on to it.
// Options go before the probe's name on the command line.
std::vector<Mouse> MouseRun(const std::string& script, const std::vector<std::string>& options = {}) {
  std::vector<std::string> args = options;
  args.emplace_back("MOUSE");
  const auto lines = Lines(e2e::RunProbe(args, "idle\n" + script + "key esc\nwait 50\nquit\n"));
  std::vector<Mouse> seen;
  // The first line is not a sample and is skipped. What remains is expected to be one entry for
  // each "key x" of the script, which the tests assert by size before they index.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    Mouse m;
    std::istringstream(lines[i]) >> m.x >> m.y >> m.buttons;
    seen.push_back(m);
  }
  return seen;
}

// The keys probe: each BIOS word read, in hexadecimal.
std::vector<std::string> KeysRun(const std::string& script, bool assist) {
  std::vector<std::string> args;
  if (assist) args.emplace_back("--assist");
  args.emplace_back("KEYS");
  std::vector<std::string> words;
  for (const auto& line : Lines(e2e::RunProbe(args, "idle\n" + script + "key esc\nwait 50\nquit\n"))) {
    // The word is the first four characters of its line: "011B 0000" gives "011B".
    words.push_back(line.substr(0, 4));
  }
  // The last word goes whatever it is, so a script must not end the probe itself. The check is
  // needed because pop_back on an empty vector is undefined.
  if (!words.empty()) words.pop_back();  // the Escape that ends the probe
  return words;
}

// No wait stands between down and up, so the button is not held long enough to repeat or gather
// speed.
std::string Tap(const std::string& button) { return "pad " + button + " down\npad " + button + " up\nwait 20\n"; }

// What each button gives as keys, with the assist and without it.
struct KeysCase {
  std::string name;
  std::string button;
  bool assist;
  // Empty means the button must give no key at all.
  std::vector<std::string> words;
};

class PadKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(PadKeys, AreTheTablesKeys) {
  const KeysCase& c = GetParam();
  // The whole list is compared, so a stray repeat fails as surely as a wrong key.
  EXPECT_EQ(KeysRun(Tap(c.button), c.assist), c.words);
}

// The high byte is the scan code and the low byte the character: 1F73 is scan code 1F with 's',
// and the arrows have character 00. The prefix makes this suite Table/PadKeys; without it, it
// would share a name with the plain PadKeys tests, whose fixture differs, and googletest rejects
// that.
INSTANTIATE_TEST_SUITE_P(
    Table, PadKeys,
    ::testing::Values(KeysCase{"StartIsEnter", "start", false, {"1C0D"}}, KeysCase{"YIsS", "y", false, {"1F73"}},
                      KeysCase{"AIsTheMouseNotAKey", "a", false, {}}, KeysCase{"BIsTheMouse", "b", true, {}},
                      KeysCase{"XIsNothing", "x", true, {}}, KeysCase{"TheDPadMovesTheHandNotKeys", "up", false, {}},
                      KeysCase{"WithTheAssistAIsEnter", "a", true, {"1C0D"}},
                      KeysCase{"WithTheAssistUpIsTheArrow", "up", true, {"4800"}},
                      KeysCase{"WithTheAssistDownIsTheArrow", "down", true, {"5000"}},
                      KeysCase{"WithTheAssistLeftIsTheArrow", "left", true, {"4B00"}},
                      KeysCase{"WithTheAssistRightIsTheArrow", "right", true, {"4D00"}},
                      KeysCase{"WithTheAssistStartIsStillEnter", "start", true, {"1C0D"}}),
    test_support::CaseNames());

TEST(PadKeys, BackIsEscape) {
  // Escape ends the keys probe: the pad's Back alone ends it.
  const auto r = e2e::RunProbe({"KEYS"}, "idle\n" + Tap("back") + "quit\n");
  // KeysRun can't serve here: it would send an Escape of its own and then drop the last word, the
  // very one under test.
  EXPECT_EQ(Lines(r), (std::vector<std::string>{"011B 0000"}));
}

TEST(PadKeys, AHeldArrowRepeatsAsTheKeyboardsDoesAndStopsWhenLetGo) {
  // Down at 0, again at 500 ms, then every 92 ms: 500, 592, 684, 776, 868, 960.
  const auto words = KeysRun("pad up down\nwait 1000\npad up up\nwait 1000\n", true);
  // The press and six repeats make seven. The next repeat would fall at 1052 ms, after the release
  // at 1000, and the second wait would show one that came anyway.
  EXPECT_EQ(words, std::vector<std::string>(7, "4800"));
  // The last arrow pressed repeats; letting go of another does not stop it.
  const auto two = KeysRun("pad up down\nwait 100\npad left down\nwait 100\npad up up\nwait 500\npad left up\n", true);
  // Up gives one word at 0. Left gives one at 100 and repeats at 600 and 692, before its release
  // at 700. Up's own repeat, due at 500, must not come.
  EXPECT_EQ(two, (std::vector<std::string>{"4800", "4B00", "4B00", "4B00"}));
}

TEST(PadButtons, AAndBAreTheMouseButtonsAndHeldWithTheMousesTheyStayDown) {
  // Buttons are bits, 1 for left and 2 for right, so both together read 3. The first four samples
  // use the pad alone and end with nothing held; the last two mix in the mouse's left button.
  const auto m = MouseRun(
      "pad a down\nkey x\nwait 20\npad b down\nkey x\nwait 20\npad a up\nkey x\nwait 20\npad b up\nkey x\nwait 20\n"
      "press left\npad a down\npad a up\nkey x\nwait 20\npad b down\nrelease left\nkey x\nwait 20\n");
  ASSERT_EQ(m.size(), 6u);
  EXPECT_EQ(m[0].buttons, 1);
  EXPECT_EQ(m[1].buttons, 3);
  EXPECT_EQ(m[2].buttons, 2);
  EXPECT_EQ(m[3].buttons, 0);
  EXPECT_EQ(m[4].buttons, 1) << "the mouse's left button held while A went down and up";
  EXPECT_EQ(m[5].buttons, 2) << "the pad's B held while the mouse's left went up";
}

// A push of the stick or the D-pad for a while, and where it takes the pointer from (320, 100).
struct MoveCase {
  std::string name;
  std::string down, up;  // the push's commands
  // 1 is right or down, -1 left or up, and 0 an axis that must not move at all.
  int sign_x, sign_y;    // which way it goes
};

class PadMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PadMoves, GoThatWayAsTheMouseDoes) {
  const MoveCase& c = GetParam();
  const auto m = MouseRun(c.down + "\nwait 300\n" + c.up + "\nkey x\nwait 20\n");
  ASSERT_EQ(m.size(), 1u);
  const int dx = m[0].x - 320, dy = m[0].y - 100;
  // 300 ms from the start speed: about 70 units across, 70 * 200 / 480 down.
  if (c.sign_x != 0) {
    // Multiplying by the sign lets one pair of bounds serve both ways: a push left to 250 gives
    // -70 * -1 = 70.
    EXPECT_GT(dx * c.sign_x, 40);
    EXPECT_LT(dx * c.sign_x, 120);
  } else {
    EXPECT_EQ(dx, 0);
  }
  if (c.sign_y != 0) {
    EXPECT_GT(dy * c.sign_y, 16);
    // The range ends 50 units above and below the start, so a pointer stopped at the edge fails
    // here too.
    EXPECT_LT(dy * c.sign_y, 50);
  } else {
    EXPECT_EQ(dy, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(StickAndDPad, PadMoves,
                         ::testing::Values(MoveCase{"StickRight", "pad stick 100 0", "pad stick 0 0", 1, 0},
                                           MoveCase{"StickLeft", "pad stick -100 0", "pad stick 0 0", -1, 0},
                                           MoveCase{"StickDown", "pad stick 0 100", "pad stick 0 0", 0, 1},
                                           MoveCase{"StickUp", "pad stick 0 -100", "pad stick 0 0", 0, -1},
                                           MoveCase{"DPadRight", "pad right down", "pad right up", 1, 0},
                                           MoveCase{"DPadLeft", "pad left down", "pad left up", -1, 0},
                                           MoveCase{"DPadDown", "pad down down", "pad down up", 0, 1},
                                           MoveCase{"DPadUp", "pad up down", "pad up up", 0, -1}),
                         test_support::CaseNames());

TEST(PadMoves, TheSpeedRisesWhileHeldAndATapIsOneUnit) {
  const auto m = MouseRun(
      "pad right down\nwait 200\npad right up\nkey x\nwait 20\npad right down\nwait 400\npad right up\nkey x\n"
      "wait 20\npad left down\npad left up\nkey x\nwait 20\npad left down\npad left up\nkey x\nwait 20\n");
  ASSERT_EQ(m.size(), 4u);
  // The second push starts where the first ended, so it is measured from m[0], not from 320.
  const int short_push = m[0].x - 320, long_push = m[1].x - m[0].x;
  // This floor gives the ratio below something to measure: with a first push of 0, any movement
  // would pass.
  EXPECT_GT(short_push, 10);
  // A steady speed would give only double. In whole numbers, a first push of 20 asks for more than
  // 50.
  EXPECT_GT(long_push, 5 * short_push / 2) << "twice as long a push goes well over twice as far";
  EXPECT_EQ(m[2].x, m[1].x - 1) << "a tap moves one unit";
  EXPECT_EQ(m[3].x, m[2].x - 1);
}

TEST(PadMoves, AHalfPushIsSlowAndTheStickAtRestMovesNothing) {
  const auto m = MouseRun(
      "pad stick 50 0\nwait 300\npad stick 0 0\nkey x\nwait 20\npad stick 15 -15\nwait 1000\npad stick 0 0\nkey x\n"
      "wait 20\n");
  ASSERT_EQ(m.size(), 2u);
  EXPECT_GT(m[0].x - 320, 0);
  // The limit lies well under the 40 that a full push of the same 300 ms must exceed.
  EXPECT_LT(m[0].x - 320, 15) << "half the throw: a slow move";
  // The stick stays at 15, -15 for a whole second, so even a slow creep would show.
  EXPECT_EQ(m[1].x, m[0].x) << "inside the dead zone the stick is at rest";
  EXPECT_EQ(m[1].y, 100);
}

TEST(PadMoves, TheHandIsHeldInTheDriversRange) {
  // The sample is taken with the stick still pushed. The edges are 280 across and 50 down from the
  // start, while 3000 ms at the start speed alone would carry a push straight across about 700.
  const auto m = MouseRun("pad stick 100 100\nwait 3000\nkey x\nwait 20\n");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].x, 600);
  EXPECT_EQ(m[0].y, 150);
}

// --help ends with the pad's table, one line a control, and the assist's two changes.
TEST(PadHelp, ShowsTheTable) {
  const auto help = e2e::RunBinary(TAVELON_BINARY, {"--help"}, "");
  EXPECT_EQ(help.status, 0);
  const auto at = std::find(help.out.begin(), help.out.end(),
                            "Gamepad (the first one connected plays; the protocol's pad command is the same):");
  // The assertion must stop the test here, since at + 1 is not valid when the heading isn't found.
  ASSERT_NE(at, help.out.end());
  // Everything after the heading is taken, so a line added below the table fails the test as well.
  const std::vector<std::string> table(at + 1, help.out.end());
  const std::vector<std::string> expected = {
      "  left stick           move the hand as the mouse does, faster the longer held",
      "  A                    left mouse button",
      "  B                    right mouse button",
      "  X                    nothing",
      "  Y                    S: pauses the slideshow and the import",
      "  Start                Enter",
      "  Back                 Escape",
      "  D-pad                move the hand as the mouse does, faster the longer held",
      "  A with --assist      Enter: a click where the hand is",
      "  D-pad with --assist  the arrows: from card to card, from option to option",
  };
  EXPECT_EQ(table, expected);
}

TEST(PadCommand, WrongArgumentsAreRefusedWithTheUsage) {
  const std::string usage = "error usage: pad a|b|x|y|start|back|up|down|left|right down|up, pad stick X Y (-100..100)";
  // The refusals cover an unknown button, a missing or wrong state, a value out of range on each
  // axis and a missing Y. Then 100 and -100 are accepted, as the limits are inclusive, and so is
  // pressing a button that is already down.
  const std::vector<e2e::Exchange> session = {
      {"pad z down", usage},       {"pad a", usage},       {"pad a pressed", usage},     {"pad stick 101 0", usage},
      {"pad stick 0 -101", usage}, {"pad stick 1", usage}, {"pad stick 100 -100", "ok"}, {"pad start down", "ok"},
      {"pad start down", "ok"},    {"quit", "ok"}};
  EXPECT_TRUE(e2e::Answered(e2e::RunProbe({"KEYS"}, e2e::ScriptOf(session)), session));
}

}  // namespace
