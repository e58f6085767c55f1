// The emulated PC's core: the DOS clock, speed profiles, key names, the command line.
#include <gtest/gtest.h>

#include <cctype>

#include "host/common/command_line.h"
#include "host/common/key_spec.h"
#include "platform/dos_services.h"
#include "platform/machine/clock.h"
#include "platform/machine/power_on.h"
#include "platform/machine/run_control.h"
#include "platform/system.h"
#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

// A PC timer tick lasts 65536/1193182 s, about 54925 microseconds. The three advances add up to
// 1000000, and each read adds its own DOS call cost on top. That must leave the second read below
// 54925 and the last one below the 19th tick at about 1043600.
TEST(DosClock, StartsAtTheGivenTimeAndAdvancesInTimerTicks) {
  platform::ResetClock();
  platform::SetClockStart({12, 0, 0, 0});
  auto t = dos::CurrentTimeOfDay();
  // Folding the four fields into hundredths compares the whole time at once: noon is 12 * 360000 =
  // 4320000.
  EXPECT_EQ(t.hour * 360000 + t.minute * 6000 + t.second * 100 + t.hundredths, 12 * 360000);
  // Within the first tick (54.9 ms) the clock stands still; after it, it moves by 5 or 6 hundredths.
  platform::Advance(54000);
  t = dos::CurrentTimeOfDay();
  EXPECT_EQ(t.second * 100 + t.hundredths, 0);
  platform::Advance(1000);
  t = dos::CurrentTimeOfDay();
  // One tick is 5.49 hundredths, cut to 5.
  EXPECT_EQ(t.second * 100 + t.hundredths, 5);
  // After one second, 18 whole ticks have passed: 98 hundredths.
  platform::Advance(945000);
  t = dos::CurrentTimeOfDay();
  EXPECT_EQ(t.second * 100 + t.hundredths, 98);
}

// The clock is read just before and just after a single DOS call, so the difference is that call's
// cost alone and Now must add nothing itself.
TEST(DosClock, AReadCostsADosCallOfTheSpeedProfile) {
  for (const char* speed : {"default", "xt", "fast", "3"}) {
    platform::ResetClock();
    ASSERT_TRUE(platform::SelectSpeed(speed));
    const platform::Micros before = platform::Now();
    dos::CurrentTimeOfDay();
    EXPECT_EQ(platform::Now() - before, platform::Speed().dos_call) << speed;
    // With a cost of zero, the equality above would hold even if the read did not move the clock.
    EXPECT_GT(platform::Speed().dos_call, 0) << speed;
  }
  // The last profile chosen is "3"; the reset keeps it from carrying over into tests that run
  // later in the same process.
  platform::ResetClock();
}

TEST(DosClock, WrapsAtMidnight) {
  platform::ResetClock();
  platform::SetClockStart({23, 59, 59, 95});
  // Only 50 ms are left before midnight, and 200 ms hold three whole ticks, about 165 ms, so the
  // date line is crossed. The hundredths go unchecked since they depend on the tick.
  platform::Advance(200000);
  const auto t = dos::CurrentTimeOfDay();
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.minute, 0);
  EXPECT_EQ(t.second, 0);
}

TEST(SpeedProfile, NamesAndFactors) {
  platform::ResetClock();
  // The reference cost is whatever ResetClock leaves in force; further down it has to equal that
  // of the "default" profile.
  const auto base = platform::Speed().put_pixel;
  EXPECT_TRUE(platform::SelectSpeed("2"));
  // A number divides the costs, so "2" halves them, while "xt" makes a pixel dearer than the
  // default.
  EXPECT_EQ(platform::Speed().put_pixel, base / 2);
  EXPECT_TRUE(platform::SelectSpeed("xt"));
  EXPECT_GT(platform::Speed().put_pixel, base);
  EXPECT_TRUE(platform::SelectSpeed("default"));
  // Each choice replaces the one before instead of multiplying with it: after "2" and "xt",
  // "default" is back at exactly the first cost.
  EXPECT_EQ(platform::Speed().put_pixel, base);
  // "2x" must fail as a whole, although it begins with a valid factor, and zero and negative
  // factors are refused as well.
  for (const char* bad : {"", "turbo", "0", "-1", "2x", "1e9"}) {
    EXPECT_FALSE(platform::SelectSpeed(bad)) << bad;
  }
  // Delays are the program's own milliseconds whatever the speed.
  EXPECT_TRUE(platform::SelectSpeed("fast"));
  const auto before = platform::Now();
  platform::DelayMs(250);
  EXPECT_EQ(platform::Now() - before, 250000);
  platform::ResetClock();
}

