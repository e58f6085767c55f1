// The automation protocol's edges: odd lines, long lines, file names, typed text, shifted keys, clicks, wait lengths, the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"
#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

using e2e::RunProbe;
using e2e::TempDir;

struct AnswerCase {
  const char* name;
  const char* scenario;  // of the platform's test program; "" for the game (never run)
  std::string script;
  std::vector<std::string> answers;  // all of stdout
};

class ProtocolAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ProtocolAnswers, OneFinalLinePerCommand) {
  const AnswerCase& c = GetParam();
  TempDir dir;
  const std::vector<std::string> args{"--dir", dir.path.string()};
  const auto r = *c.scenario == '\0' ? e2e::RunTavelon(args, c.script)
                                     : RunProbe({"--dir", dir.path.string(), c.scenario}, c.script);
  EXPECT_EQ(r.out, c.answers) << r.err;
  EXPECT_NE(r.status, 139) << "crashed";
}

const std::string kLongLine(64 * 1024, 'x');

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, ProtocolAnswers,
    ::testing::Values(
        // Lines of blanks of any kind are empty lines.
        AnswerCase{"VerticalTab", "", "time\n\v\ntime\n", {"ok 0", "ok 0"}},
        AnswerCase{"FormFeed", "", "time\n\f\ntime\n", {"ok 0", "ok 0"}},
        AnswerCase{"CarriageReturns", "", "time\n\r\r\ntime\r\n", {"ok 0", "ok 0"}},
        AnswerCase{"EveryBlank", "", " \t\v\f\r \ntime\n", {"ok 0"}},
        AnswerCase{"BlanksAroundWords", "", "\vtime\f\n\t# a comment\n", {"ok 0"}},
        // A line of 64 KB is read; a longer one is refused whole, and the next line is read.
        AnswerCase{"LongestComment", "", "#" + kLongLine.substr(1) + "\ntime\n", {"ok 0"}},
        AnswerCase{"LineTooLong", "", "time\n#" + kLongLine + "\ntime\n",
                   {"ok 0", "error line longer than 65536 bytes", "ok 0"}},
        AnswerCase{"LongLineAtTheEnd", "", "time " + kLongLine, {"error line longer than 65536 bytes"}},
        // A wait ends at its target: a delay stops there, wait 0 and idle 0 run nothing.
        AnswerCase{"WaitZeroInADelay", "BREAK", "wait 2500\nwait 0\ntime\nidle 0\ntime\nwait 1\ntime\n",
                   {"ok", "ok", "ok 2500", "ok 0", "ok 2500", "ok", "ok 2501"}},
        // An operation that straddles the target (a 20 ms mode set from 10 ms)
        // ends the wait when it is done, and its effect shows.
        AnswerCase{"StraddlingModeSet", "MODESET", "wait 5\ntime\nwait 6\ntime\nscreen\n",
                   {"ok", "ok 5", "ok", "ok 30", "mode 16", "ok"}}),
    test_support::CaseNames());
// clang-format on

