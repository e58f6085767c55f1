// The host's main: the command line, the machine's set-up, the chosen back end, the program's run.
#include "host/host_main.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/common/command_line.h"
#include "host/common/file_locks.h"
#include "host/common/game_directory.h"
#include "host/common/game_progress.h"
#include "host/common/journal.h"
#include "host/common/journal_replay.h"
#include "host/common/opponent.h"
#include "host/common/protocol.h"
#include "host/common/recorder.h"
#include "host/common/results_file.h"
#include "host/common/results_table.h"
#include "host/common/stop_signals.h"
#include "host/headless/headless_host.h"
#include "host/headless/standard_input.h"
#include "host/os/system.h"
#include "platform/dos_files.h"
#include "platform/machine/clock.h"
#include "platform/machine/drives.h"
#include "platform/machine/host_interface.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/mouse_device.h"
#include "platform/machine/run_control.h"
#include "platform/machine/start_settings.h"
#include "platform/system.h"

#ifdef TAVELON_HAVE_SDL
#include "host/sdl/sdl_host.h"
#endif
#ifndef TAVELON_HAVE_WEB
#include "host/common/decks.h"
#endif
#ifdef TAVELON_HAVE_WEB
#include "host/web/web_host.h"
#include "host/web/web_page.h"
#include "host/web/web_results.h"
#endif

namespace {

int Fail(const std::string& message, int status = 2) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return status;
}

// The machine as the command line sets it up. Returns an error line, or empty.
std::string SetUpMachine(const host::Options& o, const char* argv0) {
  if (!o.speed.empty() && !platform::SelectSpeed(o.speed)) {
    return "tavelon: unknown speed " + o.speed;
  }
  platform::SetClockStart(o.clock);
  bool has_c = false;
  for (const auto& [letter, dir] : o.drives) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
      return "tavelon: not a directory: " + dir;
    }
    dos::Mount(letter, dir);
    has_c = has_c || letter == 'C';
  }
  if (!has_c) {
    std::string error;
    const auto dir = host::PrepareGameDirectory(host::BundledDataDirectory(argv0), error);
    if (dir.empty()) {
      return error;
    }
    dos::Mount('C', dir.string());
  }
  if (dos::SetStartDirectory(o.start_dir.empty() ? "C:\\" : o.start_dir) != dos::kOk) {
    return "tavelon: start directory not found: " + o.start_dir;
  }
#ifndef TAVELON_HAVE_WEB
  if (!o.deck.empty()) {
    // The deck's library stands in for the game directory's; everything else stays the player's.
    std::string error;
    const std::filesystem::path library = host::decks::DeckLibrary(o.deck, error);
    if (library.empty()) {
      return error;
    }
    std::string start = o.start_dir.empty() ? "C:\\" : o.start_dir;
    if (start.back() != '\\') {
      start += '\\';
    }
    if (dos::MountFile(start + "TAVELON.LIB", library.string()) != dos::kOk) {
      return "tavelon: cannot deal from the deck " + o.deck;
    }
  }
#endif
  bgi::SetFittedAdapter(o.adapter);
  mouse33::SetInstalled(!o.no_mouse);
  assist::SetOn(o.assist);
  platform::keyboard::SetInsert(o.insert);
  crt::SetStartAttribute(static_cast<std::uint8_t>(o.attr));
  sys::SetParameters(o.parameters);
  return {};
}

// Where finished games are kept: the file --results names; without it the
// window's own file, and for a headless run (tests, scripts) nowhere, so that
// they never touch a player's results.
std::filesystem::path ResultsFile(const host::Options& o) {
  if (!o.results.empty() || o.headless) {
    return o.results;
  }
#if defined(TAVELON_HAVE_WEB)
  return {};  // the page keeps its games in the browser's storage
#else
  return host::results::DefaultFile();
#endif
}

// Who plays: the game alone, two taking turns, or a player against the
// computer, whose seed a recording keeps so that its replay plays the same.
void SetUpPlayers(const host::Options& o) {
  std::vector<host::results::Player> players;
  for (const auto& name : o.players) players.push_back({name, "", 0});
  if (!o.opponent.empty()) {
    if (players.empty()) players.push_back({"You", "", 0});
    players.push_back({"computer", o.opponent, 0});
    std::uint64_t seed = 0;
    if (o.opponent_seed >= 0) {
      seed = static_cast<std::uint64_t>(o.opponent_seed);
    } else if (o.headless) {
      // Headless runs repeat: the start clock sets the seed as it sets the deal.
      seed = static_cast<std::uint64_t>(((o.clock.hour * 60 + o.clock.minute) * 60 + o.clock.second) * 100 +
                                        o.clock.hundredths);
    } else {
      seed = std::random_device{}() & 0x7FFFFFFF;
    }
    host::opponent::Start(*host::opponent::LevelOf(o.opponent), seed);
    host::recorder::Comment("the computer plays: replay with --opponent " + o.opponent + " --opponent-seed " +
                            std::to_string(seed));
  }
  host::progress::SetPlayers(std::move(players));
}