TEST(Random, IsUniformAndSeededFromTheClock) {
  platform::ResetClock();
  platform::SetClockStart({10, 20, 30, 40});
  // The seed comes from the emulated clock, fixed above, so the draws below are the same on every
  // run.
  sys::Randomize();
  const auto seed = sys::RandSeed();
  sys::Randomize();
  EXPECT_EQ(sys::RandSeed(), seed);  // same clock, same seed
  std::array<int, 7> counts{};
  for (int i = 0; i < 7000; ++i) {
    const int r = sys::Random(7);
    // These two are assertions, not expectations, because r is used as an index into counts right
    // after.
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 7);
    ++counts[static_cast<std::size_t>(r)];
  }
  // 7000 draws over 7 values give 1000 each on average, with a standard deviation of about 29, so
  // a margin of 150 is some five deviations.
  for (const int c : counts) {
    EXPECT_NEAR(c, 1000, 150);
  }
  // A range of zero has no valid result below it, yet the call must return 0 rather than divide by
  // it.
  EXPECT_EQ(sys::Random(0), 0);
}

// The word is laid out as the keyboard BIOS returns it: scan code in the high byte, character in
// the low one. For "a", 0x1E61 is scan code 0x1E and character 0x61.
struct KeyCase {
  const char* spec;
  std::uint16_t word;
};
// The key name with "+" as "_" ("ctrl_home"); a lone digit or punctuation by name.
std::string CaseName(const KeyCase& c) {
  // GoogleTest accepts only letters, digits and underscores in these names, and they must be
  // unique within the suite. The lone "+" is handled before the loop, which would turn it into a
  // bare "_".
  const std::string spec = c.spec;
  if (spec == "/" || spec == "+") {
    return spec == "/" ? "Slash" : "Plus";
  }
  // The cast matters because isdigit is undefined for negative char values.
  if (spec.size() == 1 && std::isdigit(static_cast<unsigned char>(spec[0])) != 0) {
    return "Digit" + spec;
  }
  std::string name;
  for (const char ch : spec) {
    name += ch == '+' ? '_' : ch;
  }
  return name;
}

class KeySpecTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeySpecTable, GivesTheBiosWord) {
  const auto key = host::ParseKeySpec(GetParam().spec);
  // Stops here on an empty result, since the next line dereferences it.
  ASSERT_TRUE(key.has_value()) << GetParam().spec;
  EXPECT_EQ(key->word, GetParam().word) << GetParam().spec;
}

// The rows cover the rules for the low byte: Ctrl with a letter gives its place in the alphabet (Q
// is the 17th, 0x11), Alt gives 0, and a capital gives the shifted character without "shift+". The
// last row shows that a "+" standing alone is a key and not a separator.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeySpecTable,
    ::testing::Values(KeyCase{"a", 0x1E61}, KeyCase{"Q", 0x1051}, KeyCase{"1", 0x0231}, KeyCase{"/", 0x352F},
                      KeyCase{"shift+a", 0x1E41}, KeyCase{"ctrl+a", 0x1E01}, KeyCase{"ctrl+q", 0x1011},
                      KeyCase{"ctrl+x", 0x2D18}, KeyCase{"alt+q", 0x1000}, KeyCase{"alt+x", 0x2D00},
                      KeyCase{"alt+d", 0x2000}, KeyCase{"alt+1", 0x7800}, KeyCase{"enter", 0x1C0D},
                      KeyCase{"esc", 0x011B}, KeyCase{"space", 0x3920}, KeyCase{"tab", 0x0F09},
                      KeyCase{"shift+tab", 0x0F00}, KeyCase{"backspace", 0x0E08}, KeyCase{"ctrl+backspace", 0x0E7F},
                      KeyCase{"up", 0x4800}, KeyCase{"down", 0x5000}, KeyCase{"left", 0x4B00}, KeyCase{"right", 0x4D00},
                      KeyCase{"home", 0x4700}, KeyCase{"end", 0x4F00}, KeyCase{"ctrl+home", 0x7700},
                      KeyCase{"ctrl+end", 0x7500}, KeyCase{"pgup", 0x4900}, KeyCase{"pgdn", 0x5100},
                      KeyCase{"ins", 0x5200}, KeyCase{"del", 0x5300}, KeyCase{"ctrl+left", 0x7300},
                      KeyCase{"ctrl+right", 0x7400}, KeyCase{"f1", 0x3B00}, KeyCase{"f10", 0x4400},
                      KeyCase{"f11", 0x8500}, KeyCase{"f12", 0x8600}, KeyCase{"shift+f1", 0x5400},
                      KeyCase{"alt+f4", 0x6B00}, KeyCase{"+", 0x0D2B}),
    test_support::CaseNames());

TEST(KeySpec, UnknownNamesAndInsert) {
  // A modifier needs a key after it, function keys end at f12, and a known name with extra letters
  // does not match.
  for (const char* bad : {"", "ctrl+", "hyper+a", "f13", "enterx", "é"}) {
    EXPECT_FALSE(host::ParseKeySpec(bad).has_value()) << bad;
  }
  // Ins and Del both have a zero low byte, so the insert toggle is a separate flag that only Ins
  // of the two carries.
  EXPECT_TRUE(host::ParseKeySpec("ins")->toggles_insert);
  EXPECT_FALSE(host::ParseKeySpec("del")->toggles_insert);
  // Characters above 127 arrive as Alt+keypad entry would give them.
  EXPECT_EQ(*host::KeyForCharacter(0x82), 0x0082);
}

