// The stop requests: an async-signal-safe flag, a wake-up of the waits and a sync the machine makes at its next operation.
#include "host/common/stop_signals.h"

#include <atomic>

#include "host/os/system.h"
#include "platform/machine/clock.h"

namespace host {
namespace {

std::atomic<bool> g_stop{false};
std::atomic<int> g_signal{0};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");
static_assert(std::atomic<int>::is_always_lock_free, "the signal is noted from a signal handler");

// Only async-signal-safe work: lock-free atomics, the system's wake-up.
void OnStopRequest(int number) {
  g_signal.store(number, std::memory_order_relaxed);
  g_stop.store(true, std::memory_order_relaxed);
  os::Wake();
  platform::RequestHostSync();
}

}  // namespace

void InstallStopSignals() { os::InstallStopHandlers(OnStopRequest); }

bool StopRequested() { return g_stop.load(std::memory_order_relaxed); }

bool WaitForStop(int ms) {
  if (!StopRequested()) {
    os::WaitForWake(ms);
  }
  return StopRequested();
}

void EndIfStopped() {
  const int number = g_signal.load(std::memory_order_relaxed);
  if (StopRequested() && number != 0) {
    os::EndAsStopped(number);
  }
}

}  // namespace host