int Run(const platform::HostInterface* host, host::ProgramEntry program) {
  platform::InstallHost(host);
  int status = 0;
  bool out_of_memory = false;
  try {
    try {
      platform::Host().sync(platform::SyncReason::kStart);
      program();
      sys::Halt(0);
    } catch (const std::bad_alloc&) {
      // No memory for what the program or its machine asked: the run-time's
      // heap error, through the exit chain from here, as any run-time error.
      out_of_memory = true;
      sys::RunError(sys::kHeapOverflow);
    }
  } catch (const platform::RunEnded& end) {
    status = end.status;
  } catch (const std::bad_alloc&) {
    std::fputs("tavelon: out of memory\n", stderr);  // even the exit chain had none
    status = 1;
  }
  host::progress::WriteLeftGames();
  // A run that ran out of memory, or whose recording could not be written whole, failed.
  return status == 0 && (out_of_memory || host::recorder::Failed()) ? 1 : status;
}

// The --stats table of file: 0, or 1 with a line on stderr when the file
// cannot be read or holds something else than results.
int PrintStats(const std::filesystem::path& file) {
  std::string error;
  const host::results::Content content = host::results::WhatFileHolds(file, error);
  if (content == host::results::Content::kOther) {
    return Fail("tavelon: " + file.string() + " is not a results file", 1);
  }
  host::ResultsTally tally;
  const bool read = content == host::results::Content::kResults &&
                    host::results::ForEachGame(
                        file, [&tally](const host::results::Game& g) { tally.Add(g); }, error);
  host::EndIfStopped();
  if (!read) {
    return Fail("tavelon: cannot read the results file " + file.string() + ": " + error, 1);
  }
  std::cout << host::ResultsTable(tally) << host::PlayersTables(tally);
  return 0;
}

// False, with the line to say, for a file that holds something else than
// results; one that cannot be read is said when the run starts, and the run goes on.
bool ResultsFileUsable(const std::filesystem::path& file, std::string& error) {
  std::string why;
  if (host::results::WhatFileHolds(file, why) != host::results::Content::kOther) {
    return true;
  }
  error = "tavelon: --results " + file.string() + ": the file holds something else than results";
  return false;
}

// Follows the games with the best of the games in file; a file that cannot
// be read, or holds something else, keeps no games this run.
void StartResults(const std::filesystem::path& file) {
  std::string error;
  const host::results::Content content = host::results::WhatFileHolds(file, error);
  host::progress::Start({}, content == host::results::Content::kResults ? file : std::filesystem::path());
  if (content == host::results::Content::kOther) {
    std::fprintf(stderr, "tavelon: %s holds something else than results; no game is kept this run\n",
                 file.string().c_str());
    return;
  }
  if (content == host::results::Content::kResults &&
      host::results::ForEachGame(file, host::progress::KeepPast, error)) {
    return;
  }
  std::fprintf(stderr, "tavelon: cannot read the results file %s (%s); no game is kept this run\n",
               file.string().c_str(), error.c_str());
  host::progress::Start({}, {});
}

// ---- The journal and resuming ------------------------------------------------

// The run being resumed: its options, for the back end that goes on after the replay.
host::Options g_resumed;
std::vector<std::string> g_args;  // the process's arguments, for a start again

// The run's command-line words for its journal: the options that set it up, then its parameters.
std::vector<std::string> StartWords(const host::Options& o) {
  std::vector<std::string> words = o.run_words;
  words.emplace_back("--");
  words.insert(words.end(), o.parameters.begin(), o.parameters.end());
  return words;
}

// A run that will write to the game directory (the icon import, "!ICO" as the program compares it) cannot be replayed.
bool WillWrite(const host::Options& o) {
  for (const std::string& p : o.parameters) {
    if (p == "!ICO") return true;
  }
  return false;
}

std::string JournalName() {
  const auto& file = host::journal::File();
  return file.empty() ? std::string("the browser's storage") : file.string();
}

