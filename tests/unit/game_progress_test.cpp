// Following a game from its reports: the line shown to the player, the game kept when it ends, the best of each variant, the --stats table.
#include "host/common/game_progress.h"

#include <gtest/gtest.h>

#include "host/common/results_table.h"

#include <sstream>

namespace {

using platform::GameEvent;
using platform::GameEventKind;
using platform::Micros;

// Feeds made-up game reports, with times in microseconds, to the progress functions, checks the
// text they show and the game they hand back, then checks the tables built from kept games. The
// progress functions remember the game, the bests and the players between calls, so each
// GameProgress test begins with Start. Order matters: Started opens a game, a turn's end precedes
// the group it found, and a win or an abandon closes it. The table tests use none of that state
// and fill a ResultsTally of their own.
constexpr Micros kSecond = 1'000'000;

// The number of groups follows from cards and size: 16 cards in fours are shown as 4 groups, 28 in
// fours as 7.
GameEvent Started(int variant, int cards, int size) {
  GameEvent e;
  e.kind = GameEventKind::kStarted;
  e.variant = variant;
  e.cards = cards;
  e.group_size = size;
  e.language = "FR";
  return e;
}
// A turn's end moves the turn count on, a group report does not. In a game of two the matched turn
// itself scores for its player.
GameEvent Turn(bool matched) {
  GameEvent e;
  e.kind = GameEventKind::kTurnEnded;
  e.matched = matched;
  return e;
}
GameEvent Group(GameEventKind kind, int found) {
  GameEvent e;
  e.kind = kind;
  e.groups_found = found;
  return e;
}
GameEvent Abandoned() {
  GameEvent e;
  e.kind = GameEventKind::kAbandoned;
  return e;
}

// A won game of 4 quadruplets: mismatches turns missed, then the four groups, the last at last_s.
std::optional<host::results::Game> PlayWon(int variant, int mismatches, Micros start, Micros last_s) {
  // Started takes over even from a game that has not ended; the new-best test opens one of 28
  // cards and then calls this.
  host::progress::Note(Started(variant, 16, 4), start);
  for (int i = 0; i < mismatches; ++i) host::progress::Note(Turn(false), start);
  for (int found = 1; found <= 4; ++found) {
    host::progress::Note(Turn(true), start);
    host::progress::Note(Group(GameEventKind::kGroupFound, found), start);
  }
  // The fourth group is reported twice, as found and as the win, without another turn, so the
  // turns come to mismatches + 4. last_s is in microseconds, like start.
  return host::progress::Note(Group(GameEventKind::kWon, 4), last_s);
}

// The line names the turn being played, one more than the turns ended: one miss and one match give
// turn 3.
TEST(GameProgress, TheLineFollowsTheTurnsAndGroups) {
  host::progress::Start({}, {});
  EXPECT_EQ(host::progress::Line(), "");
  EXPECT_EQ(host::progress::WindowTitle(), "TAVELON");
  EXPECT_FALSE(host::progress::Note(Started(22, 16, 4), 3 * kSecond));
  EXPECT_EQ(host::progress::WindowTitle(),
            "TAVELON - 2.2 quadruplets, symmetric - turn 1 - 0 of 4 groups - no win yet");
  host::progress::Note(Turn(false), 5 * kSecond);
  host::progress::Note(Turn(true), 6 * kSecond);
  host::progress::Note(Group(GameEventKind::kGroupFound, 1), 6 * kSecond);
  EXPECT_EQ(host::progress::Line(), "2.2 quadruplets, symmetric - turn 3 - 1 of 4 groups - no win yet");
}

// The same standing for a host that says it in words of its own: only while a game is played.
TEST(GameProgress, TheStandingIsThereOnlyDuringAGame) {
  host::progress::Start({}, {});
  EXPECT_FALSE(host::progress::Playing());
  host::progress::Note(Started(22, 16, 4), 3 * kSecond);
  host::progress::Note(Turn(false), 5 * kSecond);
  host::progress::Note(Turn(true), 6 * kSecond);
  host::progress::Note(Group(GameEventKind::kGroupFound, 1), 6 * kSecond);
  const auto standing = host::progress::Playing();
  ASSERT_TRUE(standing);
  EXPECT_EQ(standing->variant, 22);
  EXPECT_EQ(standing->turn, 3);
  EXPECT_EQ(standing->groups_found, 1);
  EXPECT_EQ(standing->groups, 4);
  host::progress::Note(Abandoned(), 9 * kSecond);
  EXPECT_FALSE(host::progress::Playing());
}

TEST(GameProgress, AWonGameIsKeptWithItsTurnsMismatchesAndSecondsFromTheStartOfPlay) {
  host::progress::Start({}, {});
  // The start is at 2 s and the win at 67.4 s, so 65.4 s were played and 65 are kept; counting
  // from time zero would give 67.
  const auto game = PlayWon(21, 3, 2 * kSecond, 2 * kSecond + 65 * kSecond + 400'000);
  ASSERT_TRUE(game);
  EXPECT_TRUE(game->won);
  EXPECT_EQ(game->variant, 21);
  EXPECT_EQ(game->language, "FR");
  EXPECT_EQ(game->turns, 7);
  EXPECT_EQ(game->mismatches, 3);
  EXPECT_EQ(game->seconds, 65);
  EXPECT_TRUE(host::results::ParseLine(host::results::Line(*game).substr(0, host::results::Line(*game).size() - 1)));
  EXPECT_EQ(host::progress::Line(), "2.1 quadruplets, identical - won in 7 turns, 1:05 - new best!");
}

// Turns are compared first and time only breaks a tie. Against 10 turns in 1:30, 7 misses + 4
// groups = 11 turns lose although 0:50 is quicker, while 6 + 4 = 10 turns in 1:20 win. The last
// game then loses to that 1:20, so a win counts as the best to beat at once, without another
// Start.
TEST(GameProgress, ANewBestIsFewerTurnsOrTheSameInLessTime) {
  host::progress::Start({host::results::Game{"2026-12-25T01:00:00", 23, "FR", true, 10, 6, 90}}, {});
  host::progress::Note(Started(23, 28, 4), 0);
  EXPECT_EQ(host::progress::Line(), "2.3 quadruplets, identical - turn 1 - 0 of 7 groups - best 10 turns, 1:30");
  // Four groups here stand for the seven: the best is what is compared.
  PlayWon(23, 7, 0, 50 * kSecond);
  EXPECT_EQ(host::progress::Line(), "2.3 quadruplets, identical - won in 11 turns, 0:50 - best 10 turns, 1:30");
  PlayWon(23, 6, 0, 80 * kSecond);
  EXPECT_EQ(host::progress::Line(), "2.3 quadruplets, identical - won in 10 turns, 1:20 - new best!");
  PlayWon(23, 6, 0, 85 * kSecond);
  EXPECT_EQ(host::progress::Line(), "2.3 quadruplets, identical - won in 10 turns, 1:25 - best 10 turns, 1:20");
  // Another variant has a best of its own.
  host::progress::Note(Started(11, 16, 2), 0);
  EXPECT_EQ(host::progress::Line(), "1.1 pairs, identical - turn 1 - 0 of 8 groups - no win yet");
}

TEST(GameProgress, AnAbandonedGameIsKeptAndNeverABest) {
  host::progress::Start({}, {});
  host::progress::Note(Started(31, 14, 7), 10 * kSecond);
  host::progress::Note(Turn(false), 12 * kSecond);
  const auto game = host::progress::Note(Abandoned(), 40 * kSecond);
  ASSERT_TRUE(game);
  EXPECT_FALSE(game->won);
  EXPECT_EQ(game->turns, 1);
  EXPECT_EQ(game->mismatches, 1);
  EXPECT_EQ(game->seconds, 30);
  EXPECT_EQ(host::progress::Line(), "3.1 septuplets, identical - abandoned after 1 turn - no win yet");
  // Reports outside a game keep nothing.
  EXPECT_FALSE(host::progress::Note(Abandoned(), 50 * kSecond));
  // The abandon has closed the game, so a win report finds none to close and the same game cannot
  // be kept twice.
  EXPECT_FALSE(host::progress::Note(Group(GameEventKind::kWon, 2), 50 * kSecond));
}

// The variant is shown as two digits with a dot between, so 0 reads 0.0, with no name after it.
// The caller gets no game to keep.
TEST(GameProgress, AGameOfNoMenuVariantIsShownButNotKept) {
  host::progress::Start({}, {});
  host::progress::Note(Started(0, 16, 4), 0);
  EXPECT_FALSE(host::progress::Note(Abandoned(), kSecond));
  EXPECT_EQ(host::progress::Line(), "0.0 - abandoned after 0 turns - no win yet");
}

// A game of two: the turn passes on a miss and stays after a group.
TEST(GameProgress, AGameOfTwoFollowsTheTurnsAndEndsWithTheWinner) {
  host::progress::Start({}, {});
  // A player is a name, the computer's level (empty for a person) and the groups found, counted up
  // during play.
  host::progress::SetPlayers({{"Ann", "", 0}, {"Bob", "", 0}});
  host::progress::Note(Started(31, 14, 7), 0);
  EXPECT_EQ(host::progress::Line(), "3.1 septuplets, identical - Ann 0 - Bob 0 - Ann's turn");
  EXPECT_EQ(host::progress::TurnOf(), 0);
  host::progress::Note(Turn(false), kSecond);
  EXPECT_EQ(host::progress::Line(), "3.1 septuplets, identical - Ann 0 - Bob 0 - Bob's turn");
  host::progress::Note(Turn(true), 2 * kSecond);
  host::progress::Note(Group(GameEventKind::kGroupFound, 1), 2 * kSecond);
  EXPECT_EQ(host::progress::Line(), "3.1 septuplets, identical - Ann 0 - Bob 1 - Bob's turn");
  EXPECT_FALSE(host::progress::ComputersTurn());
  host::progress::Note(Turn(true), 3 * kSecond);
  const auto game = host::progress::Note(Group(GameEventKind::kWon, 2), 3 * kSecond);
  EXPECT_EQ(host::progress::Line(), "3.1 septuplets, identical - Ann 0 - Bob 2 - Bob won by 2");
  ASSERT_TRUE(game);
  EXPECT_EQ(game->players, (std::vector<host::results::Player>{{"Ann", "", 0}, {"Bob", "", 2}}));
  EXPECT_EQ(host::progress::TurnOf(), -1);
  // Nobody's best: the next game alone still has none to beat.
  host::progress::SetPlayers({});
  host::progress::Note(Started(31, 14, 7), 0);
  EXPECT_EQ(host::progress::Line(), "3.1 septuplets, identical - turn 1 - 0 of 2 groups - no win yet");
}

// You score and keep the turn, then miss, and the computer evens it at 1 to 1. The second game
// starts without another SetPlayers: the same two play again, with their scores back at 0.
TEST(GameProgress, AgainstTheComputerADrawAndAnAbandonHaveNoWinner) {
  host::progress::Start({}, {});
  host::progress::SetPlayers({{"You", "", 0}, {"computer", "fair", 0}});
  host::progress::Note(Started(31, 14, 7), 0);
  host::progress::Note(Turn(true), kSecond);
  host::progress::Note(Turn(false), kSecond);
  EXPECT_EQ(host::progress::Line(), "3.1 septuplets, identical - You 1 - Computer 0 - Computer's turn");
  EXPECT_TRUE(host::progress::ComputersTurn());
  host::progress::Note(Turn(true), kSecond);
  host::progress::Note(Group(GameEventKind::kWon, 2), 2 * kSecond);
  EXPECT_EQ(host::progress::Line(), "3.1 septuplets, identical - You 1 - Computer 1 - a draw");
  EXPECT_FALSE(host::progress::ComputersTurn());
  host::progress::Note(Started(31, 14, 7), 0);
  host::progress::Note(Turn(false), kSecond);
  const auto abandoned = host::progress::Note(Abandoned(), 2 * kSecond);
  EXPECT_EQ(host::progress::Line(), "3.1 septuplets, identical - You 0 - Computer 0 - abandoned, no winner");
  ASSERT_TRUE(abandoned);
  EXPECT_FALSE(abandoned->won);
  // The player list outlives a game, so without this the next game started would still be one of
  // two.
  host::progress::SetPlayers({});
}

// Only wins feed the figures: for variant 22, best turns 9 and best time 1:05 come from different
// games, and the average is (12 + 9) / 2 = 10.5. The abandoned game of 1 turn in 5 s would
// otherwise be best in both. Variant 11 comes first although added later, and shows dashes because
// it has no win.
TEST(ResultsTable, OneRowPerVariantInMenuOrder) {
  using host::results::Game;
  const std::vector<Game> games = {
      {"2026-12-25T01:00:00", 22, "FR", true, 12, 8, 65},
      {"2026-12-25T01:05:00", 11, "GR", false, 3, 3, 20},
      {"2026-12-25T01:10:00", 22, "FR", true, 9, 5, 70},
      {"2026-12-25T01:15:00", 22, "FR", false, 1, 1, 5},
  };
  host::ResultsTally tally;
  for (const Game& g : games) tally.Add(g);
  EXPECT_EQ(host::ResultsTable(tally),
            "variant                     games  wins  best turns  best time  average turns\n"
            "1.1 pairs, identical            1     0           -          -              -\n"
            "2.2 quadruplets, symmetric      3     2           9       1:05           10.5\n");
  EXPECT_EQ(host::ResultsTable(host::ResultsTally{}),
            "variant                     games  wins  best turns  best time  average turns\n"
            "no games yet\n");
}

// At 100,000 games and more the figures stay under their headings: each
// column as wide as its widest entry, every row as long as the header.
TEST(ResultsTable, ColumnsStayAlignedAtManyGames) {
  host::ResultsTally tally;
  // The fields are games, wins, best turns, best seconds and the sum of turns behind the average:
  // 9000000 / 1000000 = 9.0.
  tally.by_variant[11] = {1234567, 1000000, 8, 15, 9000000};
  // 600000 s are shown as 10000:00, because minutes are not carried into hours.
  tally.by_variant[33] = {3, 1, 30, 600000, 30};
  const std::string table = host::ResultsTable(tally);
  std::istringstream lines(table);
  std::vector<std::string> rows;
  for (std::string row; std::getline(lines, row);) rows.push_back(row);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "variant                       games     wins  best turns  best time  average turns");
  EXPECT_EQ(rows[1], "1.1 pairs, identical        1234567  1000000           8       0:15            9.0");
  EXPECT_EQ(rows[2], "3.3 septuplets, identical         3        1          30   10000:00           30.0");
}

}  // namespace

