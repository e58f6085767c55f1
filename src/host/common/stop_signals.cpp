// The stop signals: an async-signal-safe flag, a wake-up pipe and a sync the machine makes at its next operation.
#include "host/common/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/machine/clock.h"

namespace host {
namespace {

std::atomic<bool> g_stop{false};
std::atomic<int> g_signal{0};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");
static_assert(std::atomic<int>::is_always_lock_free, "the signal is noted from a signal handler");
int g_wake[2] = {-1, -1};

constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Only async-signal-safe work: lock-free atomics, one write to a pipe.
void OnStopSignal(int signal_number) {
  g_signal.store(signal_number, std::memory_order_relaxed);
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
  sigset_t stops;
  sigemptyset(&stops);
  for (const int signal_number : kStopSignals) {
    sigaction(signal_number, &action, nullptr);
    sigaddset(&stops, signal_number);
  }
  // A launcher that blocked them would make the run impossible to stop.
  sigprocmask(SIG_UNBLOCK, &stops, nullptr);
}

bool StopRequested() { return g_stop.load(std::memory_order_relaxed); }

int StopWakeDescriptor() { return g_wake[0]; }

bool WaitForStop(int ms) {
  if (StopRequested() || g_wake[0] < 0) {
    if (!StopRequested() && ms > 0) {
      poll(nullptr, 0, ms);
    }
    return StopRequested();
  }
  pollfd wake{g_wake[0], POLLIN, 0};
  while (poll(&wake, 1, ms) < 0 && errno == EINTR && !StopRequested()) {
  }
  return StopRequested();
}

void EndIfStopped() {
  const int signal_number = g_signal.load(std::memory_order_relaxed);
  if (!StopRequested() || signal_number == 0) {
    return;
  }
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  raise(signal_number);
}

}  // namespace host
