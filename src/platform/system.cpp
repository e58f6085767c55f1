// Parameters, halt with the chain of exit procedures, interrupt 1Bh, asynchronous events, random numbers.
#include "platform/system.h"

#include <array>

#include "platform/dos_services.h"
#include "platform/machine/clock.h"
#include "platform/machine/host_interface.h"
#include "platform/machine/power_on.h"
#include "platform/machine/run_control.h"

namespace sys {
namespace {

// Keeps the run's system state in file-level variables and ends the run by throwing. Halt and
// RunError record the code and enter RunExitChain, which throws platform::RunEnded once no exit
// procedure is left. RaiseBreak and RequestClose only set flags; DeliverInterrupts acts on them
// when it is called, the close before the break.
std::vector<std::string> g_parameters;
ExitProc g_exit_proc = nullptr;
int g_exit_code = 0;
bool g_error_pending = false;
bool g_halting = false;
InterruptHandler g_break_vector = nullptr;  // the BIOS default: return at once
bool g_break_pending = false;
bool g_close_pending = false;
bool g_closing = false;
std::uint32_t g_seed = 0;

[[noreturn]] void RunExitChain() {
  g_halting = true;
  while (g_exit_proc != nullptr) {
    const ExitProc procedure = g_exit_proc;
    // Cleared before the call, so the loop ends unless the procedure installs another head. A
    // procedure that halts starts a nested chain from the head of that moment and does not come
    // back here.
    g_exit_proc = nullptr;
    procedure();
  }
  const int status = platform::Host().program_ended(g_exit_code);
  throw platform::RunEnded{status};
}

}  // namespace

void SetParameters(std::vector<std::string> parameters) { g_parameters = std::move(parameters); }

int ParamCount() { return static_cast<int>(g_parameters.size()); }

std::string ParamStr(int index) {
  if (index < 1 || index > ParamCount()) {
    return {};
  }
  return g_parameters[static_cast<std::size_t>(index - 1)];
}

ExitProc GetExitProc() { return g_exit_proc; }

void SetExitProc(ExitProc procedure) { g_exit_proc = procedure; }

void Halt(int code) {
  g_exit_code = code;
  // A plain halt inside an exit procedure thus also withdraws the pending state of an earlier
  // run-time error.
  g_error_pending = false;
  RunExitChain();
}

void RunError(int code) {
  g_exit_code = code;
  g_error_pending = true;
  RunExitChain();
}

int ExitCode() { return g_exit_code; }

bool ErrorPending() { return g_error_pending; }

InterruptHandler GetIntVec(int number) { return number == 0x1B ? g_break_vector : nullptr; }

void SetIntVec(int number, InterruptHandler handler) {
  if (number == 0x1B) {
    g_break_vector = handler;
  }
}

void DeliverInterrupts() {
  if (g_close_pending) {
    // Cleared first because Halt does not return. If the program is already halting, only
    // Closing() changes and the exit chain is not started again.
    g_close_pending = false;
    g_closing = true;
    if (!g_halting) {
      Halt(0);
    }
  }
  if (g_break_pending) {
    // Cleared before the handler runs, so a break raised meanwhile waits for the next delivery.
    // Without a handler the press is dropped.
    g_break_pending = false;
    if (g_break_vector != nullptr) {
      // Once per press; the handler may halt and never come back.
      g_break_vector();
    }
  }
}

void RaiseBreak() {
  g_break_pending = true;
  platform::NoteInterruptPending();
}

void RequestClose() {
  g_close_pending = true;
  platform::NoteInterruptPending();
}

bool Closing() { return g_closing; }

void Randomize() {
  const dos::TimeOfDay t = dos::CurrentTimeOfDay();
  // One byte for each part: 12:34:56.78 gives 0x0C22384E.
  g_seed = static_cast<std::uint32_t>(t.hundredths) | (static_cast<std::uint32_t>(t.second) << 8) |
           (static_cast<std::uint32_t>(t.minute) << 16) | (static_cast<std::uint32_t>(t.hour) << 24);
}

int Random(int range) {
  // Wraps modulo 2^32 and advances even when the range is zero or negative.
  g_seed = g_seed * 134775813u + 1u;
  if (range <= 0) {
    return 0;
  }
  // Takes the seed as a fraction of 2^32, so the result stays below range: seed 0x80000000 with
  // range 10 gives 5. The product needs 64 bits.
  return static_cast<int>((static_cast<std::uint64_t>(g_seed) * static_cast<std::uint64_t>(range)) >> 32);
}

void SetRandSeed(std::uint32_t seed) { g_seed = seed; }

std::uint32_t RandSeed() { return g_seed; }

void ResetSystem() {
  g_parameters.clear();
  g_exit_proc = nullptr;
  g_exit_code = 0;
  g_error_pending = false;
  g_halting = false;
  g_break_vector = nullptr;
  g_break_pending = false;
  g_close_pending = false;
  g_closing = false;
  g_seed = 0;
}

}  // namespace sys