namespace {

// Here won means that the game was played to its end, not that the first player won; the winner
// follows from the players' groups.
host::results::Game OfTwo(bool won, std::vector<host::results::Player> players) {
  host::results::Game g{"2026-12-25T01:00:00", 11, "FR", won, 10, 4, 60};
  g.players = std::move(players);
  return g;
}

// A game against the computer counts under its level, seen from the person's side: 5 to 3 is won,
// 2 to 6 lost, 4 to 4 drawn. An abandoned game has no winner, though the computer led 1 to 0. A
// game between two people counts under both names, whichever is listed first, and Ann's draw with
// the computer stays out of her row.
TEST(ResultsTable, GamesOfTwoByTheComputersLevelAndByName) {
  using P = host::results::Player;
  const std::vector<host::results::Game> games = {
      {"2026-12-25T01:00:00", 11, "FR", true, 9, 1, 15},
      OfTwo(true, {P{"You", "", 5}, P{"computer", "hard", 3}}),
      OfTwo(true, {P{"You", "", 2}, P{"computer", "hard", 6}}),
      OfTwo(true, {P{"Ann", "", 4}, P{"computer", "easy", 4}}),
      OfTwo(false, {P{"You", "", 0}, P{"computer", "easy", 1}}),
      OfTwo(true, {P{"Ann", "", 6}, P{"Bob", "", 2}}),
      OfTwo(false, {P{"Bob", "", 1}, P{"Ann", "", 0}}),
  };
  host::ResultsTally tally;
  for (const auto& g : games) tally.Add(g);
  // The games of two stay out of the variants' table and its bests.
  EXPECT_EQ(host::ResultsTable(tally),
            "variant                     games  wins  best turns  best time  average turns\n"
            "1.1 pairs, identical            1     1           9       0:15            9.0\n");
  EXPECT_EQ(host::PlayersTables(tally),
            "\n"
            "against the computer  games  won  lost  drawn  abandoned\n"
            "easy                      2    0     0      1          1\n"
            "hard                      2    1     1      0          0\n"
            "\n"
            "two players           games  won  lost  drawn  abandoned\n"
            "Ann                       2    1     0      0          1\n"
            "Bob                       2    0     1      0          1\n");
  // Without games of two there is no text at all, not even the headings, unlike the variants'
  // table.
  host::ResultsTally alone;
  alone.Add(games[0]);
  EXPECT_EQ(host::PlayersTables(alone), "");
}

}  // namespace
