// Timed pauses against the DOS clock, cut short by a waiting key, and speaker tones.
#include "toolkit/pauses.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/dos_services.h"
#include "toolkit/keys.h"
#include "toolkit/toolkit_startup.h"

namespace {

constexpr std::uint32_t kFirstStep = 10;
constexpr std::uint32_t kLargestStep = 16384;
constexpr std::int32_t kHundredthsPerHour = 360000;
// Tones are played in slices so that a key can cut them short.
constexpr std::int16_t kToneSlice = 100;

// Hundredths of a second within the current hour.
std::int32_t ClockValue() {
  const dos::TimeOfDay t = dos::CurrentTimeOfDay();
  return t.minute * 6000 + t.second * 100 + t.hundredths;
}

}  // namespace

std::int16_t LastPauseLength = 0;
std::uint16_t PauseStep = kFirstStep;

void ResetPauses() {
  LastPauseLength = 0;
  PauseStep = kFirstStep;
}

void Pause(std::int16_t length) {
  std::uint32_t step = kFirstStep;
  if (length >= 0 && length == LastPauseLength) {
    step = PauseStep;
  } else {
    LastPauseLength = length;
  }
  const std::int32_t start = ClockValue();
  int passes = 0;
  while (true) {
    crt::Delay(static_cast<int>(step));
    std::int32_t now = ClockValue();
    // The longer a wait lasts, the fewer clock readings it needs: the step
    // grows four-fold every third pass.
    if (++passes > 2) {
      if (step < kLargestStep) {
        step *= 2;
        step = step < kLargestStep ? std::min(step * 2, kLargestStep) : kLargestStep;
      }
      PauseStep = static_cast<std::uint16_t>(step);
      passes = 0;
    }
    while (now < start) {
      now += kHundredthsPerHour;
    }
    if (now > start + length || crt::KeyPressed()) {
      return;
    }
  }
}

void PlayTones(std::int16_t frequency, std::int16_t on_ms, std::int16_t off_ms, std::int16_t count) {
  for (int i = 0; i < count; ++i) {
    crt::Sound(frequency);
    std::int16_t remaining = on_ms;
    while (remaining > 0) {
      const std::int16_t slice = std::min(remaining, kToneSlice);
      crt::Delay(slice);
      remaining = static_cast<std::int16_t>(remaining - slice);
      if (ToneAborted()) {
        crt::NoSound();
        return;
      }
    }
    crt::NoSound();
    crt::Delay(off_ms);
    if (ToneAborted()) {
      return;
    }
  }
}

bool ToneAborted() {
  if (!crt::KeyPressed()) {
    return false;
  }
  const std::uint8_t key = GetKey();
  if (IsQuitKey(key)) {
    crt::NoSound();
    ExitWithCode(0);
  }
  return key == KeyEnter || key == KeyEscape;
}
