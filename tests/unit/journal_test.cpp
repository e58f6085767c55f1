// The journal as read back: its header, the game in progress, what makes it unresumable, and a store that gets each flush whole.
#include "host/common/journal.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Checks how a journal's text is parsed and how inputs reach a store. The header is a version
// line, an arg line for each start word and begin; the recorded lines follow as the body. Some
// parse tests cut the last 6 characters, begin and its newline, to put other lines there. The
// store test goes the other way and collects what the journal writes in g_flushes.
const std::string kHeader =
    "# TAVELON journal: the run to come back to (tavelon --resume)\n"
    "journal 1\n"
    "arg --clock\n"
    "arg 10:11:12.13\n"
    "arg --\n"
    "arg /GR\n"
    "begin\n";

TEST(JournalParse, TheHeaderGivesTheRunsWordsAndTheBodyItsWholeLines) {
  std::string why;
  // Of the two game lines the later one counts: variant 13 at turn 1.
  const auto contents = host::journal::Parse(kHeader + "wait 5\ngame 22 3\nkey enter\ngame 13 1\nclick 1", why);
  ASSERT_TRUE(contents.has_value()) << why;
  EXPECT_EQ(contents->start_words, (std::vector<std::string>{"--clock", "10:11:12.13", "--", "/GR"}));
  EXPECT_TRUE(contents->resumable);
  EXPECT_EQ(contents->body, "wait 5\ngame 22 3\nkey enter\ngame 13 1\n") << "a last line cut short is left out";
  EXPECT_EQ(host::journal::GameText(*contents), "1.3, turn 1");
}

struct Refused {
  const char* name;
  std::string text;
};

// The argh line shows that a header word must match whole, not just begin with arg. The first line
// takes 62 characters with its newline, so a cut at 70 falls right before the version number.
TEST(JournalParse, WhatIsNotAWholeJournalIsRefusedWithWhy) {
  const Refused cases[] = {
      {"empty", ""},
      {"another version", "# TAVELON journal: the run to come back to (tavelon --resume)\njournal 2\nbegin\n"},
      {"a header line unknown", kHeader.substr(0, kHeader.size() - 6) + "argh\nbegin\n"},
      {"no end of the header", kHeader.substr(0, kHeader.size() - 6)},
      {"the header cut short", kHeader.substr(0, 70)},
  };
  for (const Refused& c : cases) {
    std::string why;
    EXPECT_FALSE(host::journal::Parse(c.text, why).has_value()) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
}

TEST(JournalParse, AWriteToTheGameDirectoryMakesItUnresumable) {
  std::string why;
  // Whether marked in the body or in the header, the journal still parses, with resumable false.
  EXPECT_FALSE(host::journal::Parse(kHeader + "wait 5\nunresumable\n", why)->resumable);
  const std::string marked = kHeader.substr(0, kHeader.size() - 6) + "resumable no\nbegin\n";
  EXPECT_FALSE(host::journal::Parse(marked, why)->resumable);
  // No game in progress (the last one ended): nothing for the offer to name.
  EXPECT_EQ(host::journal::GameText(*host::journal::Parse(kHeader + "game 11 4\ngame 0 0\n", why)), "");
}

// A store that keeps what it is given, flush by flush.
std::vector<std::string> g_flushes;
// Starts the list over, so the single entry after Begin is a whole new text.
bool Replace(std::string_view text) {
  g_flushes = {std::string(text)};
  return true;
}
bool Append(std::string_view text) {
  g_flushes.emplace_back(text);
  return true;
}
void Clear() { g_flushes.clear(); }

TEST(JournalStore, InputsGatherUntilAFlushThatMattersAndTheProgramsOwnEndClearsIt) {
  host::journal::UseStore({Replace, Append, Clear});
  host::journal::Begin({"--clock", "10:11:12.13", "--", "!ICO"}, false, false);
  ASSERT_EQ(g_flushes.size(), 1u);
  EXPECT_NE(g_flushes[0].find("\nresumable no\nbegin\n"), std::string::npos) << g_flushes[0];
  host::journal::Input("wait 3");
  host::journal::Input("mouse 10 20");
  host::journal::Flush(false);
  EXPECT_EQ(g_flushes.size(), 1u) << "pointer moves wait for a flush that matters";
  // The held lines are not lost: this press makes the next flush write all three, in order, as one
  // append.
  host::journal::Input("press left");
  host::journal::Input("close");
  host::journal::Input("# a comment");
  host::journal::Flush(false);
  ASSERT_EQ(g_flushes.size(), 2u);
  EXPECT_EQ(g_flushes[1], "wait 3\nmouse 10 20\npress left\n") << "the close and comments are not replayed";
  host::journal::ProgramEnded(false);
  EXPECT_TRUE(g_flushes.empty());
  host::journal::UseFile({});
}

}  // namespace
