// The operating-system layer on POSIX systems: flock, signals and a wake-up pipe, poll, the XDG base directories, dlopen.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/os/system.h"

namespace host::os {
namespace fs = std::filesystem;

int OpenForLock(const fs::path& path) {
  // Read and write where allowed: a file system that lends flock from
  // record locks wants a descriptor open for writing.
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  // Whatever made the first open fail, a read-only descriptor is tried next, and -1 comes back
  // only when both fail. Neither call creates the file.
  if (fd < 0) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  }
  return fd;
}

// O_NONBLOCK keeps the open of a named pipe without a writer from hanging; FactsOf can then tell
// that it is no regular file.
int OpenToRead(const fs::path& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY); }

// With O_APPEND each write goes to the end as it is at that moment, also after CutTo or another
// process moved it. Reading is allowed too, so ReadAt works on the same descriptor.
int OpenToAppend(const fs::path& path) {
  return ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
}

void CloseFile(int fd) { ::close(fd); }

LockTry TryLock(int fd) {
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      return LockTry::kHeld;
    }
    const int error = errno;
    if (error == EINTR) {
      continue;
    }
    // Here locking itself is unavailable, which waiting would not change; kBusy below means
    // another holder has the lock now.
    if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS) {
      return LockTry::kRefused;
    }
    return error == EWOULDBLOCK ? LockTry::kBusy : LockTry::kFailed;
  }
}

// Compares device and inode, since a file replaced by a rename leaves fd, and a lock on it, with
// the old file while the path names a new one.
Naming WhatPathNames(const fs::path& path, int fd) {
  struct stat held {
  }, named{};
  if (fstat(fd, &held) != 0 || stat(path.c_str(), &named) != 0) {
    return Naming::kNothing;
  }
  return named.st_dev == held.st_dev && named.st_ino == held.st_ino ? Naming::kSame : Naming::kAnother;
}

bool FactsOf(int fd, FileFacts& facts) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    return false;
  }
  facts.regular = S_ISREG(st.st_mode);
  facts.directory = S_ISDIR(st.st_mode);
  facts.size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

