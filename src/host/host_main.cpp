// The host's main: the command line, the machine's set-up, the chosen back end, the program's run.
#include "host/host_main.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "host/common/command_line.h"
#include "host/common/file_locks.h"
#include "host/common/game_directory.h"
#include "host/common/game_progress.h"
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
  std::cout << host::ResultsTable(tally);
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

}  // namespace

namespace host {

int HostMain(int argc, char** argv, ProgramEntry program) {
  // First of all: from here a stop signal ends the run as the close button
  // does, whole (a command that is no run ends as the signal asks).
  host::InstallStopSignals();
#ifdef SIGXFSZ
  // A file-size limit then fails the write (the program sees a full disk)
  // instead of killing the process in the middle of a file.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  const std::vector<std::string> args(argv + 1, argv + argc);
  const host::ParseResult parsed = host::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    return Fail(parsed.error);
  }
  const host::Options& o = parsed.options;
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
  if (const std::string error = SetUpMachine(o, argv[0]); !error.empty()) {
    return Fail(error);
  }
  if (std::string error; !o.record.empty() && !host::recorder::Open(o.record, error)) {
    return Fail(error);
  }
  if (const std::filesystem::path file = ResultsFile(o); !file.empty()) {
    StartResults(file);
  }
  host::progress::SetDeck(o.deck);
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
