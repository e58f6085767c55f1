// Steady pitches in a stream of samples, found from the spacing of its sign changes, for the sound tests.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace test_support {

// A stretch of samples [first, last) that sounds at one pitch.
struct PitchRun {
  double hz = 0;
  std::size_t first = 0, last = 0;
};

// Runs of at least min_half_periods half periods of one length; a run ends
// at silence, and where the last 8 half periods drift from the run's mean
// by more than 0.3 samples (896 Hz and 880 Hz are 26.8 and 27.3 samples).
inline std::vector<PitchRun> SteadyPitches(const std::vector<float>& s, int rate, int min_half_periods = 16) {
  std::vector<std::size_t> changes;
  int sign = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const int now = s[i] > 0 ? 1 : s[i] < 0 ? -1 : 0;
    if (now != 0) {
      if (sign != 0 && now != sign) changes.push_back(i);
      sign = now;
    }
  }
  std::vector<PitchRun> runs;
  std::size_t start = 0;                     // index into changes of the run's first change
  const auto close = [&](std::size_t end) {  // the run covers changes[start..end]
    if (end > start && static_cast<int>(end - start) >= min_half_periods) {
      const double span = static_cast<double>(changes[end] - changes[start]);
      runs.push_back({static_cast<double>(end - start) * rate / 2.0 / span, changes[start], changes[end]});
    }
  };
  for (std::size_t i = 1; i < changes.size(); ++i) {
    const double half = static_cast<double>(changes[i] - changes[i - 1]);
    const std::size_t count = i - 1 - start;  // half periods in the run before this one
    bool ends = false;
    if (count > 0) {
      const double mean = static_cast<double>(changes[i - 1] - changes[start]) / static_cast<double>(count);
      ends = std::fabs(half - mean) > std::max(2.0, 0.1 * mean);  // silence, or another pitch at once
      if (!ends && count >= 16 && i >= start + 8) {
        const double recent = static_cast<double>(changes[i] - changes[i - 8]) / 8.0;
        ends = std::fabs(recent - mean) > 0.3;
        if (ends) {
          // The new pitch began about 8 half periods ago.
          close(i - 8);
          start = i - 8;
          continue;
        }
      }
    }
    if (ends) {
      close(i - 1);
      start = i - 1;
    }
  }
  if (!changes.empty()) close(changes.size() - 1);
  return runs;
}

}  // namespace test_support