// An argument that is no host option, such as "/DEMO", goes to the program even before the "--".
// The "--" itself is dropped, and what follows is passed on in order, so "--x" is not taken for a
// bad option.
TEST(CommandLine, HostOptionsComeBeforeALoneDoubleDash) {
  const auto r = host::ParseCommandLine({"--dir", "/g", "/DEMO", "--adapter", "ega", "--", "--x", "!ICO"});
  ASSERT_TRUE(r.error.empty()) << r.error;
  // Guards the access to drives[0]; "--dir" alone yields one drive, C.
  ASSERT_EQ(r.options.drives.size(), 1u);
  EXPECT_EQ(r.options.drives[0].first, 'C');
  EXPECT_EQ(r.options.adapter, 3);  // the driver code of EGA
  EXPECT_EQ(r.options.parameters, (std::vector<std::string>{"/DEMO", "--x", "!ICO"}));
}

// For a row with good set to false, players and opponent are not compared, so they stay empty.
struct PlayersCase {
  std::string name;
  std::vector<std::string> args;
  std::vector<std::string> players;  // as parsed
  std::string opponent;
  bool good;
};

class PlayersOptions : public ::testing::TestWithParam<PlayersCase> {};

TEST_P(PlayersOptions, NameTheGameOfTwo) {
  const PlayersCase& c = GetParam();
  const auto r = host::ParseCommandLine(c.args);
  EXPECT_EQ(r.error.empty(), c.good) << r.error;
  // After an error only the presence of the message counts; the options are not looked at.
  if (!c.good) return;
  EXPECT_EQ(r.options.players, c.players);
  EXPECT_EQ(r.options.opponent, c.opponent);
}

// A game takes two named players, or one against the computer. Hence "Ann" alone fails but passes
// with "--opponent", and "2" with an opponent is one too many. "1" leaves the list empty, while
// "2" fills in default names.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayersOptions,
    ::testing::Values(PlayersCase{"Default", {}, {}, "", true}, PlayersCase{"One", {"--players", "1"}, {}, "", true},
                      PlayersCase{"Two", {"--players", "2"}, {"Player 1", "Player 2"}, "", true},
                      PlayersCase{"Names", {"--players", "Ann,Bob"}, {"Ann", "Bob"}, "", true},
                      PlayersCase{"Computer", {"--opponent", "hard"}, {}, "hard", true},
                      PlayersCase{
                          "NamedAgainstComputer", {"--players", "Ann", "--opponent", "easy"}, {"Ann"}, "easy", true},
                      PlayersCase{"Three", {"--players", "3"}, {}, "", false},
                      PlayersCase{"ThreeNames", {"--players", "A,B,C"}, {}, "", false},
                      PlayersCase{"SameNameTwice", {"--players", "Ann,Ann"}, {}, "", false},
                      PlayersCase{"EmptyName", {"--players", "Ann,"}, {}, "", false},
                      PlayersCase{"ColonInName", {"--players", "A:n,Bob"}, {}, "", false},
                      PlayersCase{"NameTooLong", {"--players", "Ann,BobBobBobBobBobBobBob"}, {}, "", false},
                      PlayersCase{"OneNameAlone", {"--players", "Ann"}, {}, "", false},
                      PlayersCase{"TwoAndTheComputer", {"--players", "2", "--opponent", "fair"}, {}, "", false},
                      PlayersCase{"NoSuchLevel", {"--opponent", "brutal"}, {}, "", false},
                      PlayersCase{"SeedNotANumber", {"--opponent", "hard", "--opponent-seed", "x"}, {}, "", false}),
    [](const auto& info) { return info.param.name; });

TEST(CommandLine, BadOptionsGiveOneLine) {
  // The first element spells out its type because the list's element type is deduced from it; the
  // brace lists after it convert to that. Among the values, "1G" is not hexadecimal, "100" does
  // not fit in a byte, "CX" lacks the "=", and "--dir" has no value.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--bogus"},
                                               {"--adapter", "vga2"},
                                               {"--attr", "1G"},
                                               {"--attr", "100"},
                                               {"--clock", "25:00:00.00"},
                                               {"--scale", "0"},
                                               {"--drive", "CX"},
                                               {"--dir"}}) {
    const auto r = host::ParseCommandLine(args);
    EXPECT_FALSE(r.error.empty()) << args[0];
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
  // The accepted counterparts: the drive letter is raised to upper case, "1e" is read as
  // hexadecimal (30), and the clock is at the last hundredth of the day.
  const auto ok = host::ParseCommandLine({"--drive", "d=/x", "--attr", "1e", "--clock", "23:59:59.99"});
  ASSERT_TRUE(ok.error.empty());
  EXPECT_EQ(ok.options.drives[0].first, 'D');
  EXPECT_EQ(ok.options.attr, 0x1E);
  const dos::TimeOfDay& t = ok.options.clock;
  EXPECT_EQ((std::vector<int>{t.hour, t.minute, t.second, t.hundredths}), (std::vector<int>{23, 59, 59, 99}));
}

}  // namespace
