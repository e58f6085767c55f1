// Wall time of whole headless runs: a few hundred protocol commands, and the start-up alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

void RunScript(benchmark::State& state, const std::string& binary, const std::string& args, const std::string& script) {
  const test_support::TempDir scratch{"bench"};
  const fs::path in = scratch.path / "script.txt";
  std::ofstream(in) << script;
  const std::string command =
      binary + " --headless --dir " + scratch.path.string() + " " + args + " < " + in.string() + " > /dev/null 2>&1";
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::system(command.c_str()));
  }
}

// 400 commands against the keyboard test program: keys, waits, looks at the screen.
void BM_FourHundredCommands(benchmark::State& state) {
  std::string script;
  for (int i = 0; i < 100; ++i) {
    script += "key a\nidle\nscreen\ntime\n";
  }
  script += "key esc\nidle\n";
  RunScript(state, PROBE_BINARY, "KEYS", script);
}
BENCHMARK(BM_FourHundredCommands)->Unit(benchmark::kMillisecond);

void BM_GameStartUp(benchmark::State& state) { RunScript(state, TAVELON_BINARY, "", "idle\nscreen\n"); }
BENCHMARK(BM_GameStartUp)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
