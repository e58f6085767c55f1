// The run's inputs written as automation commands with the emulated waits between them, so that replaying the file gives the same run.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "platform/machine/clock.h"

namespace host::recorder {

// Starts a recording into path; false with error set when it cannot be written.
bool Open(const std::string& path, std::string& error);
// The run's inputs go to its journal too (host/common/journal.h), with its
// check values at the moments a replay reaches as well.
void Journal();
bool Active();
// A comment line for whoever replays the recording (how to run it).
void Comment(const std::string& text);
// A write to the recording failed (it was said on stderr then): the run's status is to be non-zero.
bool Failed();

// Commands that a back end takes from a stream (the automation protocol's
// input, a script): the returned stream gives in's lines unchanged and writes
// those that run the program or give it input to the recording, each with
// the emulated time at which it was read; a line the protocol refuses for its
// length is not recorded (nor kept whole). Without a recording, in itself.
std::istream& Tee(std::istream& in);

// Inputs a window delivers. They reach the machine only at moments a replay
// reproduces exactly: the first sync point at or after a whole number of
// milliseconds since the last delivery (a replay's `wait` ends there too).
// NextDelivery gives that moment for inputs that are waiting now; the back
// end delivers them at its first sync at or after it, between BeginDelivery
// and the input calls below.
platform::Micros NextDelivery(platform::Micros now);
void BeginDelivery(platform::Micros due, platform::Micros now);
// After the inputs of a delivery (there may be none): the journal's check
// when one is wanted, and its flush.
void EndDelivery();
// At a back end's sync point: whether a delivery is wanted for the journal's
// sake (a check), with no input waiting.
bool CheckDue(platform::Micros now);
void Key(std::uint16_t word, bool toggles_insert);
void Mouse(int x, int y);
void Buttons(int mask);
void Break();
void Close();
// A gamepad's change, as the pad command's arguments ("a down", "stick 40 -100").
void Pad(const std::string& change);

// A script's commands are over at emulated time now: the window's own inputs follow from here.
void ScriptEnded(platform::Micros now);

// A journal's replay is over at emulated time now: the inputs that follow are timed from here.
void Resumed(platform::Micros now);

// The program has ended at emulated time now: a last wait that runs a replay to its end.
void ProgramEnded(platform::Micros now);

// The key command of the automation protocol that gives this BIOS word (and the
// Insert toggle), or the keyword command's hexadecimal word when none does.
std::string KeyCommand(std::uint16_t word, bool toggles_insert);

}  // namespace host::recorder