// May return fewer bytes than asked, 0 at the end of the file and -1 on an error. The descriptor's
// own position stays where it was.
long long ReadAt(int fd, char* bytes, std::size_t size, std::uint64_t offset) {
  ssize_t n = 0;
  do {
    n = ::pread(fd, bytes, size, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return n;
}

// A short write is returned as it is, so the caller has to compare the count with size. Only a
// call interrupted before it wrote anything is repeated.
long long Append(int fd, const char* bytes, std::size_t size) {
  ssize_t n = 0;
  do {
    n = ::write(fd, bytes, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

bool CutTo(int fd, std::uint64_t size) { return ::ftruncate(fd, static_cast<off_t>(size)) == 0; }

bool SyncToDisk(int fd) { return ::fsync(fd) == 0; }

bool KeepOwner(const fs::path& model, const fs::path& file) {
  struct stat was {
  }, now{};
  if (stat(model.c_str(), &was) != 0 || stat(file.c_str(), &now) != 0) {
    return false;
  }
  // An ordinary user may not be allowed to chown, so a file that already matches succeeds without
  // asking.
  if (was.st_uid == now.st_uid && was.st_gid == now.st_gid) {
    return true;
  }
  return chown(file.c_str(), was.st_uid, was.st_gid) == 0;
}

// Every name but "." and ".." names a file.
bool ReservedName(std::string_view) { return false; }

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local;
}

// The streams are bytes already, and the console's are the process's own.
void PrepareStandardStreams() {}

// ---- Stop requests -------------------------------------------------------------

namespace {

// Wake writes to [1], the waits poll [0]; both are -1 until the pipe exists. No code takes the
// byte out again, so after one Wake the pipe stays readable and later waits return at once.
int g_wake[2] = {-1, -1};
void (*g_on_stop)(int) = nullptr;

constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Runs inside the signal handler, so the installed function may do only async-signal-safe work.
void OnStopSignal(int signal_number) {
  if (g_on_stop != nullptr) {
    g_on_stop(signal_number);
  }
}

}  // namespace

void InstallStopHandlers(void (*on_stop)(int)) {
  // The function and the pipe are set before sigaction, so that the first signal finds both. A
  // second call replaces the function and keeps the pipe.
  g_on_stop = on_stop;
  if (g_wake[0] < 0 && pipe(g_wake) == 0) {
    for (const int fd : g_wake) {
      // A full pipe must fail the write, not block it inside a signal handler.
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

// Only async-signal-safe work: one write to a pipe.
void Wake() {
  if (g_wake[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(g_wake[1], &byte, 1);
  }
}

void WaitForWake(int ms) {
  if (g_wake[0] < 0) {
    if (ms > 0) {
      poll(nullptr, 0, ms);
    }
    return;
  }
  // A signal's own wake-up is in the pipe by the time poll is made again.
  pollfd wake{g_wake[0], POLLIN, 0};
  while (poll(&wake, 1, ms) < 0 && errno == EINTR) {
  }
}

// Restores the default action and raises the signal again, so that the parent process sees a death
// by that signal instead of an exit status.
void EndAsStopped(int number) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(number, &action, nullptr);
  raise(number);
}

// ---- The standard input --------------------------------------------------------

long long ReadStandardInput(char* bytes, std::size_t size, bool (*stopped)()) {
  while (!stopped()) {
    std::array<pollfd, 2> wait{{{STDIN_FILENO, POLLIN, 0}, {g_wake[0], POLLIN, 0}}};
    // Without a pipe only the first entry is polled.
    if (poll(wait.data(), wait[1].fd >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // Checked again after the wait: when input and a stop arrive together, the stop wins and the
    // input stays unread.
    if (stopped()) {
      break;
    }
    // Any event counts, not only POLLIN: a closed writer may report just a hang-up, and the read
    // then returns 0 for the end of input.
    if (wait[0].revents == 0) {
      continue;
    }
    const ssize_t n = read(STDIN_FILENO, bytes, size);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    }
    return n;
  }
  return 0;
}

// ---- Processes and places ------------------------------------------------------

long long ProcessId() { return getpid(); }

// Signal 0 only tests for existence, and a refusal (EPERM) still means a living process. The cast
// back rejects numbers too large for pid_t: with 32 bits 4294967301 would turn into 5. Zero and
// negative numbers would address process groups.
bool ProcessGone(long long id) {
  return id > 0 && static_cast<pid_t>(id) == id && kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH;
}

std::vector<std::string> CommandLine(int argc, char** argv) { return {argv, argv + argc}; }

fs::path ExecutablePath(const fs::path& as_started) {
  if (as_started.has_parent_path()) {
    return as_started;
  }
  // A bare name (started through PATH) says nothing: Linux names the running executable in /proc.
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec || self.empty() ? as_started : self;
}

namespace {

// An XDG base directory: the variable when it holds an absolute path (a
// relative one is invalid and ignored), else HOME's default; empty without either.
fs::path BaseDirectory(const char* variable, const fs::path& under_home) {
  if (const char* xdg = std::getenv(variable); xdg != nullptr && fs::path(xdg).is_absolute()) {
    return xdg;
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return fs::path(home) / under_home;
  }
  return {};
}

}  // namespace

fs::path PlayerDataBase() { return BaseDirectory("XDG_DATA_HOME", fs::path(".local") / "share"); }

fs::path PlayerConfigBase() { return BaseDirectory("XDG_CONFIG_HOME", ".config"); }

fs::path PlayerStateBase() { return BaseDirectory("XDG_STATE_HOME", fs::path(".local") / "state"); }

// Returns only when no exec succeeded. The argv pointers lead into words, which must stay
// unchanged until then, and the streams are flushed because exec discards their buffers.
void StartAgain(const std::vector<std::string>& arguments) {
  std::vector<std::string> words = arguments;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  std::fflush(stderr);
  const fs::path self = ExecutablePath(fs::path());
  if (!self.empty()) ::execv(self.c_str(), argv.data());
  if (!words.empty()) ::execvp(argv[0], argv.data());
}

const char* const kNoPlayerDirectory = "neither an absolute XDG_DATA_HOME nor HOME is set";

// Returns a duplicate of the old stderr for RestoreStandardError, or -1 when nothing was
// redirected. Flushing first sends earlier text to its real destination.
int SilenceStandardError() {
  std::fflush(stderr);
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere < 0) {
    return -1;
  }
  int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved >= 0 && dup2(nowhere, STDERR_FILENO) < 0) {
    ::close(saved);
    saved = -1;
  }
  ::close(nowhere);
  return saved;
}

void RestoreStandardError(int token) {
  if (token >= 0) {
    // Text still buffered from the silenced time goes to /dev/null before the old stream returns.
    std::fflush(stderr);
    dup2(token, STDERR_FILENO);
    ::close(token);
  }
}

// ---- Shared libraries ----------------------------------------------------------

void* OpenLibrary(const char* name, bool loaded_only) {
  // With loaded_only the result is null unless the library is already in the process; a handle
  // obtained that way also counts as a reference for CloseLibrary to release.
  return dlopen(name, RTLD_LAZY | (loaded_only ? RTLD_NOLOAD : 0));
}

void* LibraryFunction(void* library, const char* name) { return dlsym(library, name); }

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }

void CloseLibrary(void* library) {
  if (library != nullptr) {
    dlclose(library);
  }
}

}  // namespace host::os
