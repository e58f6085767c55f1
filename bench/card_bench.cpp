// What drawing and turning a card costs: file reads, pixel writes and picture copies counted at the library's calls, and emulated time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/card_rendering.h"
#include "game/dealing.h"
#include "library/library_files.h"
#include "platform/dos_files.h"
#include "platform/graphics_library.h"
#include "platform/machine/clock.h"
#include "platform/machine/drives.h"
#include "platform/system.h"
#include "support/game_screen.h"
#include "support/power_on.h"
#include "support/temp_dir.h"

// The program's calls into the emulated PC, counted on their way through: the
// link wraps these symbols (see CMakeLists.txt), so the program itself is the
// one the game runs.
namespace {

struct Counts {
  long reads = 0;
  long seeks = 0;
  long pixel_writes = 0;
  long pixel_reads = 0;
  long picture_puts = 0;
  long picture_gets = 0;
};
Counts g_counts;

}  // namespace

extern "C" {
void __real__ZN3bgi8putpixelEiii(int x, int y, int colour);
void __real__ZN3bgi16putdoubledpixelsEiiPKhi(int x, int y, const std::uint8_t* colours, int count);
int __real__ZN3bgi8getpixelEii(int x, int y);
void __real__ZN3bgi8putimageEiiRKSt6vectorIhSaIhEEi(int x, int y, const bgi::ImageBuffer& buffer, int op);
void __real__ZN3bgi8getimageEiiiiRSt6vectorIhSaIhEE(int x1, int y1, int x2, int y2, bgi::ImageBuffer& buffer);
int __real__ZN3dos4ReadEiPvjRj(dos::Handle handle, void* buffer, std::uint32_t count, std::uint32_t& got);
int __real__ZN3dos4SeekEij(dos::Handle handle, std::uint32_t position);

void __wrap__ZN3bgi8putpixelEiii(int x, int y, int colour) {
  ++g_counts.pixel_writes;
  __real__ZN3bgi8putpixelEiii(x, y, colour);
}
// Each doubled pixel stands for the four single-pixel writes it is made of.
void __wrap__ZN3bgi16putdoubledpixelsEiiPKhi(int x, int y, const std::uint8_t* colours, int count) {
  g_counts.pixel_writes += 4L * count;
  __real__ZN3bgi16putdoubledpixelsEiiPKhi(x, y, colours, count);
}
int __wrap__ZN3bgi8getpixelEii(int x, int y) {
  ++g_counts.pixel_reads;
  return __real__ZN3bgi8getpixelEii(x, y);
}
void __wrap__ZN3bgi8putimageEiiRKSt6vectorIhSaIhEEi(int x, int y, const bgi::ImageBuffer& buffer, int op) {
  ++g_counts.picture_puts;
  __real__ZN3bgi8putimageEiiRKSt6vectorIhSaIhEEi(x, y, buffer, op);
}
void __wrap__ZN3bgi8getimageEiiiiRSt6vectorIhSaIhEE(int x1, int y1, int x2, int y2, bgi::ImageBuffer& buffer) {
  ++g_counts.picture_gets;
  __real__ZN3bgi8getimageEiiiiRSt6vectorIhSaIhEE(x1, y1, x2, y2, buffer);
}
int __wrap__ZN3dos4ReadEiPvjRj(dos::Handle handle, void* buffer, std::uint32_t count, std::uint32_t& got) {
  ++g_counts.reads;
  return __real__ZN3dos4ReadEiPvjRj(handle, buffer, count, got);
}
int __wrap__ZN3dos4SeekEij(dos::Handle handle, std::uint32_t position) {
  ++g_counts.seeks;
  return __real__ZN3dos4SeekEij(handle, position);
}
}

namespace {

namespace fs = std::filesystem;

// A mounted game directory with a library of 28 records, the title board dealt,
// slot 28's card kept as the card back.
struct Machine {
  test_support::TempDir dir{"card_bench"};
  Machine() {
    std::vector<test_support::Record> records(28);
    for (std::size_t i = 0; i < 28 * 512; ++i) {
      records[i / 512][i % 512] = static_cast<std::uint8_t>(i * 13 / 7);
    }
    test_support::ResetToPowerOn();
    dos::Mount('C', dir.path.string());
    test_support::OpenGameScreen(dir.path, records);
    DealInOrder(28, 1);
    bgi::getimage(SlotX[28] - 1, SlotY[28] - 64, SlotX[28] + 66, SlotY[28] + 3, CardPicture[0]);
  }
  ~Machine() { dos::ResetDos(); }
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;
};

struct Goal {
  long reads, seeks, pixel_writes, picture_puts, picture_gets;
};

// Runs one operation per iteration and reports what each cost, failing when it is not the goal.
template <typename Operation>
void Measure(benchmark::State& state, const Goal& goal, Operation operation) {
  const Machine machine;
  g_counts = {};
  const platform::Micros start = platform::Now();
  int i = 0;
  for (auto _ : state) {
    operation(i % 28 + 1);
    ++i;
  }
  const double n = static_cast<double>(state.iterations());
  const Counts c = g_counts;
  state.counters["file_reads"] = static_cast<double>(c.reads) / n;
  state.counters["seeks"] = static_cast<double>(c.seeks) / n;
  state.counters["pixel_writes"] = static_cast<double>(c.pixel_writes) / n;
  state.counters["pixel_reads"] = static_cast<double>(c.pixel_reads) / n;
  state.counters["picture_copies"] = static_cast<double>(c.picture_puts + c.picture_gets) / n;
  state.counters["emulated_ms"] = static_cast<double>(platform::Now() - start) / 1000.0 / n;
  const long iterations = static_cast<long>(state.iterations());
  const bool met = c.reads == goal.reads * iterations && c.seeks == goal.seeks * iterations &&
                   c.pixel_writes == goal.pixel_writes * iterations && c.pixel_reads == 0 &&
                   c.picture_puts == goal.picture_puts * iterations && c.picture_gets == goal.picture_gets * iterations;
  if (!met) state.SkipWithError("the operation does not cost what it should");
}

// One seek, one 512-byte read and 4,096 single-pixel writes; no picture copy.
void BM_DrawCardFromLibrary(benchmark::State& state) {
  Measure(state, {1, 1, 4096, 0, 0},
          [](int slot) { DrawIconAtSlot(static_cast<std::int16_t>(slot), static_cast<std::int16_t>(slot)); });
}
BENCHMARK(BM_DrawCardFromLibrary);

// One picture copy each way of turning, never the library. (Turning up includes its 1/100 s pause.)
void BM_TurnCardFaceUp(benchmark::State& state) {
  Measure(state, {0, 0, 0, 1, 0}, [](int slot) { ShowFace(static_cast<std::int16_t>(slot)); });
}
BENCHMARK(BM_TurnCardFaceUp);

void BM_TurnCardFaceDown(benchmark::State& state) {
  Measure(state, {0, 0, 0, 1, 0}, [](int slot) { ShowBack(static_cast<std::int16_t>(slot)); });
}
BENCHMARK(BM_TurnCardFaceDown);

// The title board: 28 cards drawn from the library, each picture saved once.
void BM_DealTitleBoard(benchmark::State& state) {
  Measure(state, {28, 28, 28 * 4096, 0, 28}, [](int) { DealInOrder(28, 1); });
}
BENCHMARK(BM_DealTitleBoard);

}  // namespace
