// What the back end sets of the program's run: parameters, break, close, random seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sys {

// The command line the program sees (ParamStr 1..).
void SetParameters(std::vector<std::string> parameters);

// Delivers pending asynchronous events at a platform call: Ctrl-Break to
// the 1Bh handler, the window's close button as a halt.
void DeliverInterrupts();
void RaiseBreak();
void RequestClose();
bool Closing();  // the window was closed: waits end at once

// The random generator's seed (RandSeed), set for repeatable runs.
void SetRandSeed(std::uint32_t seed);
std::uint32_t RandSeed();

}  // namespace sys
