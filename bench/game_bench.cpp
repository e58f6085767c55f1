// The game's pace in emulated time on the default machine: the menu ring's cards per second and the length of a 28-card deal.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/card_rendering.h"
#include "game/dealing.h"
#include "game/menu.h"
#include "platform/machine/clock.h"
#include "platform/machine/drives.h"
#include "platform/machine/host_interface.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/power_on.h"
#include "shell/main_menu.h"
#include "support/game_screen.h"
#include "support/power_on.h"
#include "support/temp_dir.h"

// Every card the menu or the deal draws passes here (the link wraps DrawIcon
// for callers in other files; see CMakeLists.txt), with the emulated moment it starts.
namespace {
std::vector<platform::Micros> g_drawn;
}  // namespace

extern "C" {
void __real__Z8DrawIcons(std::int16_t n);
void __wrap__Z8DrawIcons(std::int16_t n) {
  g_drawn.push_back(platform::Now());
  __real__Z8DrawIcons(n);
}
}

namespace {

// A host that leaves the menu with Ctrl-X once emulated time reaches g_leave_at.
platform::Micros g_leave_at = 0;
void BenchSync(platform::SyncReason) {
  if (platform::Now() >= g_leave_at && platform::keyboard::BufferedCount() == 0) {
    platform::keyboard::PressKey(platform::keyboard::MakeKey(0x2D, 24));
  }
}
void NoSpeaker(bool, int) {}
void NoBell() {}
int Ended(int code) { return code; }
constexpr platform::HostInterface kBenchHost{BenchSync, NoSpeaker, NoBell, Ended};

// A game directory with 40 records and the game screen open, as the menu finds it.
struct Screen {
  test_support::TempDir dir{"game_bench"};
  Screen() {
    std::mt19937 random(5);
    std::vector<test_support::Record> records(40);
    for (auto& r : records) {
      for (auto& byte : r) byte = static_cast<std::uint8_t>(random());
    }
    test_support::ResetToPowerOn();
    dos::Mount('C', dir.path.string());
    test_support::OpenGameScreen(dir.path, records);
    platform::InstallHost(&kBenchHost);
  }
  ~Screen() {
    platform::SetSyncAt(INT64_MAX);
    dos::ResetDos();
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
};

double Seconds(platform::Micros us) { return static_cast<double>(us) / 1e6; }

// The main menu left waiting for a minute of emulated time: how many ring cards it turns a second.
void BM_MenuRingCardsPerSecond(benchmark::State& state) {
  const Screen screen;
  InitBoard(28);
  DrawCardBorder();
  const auto texts = MenuTexts(0);
  for (std::size_t i = 0; i < texts.size(); ++i) MenuLine[i + 1] = texts[i];
  double rate = 0;
  for (auto _ : state) {
    g_drawn.clear();
    g_leave_at = platform::Now() + 60'000'000;
    platform::SetSyncAt(g_leave_at);
    RunMenu(MenuHotKeys(0), 4);
    if (g_drawn.size() < 2) {
      state.SkipWithError("the ring did not turn");
      return;
    }
    rate = static_cast<double>(g_drawn.size() - 1) / Seconds(g_drawn.back() - g_drawn.front());
  }
  state.counters["cards_per_s"] = rate;
  state.SetLabel("target 2 to 5 cards a second");
}
BENCHMARK(BM_MenuRingCardsPerSecond)->Iterations(1)->Unit(benchmark::kMillisecond);

// A game of 14 pairs dealt on the 28-card layout: from its first card to its
// last picture saved, and the time from one card to the next.
void BM_Deal28Cards(benchmark::State& state) {
  const Screen screen;
  double length = 0;
  double shortest = 0;
  double longest = 0;
  for (auto _ : state) {
    InitBoard(28);
    ClearInner(1, 1);
    g_drawn.clear();
    const platform::Micros start = platform::Now();
    DealShuffled(14, 2);
    const platform::Micros end = platform::Now();
    if (g_drawn.size() != 28) {
      state.SkipWithError("the deal did not draw 28 cards");
      return;
    }
    length = Seconds(end - start);
    shortest = longest = Seconds(g_drawn[1] - g_drawn[0]);
    for (std::size_t i = 2; i < g_drawn.size(); ++i) {
      const double gap = Seconds(g_drawn[i] - g_drawn[i - 1]);
      shortest = std::min(shortest, gap);
      longest = std::max(longest, gap);
    }
  }
  state.counters["deal_s"] = length;
  state.counters["card_gap_min_ms"] = shortest * 1000;
  state.counters["card_gap_max_ms"] = longest * 1000;
  state.SetLabel("target 0.5 to 1.5 s, a card every 20 to 40 ms");
}
BENCHMARK(BM_Deal28Cards)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
