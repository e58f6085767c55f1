// The speaker's sound stream: a locked mailbox between the threads, a sample clock kept in step with the wall clock, the synthesiser.
#include "host/common/sound_stream.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace host {

// Carries speaker changes from the program's thread to the device's and renders them as samples.
// PostSound appends under the mutex; FillSound drains the mailbox under it, then synthesises after
// releasing it, so a post never waits for rendering. NoteGiven, HeardBy and RestFrom work on a
// separate record that gives the time from which the device may rest.
void NoteGiven(SoundGiven& given, const SpeakerEvent& event) {
  given.on = !event.bell && StartsSound(event);
  // The maximum keeps a beep's full length even when a later change cuts it: a beep at 1000000
  // still gives 1500000 after a stop at 1200000.
  given.until_us = std::max(given.until_us, event.at_us + (event.bell ? kBellUs : 0));
}

std::int64_t HeardBy(const SoundGiven& given) { return given.until_us + kRampUs + kSoundLatencyUs; }

std::int64_t RestFrom(const SoundGiven& given) {
  if (given.on) {
    return std::numeric_limits<std::int64_t>::max();
  }
  return HeardBy(given) + kSoundRestUs;
}

void PostSound(SoundStream& s, const SpeakerEvent& event) {
  const std::lock_guard<std::mutex> lock(s.mutex);
  s.mailbox.push_back(event);
}

void FillSound(SoundStream& s, float* out, int count, std::int64_t now_us) {
  {
    const std::lock_guard<std::mutex> lock(s.mutex);
    for (const SpeakerEvent& e : s.mailbox) {
      QueueSpeakerEvent(s.synth, e);
    }
    s.mailbox.clear();
  }
  const double us_per_sample = 1e6 / s.synth.rate;
  const auto now = static_cast<double>(now_us);
  const double expected = s.clock_base_us + static_cast<double>(s.samples_done) * us_per_sample;
  if (!s.clock_set || std::fabs(now - expected) > kSoundResyncUs) {
    // Rebased so that the next sample falls exactly at now; samples_done keeps counting.
    s.clock_base_us = now - static_cast<double>(s.samples_done) * us_per_sample;
    s.clock_set = true;
  } else {
    // An error of 3200 us moves the base by 100 us per call.
    s.clock_base_us += (now - expected) / 32.0;  // follow the wall clock slowly: no jumps in the sound
  }
  const auto first_us = static_cast<long long>(s.clock_base_us + static_cast<double>(s.samples_done) * us_per_sample -
                                               static_cast<double>(kSoundLatencyUs));
  RenderSpeaker(s.synth, out, count, first_us);
  s.samples_done += count;
  s.rendered_until_us.store(first_us + static_cast<long long>(count * us_per_sample));
}

}  // namespace host
