// A fresh emulated PC for the program-layer tests: C: on a temporary directory and a host that plays scheduled input.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "mouse/mouse.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/machine/clock.h"
#include "platform/machine/drives.h"
#include "platform/machine/host_interface.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/power_on.h"
#include "platform/machine/speaker.h"
#include "platform/machine/video_state.h"
#include "platform/system.h"
#include "support/named_cases.h"
#include "support/power_on.h"
#include "support/temp_dir.h"
#include "toolkit/keys.h"
#include "toolkit/message_screen.h"
#include "toolkit/pauses.h"
#include "toolkit/screen_colors.h"
#include "toolkit/toolkit_startup.h"

namespace program_test {

using platform::Micros;

struct SpeakerEvent {
  bool on;
  int hz;
  Micros at;
};

// The program waited far longer than any test means it to: a missing key or click.
struct WaitedTooLong {};

inline constexpr Micros kMs = 1000;

// Keys as the BIOS stores them: scan code and ASCII.
namespace key {
inline constexpr platform::keyboard::KeyWord kEnter = platform::keyboard::MakeKey(0x1C, 13);
inline constexpr platform::keyboard::KeyWord kEscape = platform::keyboard::MakeKey(0x01, 27);
inline constexpr platform::keyboard::KeyWord kCtrlX = platform::keyboard::MakeKey(0x2D, 24);
inline constexpr platform::keyboard::KeyWord kCtrlQ = platform::keyboard::MakeKey(0x10, 17);
inline constexpr platform::keyboard::KeyWord kAltQ = platform::keyboard::MakeKey(0x10, 0);
inline constexpr platform::keyboard::KeyWord kLetterA = platform::keyboard::MakeKey(0x1E, 'a');
inline constexpr platform::keyboard::KeyWord kLetterS = platform::keyboard::MakeKey(0x1F, 's');
inline constexpr platform::keyboard::KeyWord kUp = platform::keyboard::MakeKey(72, 0);
inline constexpr platform::keyboard::KeyWord kF1 = platform::keyboard::MakeKey(59, 0);
inline constexpr platform::keyboard::KeyWord kInsert = platform::keyboard::MakeKey(82, 0);

// The keys that end the program wherever it waits for a key.
using test_support::PrintTo;
struct QuitKey {
  const char* name;
  platform::keyboard::KeyWord word;
};
inline constexpr QuitKey kQuitKeys[] = {{"CtrlX", kCtrlX}, {"CtrlQ", kCtrlQ}, {"AltQ", kAltQ}};
}  // namespace key

class Machine;
inline Machine* g_machine = nullptr;

class Machine : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::ResetToPowerOn();
    dos::Mount('C', dir.string());
    dos::SetStartDirectory("C:\\");
    g_machine = this;
    platform::InstallHost(&kHost);
    platform::SetSyncAt(platform::Now() + kLimit);
  }

  void TearDown() override {
    platform::InstallHost(nullptr);
    g_machine = nullptr;
    dos::ResetDos();
  }

  // Runs action once emulated time reaches at.
  void At(Micros at, std::function<void()> action) {
    events.push_back({at, std::move(action)});
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
    ScheduleSync();
  }
  // Runs action the next time the program waits for input with none there.
  void OnIdle(std::function<void()> action) { on_idle = std::move(action); }

  static void Press(platform::keyboard::KeyWord word) { platform::keyboard::PressKey(word); }

  // Runs the program code; the exit status when it halted, -1 when it returned.
  static int StatusOf(const std::function<void()>& code) {
    try {
      code();
    } catch (const platform::RunEnded& end) {
      return end.status;
    }
    return -1;
  }

  std::filesystem::path WriteFile(const std::string& name, const std::string& bytes) const {
    const auto path = dir / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::string ReadFile(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The text cell at 1-based column and row: character and attribute.
  static std::uint8_t CellChar(int col, int row) { return platform::Video().b800[CellOffset(col, row)]; }
  static std::uint8_t CellAttr(int col, int row) { return platform::Video().b800[CellOffset(col, row) + 1]; }
  static std::string RowText(int row) {
    std::string text;
    for (int col = 1; col <= platform::kTextColumns; ++col) text.push_back(static_cast<char>(CellChar(col, row)));
    return text;
  }

  test_support::TempDir temp_{"unit"};
  const std::filesystem::path dir = temp_.path;  // mounted as C:
  std::vector<SpeakerEvent> speaker;
  int idle_count = 0;
  int bells = 0;  // console bells rung

 private:
  struct Event {
    Micros at;
    std::function<void()> action;
  };
  static constexpr Micros kLimit = 1'000'000 * kMs;

  static std::size_t CellOffset(int col, int row) {
    return static_cast<std::size_t>(((row - 1) * platform::kTextColumns + (col - 1)) * 2);
  }

  void ScheduleSync() {
    Micros next = start_time + kLimit;
    if (!events.empty()) next = std::min(next, events.front().at);
    platform::SetSyncAt(next);
  }

  static void Sync(platform::SyncReason reason) {
    Machine& m = *g_machine;
    if (reason == platform::SyncReason::kIdle) {
      ++m.idle_count;
      if (m.on_idle) {
        std::exchange(m.on_idle, nullptr)();
      }
    }
    while (!m.events.empty() && m.events.front().at <= platform::Now()) {
      auto action = std::move(m.events.front().action);
      m.events.erase(m.events.begin());
      action();
    }
    if (platform::Now() >= m.start_time + kLimit) {
      throw WaitedTooLong{};
    }
    m.ScheduleSync();
  }
  static void Speaker(bool on, int hz) { g_machine->speaker.push_back({on, hz, platform::Now()}); }
  static void Bell() { ++g_machine->bells; }
  static int Ended(int code) { return code; }

  static constexpr platform::HostInterface kHost{Sync, Speaker, Bell, Ended};

  std::vector<Event> events;
  std::function<void()> on_idle;
  Micros start_time = 0;
};

}  // namespace program_test
