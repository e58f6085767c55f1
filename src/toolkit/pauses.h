// Timed pauses against the DOS clock, cut short by a waiting key, and speaker tones.
#pragma once

#include <cstdint>

// The length given to the previous Pause.
extern std::int16_t LastPauseLength;
// Milliseconds: the delay step last grown by any Pause; never above 16384.
extern std::uint16_t PauseStep;
// LastPauseLength and PauseStep as at the program's start.
void ResetPauses();

// Waits until the DOS clock has moved more than length hundredths past its
// reading at the start, or a key is waiting (the key is not read).
void Pause(std::int16_t length);
// count times: the tone for on_ms, then silence for off_ms. Enter or Escape
// ends the sequence, other keys are dropped, a quit key ends the program.
void PlayTones(std::int16_t frequency, std::int16_t on_ms, std::int16_t off_ms, std::int16_t count);
// The key test between the slices of a tone.
bool ToneAborted();