// The back end that goes on once the journal is replayed.
const platform::HostInterface* GoOn() {
  if (g_resumed.headless) {
    return host::headless::Start(host::recorder::Tee(host::headless::StandardInput()), std::cout);
  }
#if defined(TAVELON_HAVE_WEB)
  return host::web::Start(g_resumed);
#elif defined(TAVELON_HAVE_SDL)
  return host::sdl::Start(g_resumed);
#else
  return host::headless::Start(host::recorder::Tee(host::headless::StandardInput()), std::cout);
#endif
}

// A journal that does not replay as it was written: put out of the way,
// said in one line, and the program started again from the beginning, so
// that nothing of it stays applied.
[[noreturn]] void SetAside() {
  const std::string name = JournalName();
  const std::filesystem::path aside = host::journal::SetAside();
  std::fprintf(stderr,
               "tavelon: the journal %s does not replay as it was written (another version of TAVELON, or a damaged "
               "file)%s; the game starts again\n",
               name.c_str(), aside.empty() ? "" : (": set aside as " + aside.string()).c_str());
#if defined(TAVELON_HAVE_WEB)
  host::web::JournalSetAside();
  throw platform::RunEnded{1};
#else
  std::vector<std::string> args;
  for (const std::string& a : g_args) {
    if (a != "--resume") args.push_back(a);
  }
  host::os::StartAgain(args);
  std::fprintf(stderr, "tavelon: cannot start again; start the game anew\n");
  std::_Exit(1);
#endif
}

// What --resume finds: the journal's contents to replay, with o then its
// run's options (the command line's own settings of the run serve only a
// start when there is nothing to resume); or nothing to resume (said on
// stderr), o unchanged.
// An error line when the command line cannot resume at all.
std::string PrepareResume(host::Options& o, std::optional<host::journal::Contents>& replay) {
  if (!o.script.empty()) {
    return "tavelon: --resume goes on from the journal, not from a script";
  }
  if (host::journal::File().empty()) {
    return "tavelon: --resume needs --journal FILE here";
  }
  std::string why;
  auto contents = host::journal::Load(why);
  if (!contents) {
    if (why.empty()) {
      std::fprintf(stderr, "tavelon: there is no game to resume in %s; the game starts\n", JournalName().c_str());
    } else {
      const std::filesystem::path aside = host::journal::SetAside();
      std::fprintf(stderr, "tavelon: the journal %s cannot be resumed: %s%s; the game starts\n", JournalName().c_str(),
                   why.c_str(), aside.empty() ? "" : (" (set aside as " + aside.string() + ")").c_str());
    }
    return {};
  }
  if (!contents->resumable) {
    std::fprintf(stderr,
                 "tavelon: the run in %s wrote to the game directory (an icon import): replaying it would write it "
                 "again, so it cannot be resumed; the game starts\n",
                 JournalName().c_str());
    return {};
  }
  // The journal's settings, with this command line's way of showing the run.
  std::vector<std::string> words;
  const auto& start = contents->start_words;
  auto split = start.begin();
  while (split != start.end() && *split != "--") ++split;
  words.insert(words.end(), start.begin(), split);
  words.insert(words.end(), o.other_words.begin(), o.other_words.end());
  words.emplace_back("--");
  if (split != start.end()) words.insert(words.end(), split + 1, start.end());
  const host::ParseResult again = host::ParseCommandLine(words);
  if (!again.error.empty()) {
    const std::filesystem::path aside = host::journal::SetAside();
    std::fprintf(stderr, "tavelon: the journal %s cannot be resumed: its settings are damaged%s; the game starts\n",
                 JournalName().c_str(), aside.empty() ? "" : (" (set aside as " + aside.string() + ")").c_str());
    return {};
  }
  o = again.options;
  replay = std::move(contents);
  return {};
}

}  // namespace

