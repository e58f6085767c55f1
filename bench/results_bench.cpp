// --stats on a large results file: its wall time and the peak memory of the process, which should not grow with the games.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A results file of lines games, every variant, won and abandoned, as the game writes them.
void WriteResults(const fs::path& file, long long lines) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) return;
  for (long long i = 0; i < lines; ++i) {
    const int variant = static_cast<int>(i % 9);
    std::fprintf(out, "2026-12-25T01:35:04\t%d.%d\tFR\t%s\t%lld\t%d\t%lld\n", variant / 3 + 1, variant % 3 + 1,
                 i % 3 == 0 ? "abandoned" : "won", 8 + i % 40, 3, 20 + i % 600);
  }
  std::fclose(out);
}

// The peak resident memory of one --stats run, in kilobytes.
long StatsPeakKb(const fs::path& file) {
  std::vector<std::string> argv = {TAVELON_BINARY, "--stats", "--results", file.string()};
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int started = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

void BM_StatsOfALargeFile(benchmark::State& state) {
  const test_support::TempDir scratch{"bench"};
  const fs::path file = scratch.path / "results.tsv";
  WriteResults(file, state.range(0));
  long peak_kb = 0;
  for (auto _ : state) {
    peak_kb = StatsPeakKb(file);
    if (peak_kb < 0) state.SkipWithError("--stats failed");
  }
  state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1024.0;
  state.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_StatsOfALargeFile)
    ->Arg(1000)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
