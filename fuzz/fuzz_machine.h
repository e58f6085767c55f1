// A fresh emulated PC for each fuzz input: C: on a temporary directory of the process, a host that answers waits.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "game/board.h"
#include "library/library_files.h"
#include "platform/dos_files.h"
#include "platform/machine/clock.h"
#include "platform/machine/drives.h"
#include "platform/machine/host_interface.h"
#include "platform/machine/keyboard.h"
#include "tests/support/power_on.h"
#include "tests/support/temp_dir.h"
#include "toolkit/toolkit_startup.h"

namespace fuzz {

namespace fs = std::filesystem;

// No reader may keep the machine this long: a run past it is a hang.
inline constexpr platform::Micros kHangLimit = 600'000'000;  // 10 emulated minutes

// The directory mounted as C:, one per process, emptied for every input.
inline const fs::path& GameDirectory() {
  static const test_support::TempDir directory{"fuzz"};
  return directory.path;
}

inline void WriteGameFile(std::string_view name, std::string_view bytes) {
  std::ofstream out(GameDirectory() / std::string(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void EmptyGameDirectory() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(GameDirectory(), ec)) {
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(entry.path(), ec);
  }
}

// Waits for input get a key: a message screen or a picture ends with Enter.
inline void AnswerWaits(platform::SyncReason reason) {
  if (platform::Now() > kHangLimit) {
    std::fprintf(stderr, "fuzz: the program ran past %lld emulated seconds\n",
                 static_cast<long long>(kHangLimit / 1'000'000));
    std::abort();
  }
  if (reason == platform::SyncReason::kIdle && platform::keyboard::BufferedCount() == 0) {
    platform::keyboard::PressKey(platform::keyboard::MakeKey(0x1C, 13));
  }
  platform::SetSyncAt(platform::Now() + 1'000'000);
}
inline void NoSpeaker(bool, int) {}
// Console bells rung since the process started.
inline int g_bells = 0;
inline int Bells() { return g_bells; }
inline void CountBell() { ++g_bells; }
inline int Ended(int code) { return code; }
inline constexpr platform::HostInterface kFuzzHost{AnswerWaits, NoSpeaker, CountBell, Ended};

// Every platform device and program module back to its state at power-on,
// C: mounted on the empty game directory, the start directory its root,
// the toolkit started.
inline void FreshMachine() {
  test_support::ResetToPowerOn();
  LibraryFile = DataFile{};
  LibraryName = "TAVELON.LIB";
  LibraryOpen = false;
  ImageCount = 0;
  for (auto& picture : CardPicture) {
    picture.clear();
  }
  EmptyGameDirectory();
  dos::Mount('C', GameDirectory().string());
  dos::SetStartDirectory("C:\\");
  platform::InstallHost(&kFuzzHost);
  platform::SetSyncAt(platform::Now() + 1'000'000);
  // The toolkit's start-up, as the program runs it before anything else.
  StartToolkit();
}

// Runs program code; the exit status when it ended the program (a halt is a
// normal outcome for a bad file), -1 when it returned.
template <typename Code>
int StatusOf(Code code) {
  try {
    code();
  } catch (const platform::RunEnded& end) {
    return end.status;
  }
  return -1;
}

// A property of the code under test did not hold: a finding.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}
inline void Check(bool holds, const char* what) {
  if (!holds) {
    Fail(what);
  }
}

inline std::uint16_t Word(const std::uint8_t* data) { return static_cast<std::uint16_t>(data[0] | (data[1] << 8)); }

}  // namespace fuzz