namespace host {

int HostMain(int argc, char** argv, ProgramEntry program) {
  host::os::PrepareStandardStreams();
  // First of all: from here a stop signal ends the run as the close button
  // does, whole (a command that is no run ends as the signal asks).
  host::InstallStopSignals();
#ifdef SIGXFSZ
  // A file-size limit then fails the write (the program sees a full disk)
  // instead of killing the process in the middle of a file.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  std::vector<std::string> words = host::os::CommandLine(argc, argv);
  if (words.empty()) {
    words.emplace_back();  // started with no name at all
  }
  const std::vector<std::string> args(words.begin() + 1, words.end());
  const host::ParseResult parsed = host::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    return Fail(parsed.error);
  }
  host::Options o = parsed.options;
  g_args.assign(argv, argv + argc);
  if (o.help) {
    std::cout << host::HelpText();
    return 0;
  }
  if (o.version) {
    std::cout << "tavelon " TAVELON_VERSION "\n";
    return 0;
  }
  if (o.stats) {
    return PrintStats(o.results.empty() ? host::results::DefaultFile() : std::filesystem::path(o.results));
  }
#ifndef TAVELON_HAVE_WEB
  if (!o.make_deck.empty()) {
    return host::decks::MakeDeck(o.make_deck, o.deck_pictures, host::BundledDataDirectory(argv[0]), o.sheet, std::cout,
                                 std::cerr, host::os::StandardErrorIsTerminal());
  }
  if (o.decks) {
    return host::decks::PrintDecks(std::cout);
  }
#endif
  // A file named for the results that holds something else is never written to.
  if (std::string error; !o.results.empty() && !ResultsFileUsable(o.results, error)) {
    return Fail(error);
  }
  // Other games may share the game directory: their writers wait for each other.
  host::InstallFileLocks();
  // The journal: the window's own file, the page's storage, headless only the file --journal names. A window
  // that replays a script (a demo, a test) keeps none of its own either: the player's input waits for a
  // recording's script to end, which the window's input otherwise never does.
  const bool window = !o.headless;
  if (!o.journal.empty()) {
    host::journal::UseFile(o.journal);
  }
#if !defined(TAVELON_HAVE_WEB)
  else if (window && o.script.empty()) {
    host::journal::UseFile(host::journal::DefaultFile());
  }
#endif
  if (!host::journal::File().empty() && !host::journal::Claim()) {
    std::fprintf(stderr, "tavelon: another TAVELON keeps the journal %s: this run keeps none%s\n",
                 host::journal::File().string().c_str(), o.resume ? " and resumes nothing" : "");
    host::journal::UseFile({});
    o.resume = false;
  }
  std::optional<host::journal::Contents> replay;
  if (o.resume) {
    if (const std::string error = PrepareResume(o, replay); !error.empty()) {
      return Fail(error);
    }
  }
#if defined(TAVELON_HAVE_WEB)
  // The page reads a journal to resume from the file it wrote (--journal), and keeps its own in its storage.
  const bool journaled = host::web::JournalKept();
  if (journaled) {
    host::journal::UseStore(host::web::JournalStore());
  }
#else
  const bool journaled = !host::journal::File().empty();
#endif
  bool keep_left_over = false;
  if (journaled && !replay && window && !o.resume) {
    // A game left over stays resumable until this run starts one of its own.
    std::string why;
    if (const auto left = host::journal::Load(why); left && left->resumable && left->variant != 0) {
      std::fprintf(stderr,
                   "tavelon: the game you left (%s) can be resumed: tavelon --resume (until a game is started)\n",
                   host::journal::GameText(*left).c_str());
      keep_left_over = true;
    }
  }
  if (const std::string error = SetUpMachine(o, words[0].c_str()); !error.empty()) {
    return Fail(error);
  }
  if (journaled) {
    if (!replay) {
      host::journal::Begin(StartWords(o), !WillWrite(o), keep_left_over);
    }
    host::recorder::Journal();
  }
  if (std::string error; !o.record.empty() && !host::recorder::Open(o.record, error)) {
    return Fail(error);
  }
  if (const std::filesystem::path file = ResultsFile(o); !file.empty()) {
    StartResults(file);
  }
#if defined(TAVELON_HAVE_WEB)
  // The page's finished games are in the browser's storage; followed from before a replay, which rebuilds the game left.
  host::progress::Start(host::results::Parse(host::web::StoredResults()), {});
#endif
  host::progress::SetDeck(o.deck);
  SetUpPlayers(o);
  if (replay) {
    g_resumed = o;
    return Run(host::journal::Replay(std::move(*replay), {GoOn, SetAside}), program);
  }
  if (o.headless) {
    if (o.script.empty()) {
      return Run(host::headless::Start(host::recorder::Tee(host::headless::StandardInput()), std::cout), program);
    }
    std::ifstream script;
    if (!host::protocol::OpenScript(o.script, script)) {
      return Fail("tavelon: cannot read the script " + o.script);
    }
    return Run(host::headless::Start(host::recorder::Tee(script), std::cout), program);
  }
#if defined(TAVELON_HAVE_WEB)
  return Run(host::web::Start(o), program);
#elif defined(TAVELON_HAVE_SDL)
  return Run(host::sdl::Start(o), program);
#else
  return Fail("tavelon: this build has no window back end; run it with --headless");
#endif
}

}  // namespace host
