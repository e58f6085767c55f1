// The stop signals: an async-signal-safe flag, a wake-up pipe and a sync the machine makes at its next operation.
#include "host/common/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "platform/machine/clock.h"

namespace host {
namespace {

std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");
int g_wake[2] = {-1, -1};

// Only async-signal-safe work: a lock-free flag, one write to a pipe.
void OnStopSignal(int) {
  g_stop.store(true, std::memory_order_relaxed);
  if (g_wake[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(g_wake[1], &byte, 1);
  }
  platform::RequestHostSync();
}

}  // namespace

void InstallStopSignals() {
  if (g_wake[0] < 0 && pipe(g_wake) == 0) {
    for (const int fd : g_wake) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    sigaction(signal_number, &action, nullptr);
  }
}

bool StopRequested() { return g_stop.load(std::memory_order_relaxed); }

int StopWakeDescriptor() { return g_wake[0]; }

}  // namespace host