TEST(ProtocolShot, AFileNameWithANulByteWritesNothing) {
  TempDir dir;
  const auto kept = dir.Write("x.txt", "the player's file");
  const auto r =
      e2e::RunTavelon({"--dir", dir.path.string()}, "shot " + kept.string() + std::string(1, '\0') + ".png\ntime\n");
  ASSERT_EQ(r.out.size(), 2u);
  EXPECT_EQ(r.out[0].rfind("error ", 0), 0u) << r.out[0];
  EXPECT_EQ(r.out[1], "ok 0");
  std::ifstream in(kept, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the player's file");
  EXPECT_FALSE(std::filesystem::exists(kept.string() + ".png"));
}

// Keys as the BIOS words the program reads (scan code, ASCII) and the answers.
struct KeyCase {
  const char* name;
  std::string commands;
  std::vector<std::string> answers;
  std::vector<std::string> words;  // read by the program, in order
};

class ProtocolKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ProtocolKeys, ArriveAsTheBiosDeliversThem) {
  const KeyCase& c = GetParam();
  TempDir dir;
  const auto r = RunProbe({"--dir", dir.path.string(), "KEYS"}, c.commands + "key esc\nidle\nscreen\n");
  ASSERT_GE(r.out.size(), c.answers.size() + 2);
  for (std::size_t i = 0; i < c.answers.size(); ++i) {
    EXPECT_EQ(r.out[i], c.answers[i]) << "answer " << i;
  }
  const std::size_t at = e2e::FindLine(r, "mode 3");
  ASSERT_NE(at, std::string::npos);
  const auto rows = e2e::ScreenRows(r, at);
  std::vector<std::string> words;
  for (const auto& row : rows) {
    if (row.substr(0, 4) == "011B") break;
    words.push_back(row.substr(0, 4));
  }
  EXPECT_EQ(words, c.words);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ProtocolKeys,
    ::testing::Values(
        // Shift with a printable key gives its shifted character on a US keyboard.
        KeyCase{"ShiftedDigitSlashEquals",
                "key shift+1\nkey shift+/\nkey shift+=\nkey shift+a\nkey shift+!\n",
                {"ok", "ok", "ok", "ok", "ok"},
                {"0221", "353F", "0D2B", "1E41", "0221"}},
        KeyCase{"ShiftSameAsTheCharacter", "key !\nkey ?\nkey +\n", {"ok", "ok", "ok"}, {"0221", "353F", "0D2B"}},
        // Typed text is UTF-8; each character arrives in code page 437 as the window sends it.
        KeyCase{"TypedAccents", "type é\ntype Aü ½\n", {"ok", "ok"}, {"0082", "1E41", "0081", "3920", "00AB"}},
        // A character code page 437 lacks: error, and none of the line's keys.
        KeyCase{"NoCodeNoKeys",
                "type a€b\ntype a\tb\ntype z\n",
                {"error some characters have no key", "error some characters have no key", "ok"},
                {"2C7A"}}),
    test_support::CaseNames());

TEST(ProtocolClick, TheClickedButtonGoesDownAndUpTheHeldOnesStay) {
  TempDir dir;
  // The program prints the pointer and the buttons at each key it reads.
  const auto r = RunProbe({"--dir", dir.path.string(), "MOUSE"},
                          "idle\npress right\nkey a\nclick 300 100\nkey a\nidle\nclick 300 100 right\nkey a\nidle\n"
                          "key esc\nidle\nscreen\n");
  const std::size_t at = e2e::FindLine(r, "mode 3");
  ASSERT_NE(at, std::string::npos);
  const auto rows = e2e::ScreenRows(r, at);
  EXPECT_EQ(rows[1].substr(0, 9), "300 100 3") << "during the click: left and the held right";
  EXPECT_EQ(rows[2].substr(0, 10), "300 100 2 ") << "after it: the right one still held";
  EXPECT_EQ(rows[3].substr(0, 10), "300 100 0 ") << "a click of the held button releases it";
}

// Host options refused before the run: status 2 and one line on stderr.
struct OptionCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string message;  // part of stderr
};

class CommandLine : public ::testing::TestWithParam<OptionCase> {};

TEST_P(CommandLine, RefusedOrAccepted) {
  const OptionCase& c = GetParam();
  TempDir dir;
  std::vector<std::string> args{"--dir", dir.path.string()};
  for (const auto& a : c.args) {
    args.push_back(a == "DIR" ? dir.path.string() : a);
  }
  const auto r = e2e::RunTavelon(args, "time\n");
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLine,
    ::testing::Values(OptionCase{"NegativeHour", {"--clock", "-1:00:00.00"}, 2, "--clock wants HH:MM:SS.hh"},
                      OptionCase{"NegativeHundredths", {"--clock", "00:00:00.-5"}, 2, "--clock wants HH:MM:SS.hh"},
                      OptionCase{"PlusSign", {"--clock", "+1:00:00.00"}, 2, "--clock wants HH:MM:SS.hh"},
                      OptionCase{"HourPastTheDay", {"--clock", "25:00:00.00"}, 2, "--clock wants HH:MM:SS.hh"},
                      OptionCase{"LastHundredthOfTheDay", {"--clock", "23:59:59.99"}, 124, ""},
                      OptionCase{"ScriptIsADirectory", {"--script", "DIR"}, 2, "cannot read the script"},
                      OptionCase{"ScriptMissing", {"--script", "/nonexistent/script"}, 2, "cannot read the script"}),
    test_support::CaseNames());

}  // namespace
