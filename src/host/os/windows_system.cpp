// The operating-system layer on Windows: named mutexes as advisory locks, console control events, a reader thread for the standard input, the roaming application data folder.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/os/reserved_names.h"
#include "host/os/system.h"

namespace host::os {
namespace fs = std::filesystem;

namespace {

// errno for the last Windows error, as the POSIX calls would set it.
void SetErrnoFromLastError() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: errno = ENOENT; break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: errno = EACCES; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    default: errno = EIO;
  }
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// A directory opens too (for its lock); every other process may read, write,
// rename and delete meanwhile, as on POSIX.
int OpenHandle(const fs::path& path, DWORD access, DWORD disposition) {
  const HANDLE handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    SetErrnoFromLastError();
    return -1;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    errno = EMFILE;
  }
  return fd;
}

struct Identity {
  DWORD volume = 0, high = 0, low = 0;
  bool operator==(const Identity&) const = default;
};

bool IdentityOf(HANDLE handle, Identity& id) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) {
    return false;
  }
  id = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return true;
}

// The locks this process holds, by descriptor: Windows' own file locks are
// mandatory (they would keep readers out) and none exist for directories, so
// a lock is a mutex named after the file's identity, which the system lets
// go should the process end.
std::mutex g_locks_mutex;
std::map<int, HANDLE>& HeldLocks() {
  static std::map<int, HANDLE> held;
  return held;
}

}  // namespace

int OpenForLock(const fs::path& path) {
  const int fd = OpenHandle(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  return fd >= 0 ? fd : OpenHandle(path, GENERIC_READ, OPEN_EXISTING);
}

int OpenToRead(const fs::path& path) { return OpenHandle(path, GENERIC_READ, OPEN_EXISTING); }

int OpenToAppend(const fs::path& path) { return OpenHandle(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS); }

void CloseFile(int fd) {
  {
    const std::lock_guard<std::mutex> guard(g_locks_mutex);
    auto& held = HeldLocks();
    if (const auto it = held.find(fd); it != held.end()) {
      ReleaseMutex(it->second);
      CloseHandle(it->second);
      held.erase(it);
    }
  }
  _close(fd);
}

LockTry TryLock(int fd) {
  Identity id;
  if (!IdentityOf(HandleOf(fd), id)) {
    return LockTry::kFailed;
  }
  std::array<wchar_t, 96> name{};
  std::swprintf(name.data(), name.size(), L"Local\\tavelon-lock-%08lx-%08lx%08lx", id.volume, id.high, id.low);
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.data());
  if (mutex == nullptr) {
    return LockTry::kFailed;
  }
  const DWORD waited = WaitForSingleObject(mutex, 0);
  if (waited == WAIT_TIMEOUT) {
    CloseHandle(mutex);
    return LockTry::kBusy;
  }
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return LockTry::kFailed;
  }
  const std::lock_guard<std::mutex> guard(g_locks_mutex);
  HeldLocks()[fd] = mutex;
  return LockTry::kHeld;
}

Naming WhatPathNames(const fs::path& path, int fd) {
  Identity held, named;
  if (!IdentityOf(HandleOf(fd), held)) {
    return Naming::kNothing;
  }
  const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return Naming::kNothing;
  }
  const bool told = IdentityOf(handle, named);
  CloseHandle(handle);
  if (!told) {
    return Naming::kNothing;
  }
  return held == named ? Naming::kSame : Naming::kAnother;
}

bool FactsOf(int fd, FileFacts& facts) {
  const HANDLE handle = HandleOf(fd);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) {
    SetErrnoFromLastError();
    return false;
  }
  facts.directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  facts.regular = !facts.directory && GetFileType(handle) == FILE_TYPE_DISK;
  facts.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  return true;
}

long long ReadAt(int fd, char* bytes, std::size_t size, std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD n = 0;
  const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (!ReadFile(HandleOf(fd), bytes, want, &n, &at)) {
    if (GetLastError() == ERROR_HANDLE_EOF) {
      return 0;
    }
    SetErrnoFromLastError();
    return -1;
  }
  return n;
}

long long Append(int fd, const char* bytes, std::size_t size) {
  const HANDLE handle = HandleOf(fd);
  LARGE_INTEGER end{};
  DWORD n = 0;
  if (!SetFilePointerEx(handle, end, nullptr, FILE_END) ||
      !WriteFile(handle, bytes, static_cast<DWORD>(size), &n, nullptr)) {
    SetErrnoFromLastError();
    return n > 0 ? static_cast<long long>(n) : -1;
  }
  return n;
}

bool CutTo(int fd, std::uint64_t size) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(size);
  const HANDLE handle = HandleOf(fd);
  return SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
}

bool SyncToDisk(int fd) { return FlushFileBuffers(HandleOf(fd)) != 0; }

// Windows files have no owner and group that a copy must be given.
bool KeepOwner(const fs::path&, const fs::path&) { return true; }

bool ReservedName(std::string_view name) { return WindowsReservedName(name); }

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  localtime_s(&local, &when);
  return local;
}

namespace {

bool Usable(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

void PrepareStandardStreams() {
  // A window program started from a console has no streams of its own: it
  // writes to that console (after the prompt, which does not wait for it).
  // Streams redirected to files or pipes are kept.
  if ((!Usable(STD_OUTPUT_HANDLE) || !Usable(STD_ERROR_HANDLE)) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    if (!Usable(STD_OUTPUT_HANDLE)) {
      [[maybe_unused]] FILE* out = std::freopen("CONOUT$", "w", stdout);
    }
    if (!Usable(STD_ERROR_HANDLE)) {
      [[maybe_unused]] FILE* err = std::freopen("CONOUT$", "w", stderr);
    }
  }
  // The protocol's lines and the results are bytes: no "\r\n" for "\n".
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

// ---- Stop requests -------------------------------------------------------------

namespace {

HANDLE g_wake = nullptr;  // a manual-reset event, set once and for all
void (*g_on_stop)(int) = nullptr;

BOOL WINAPI OnControlEvent(DWORD event) {
  if (g_on_stop == nullptr) {
    return FALSE;
  }
  g_on_stop(static_cast<int>(event) + 1);
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    // The system ends the process once this returns: the run ends first
    // through its exit chain (main's return ends this thread too).
    Sleep(INFINITE);
  }
  return TRUE;
}

}  // namespace

void InstallStopHandlers(void (*on_stop)(int)) {
  g_on_stop = on_stop;
  if (g_wake == nullptr) {
    g_wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  }
  SetConsoleCtrlHandler(OnControlEvent, TRUE);
}

void Wake() {
  if (g_wake != nullptr) {
    SetEvent(g_wake);
  }
}

void WaitForWake(int ms) {
  const DWORD timeout = ms < 0 ? INFINITE : static_cast<DWORD>(ms);
  if (g_wake == nullptr) {
    Sleep(timeout);
    return;
  }
  WaitForSingleObject(g_wake, timeout);
}

void EndAsStopped(int) {
  // What Windows itself gives a console program ended by Ctrl+C.
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(0xC000013AL));
}

// ---- The standard input --------------------------------------------------------

namespace {

// A pipe cannot be waited on together with an event: a thread of its own
// reads it, and the program's thread waits for what it read or for Wake.
struct InputReader {
  std::mutex mutex;
  std::vector<char> pending;
  bool ended = false;
  bool failed = false;
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

InputReader& Reader() {
  static InputReader* reader = [] {
    auto* r = new InputReader;  // lives as long as the process: its thread may still be reading at the end
    std::thread([r] {
      const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
      std::array<char, 4096> chunk{};
      for (;;) {
        DWORD n = 0;
        const bool ok = input != nullptr && input != INVALID_HANDLE_VALUE &&
                        ReadFile(input, chunk.data(), static_cast<DWORD>(chunk.size()), &n, nullptr);
        const std::lock_guard<std::mutex> guard(r->mutex);
        if (!ok || n == 0) {
          const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
          r->ended = true;
          r->failed = !ok && error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF;
          SetEvent(r->ready);
          return;
        }
        r->pending.insert(r->pending.end(), chunk.data(), chunk.data() + n);
        SetEvent(r->ready);
      }
    }).detach();
    return r;
  }();
  return *reader;
}

}  // namespace

long long ReadStandardInput(char* bytes, std::size_t size, bool (*stopped)()) {
  InputReader& r = Reader();
  while (!stopped()) {
    {
      const std::lock_guard<std::mutex> guard(r.mutex);
      if (!r.pending.empty()) {
        const std::size_t n = std::min(size, r.pending.size());
        std::memcpy(bytes, r.pending.data(), n);
        r.pending.erase(r.pending.begin(), r.pending.begin() + static_cast<std::ptrdiff_t>(n));
        if (r.pending.empty() && !r.ended) {
          ResetEvent(r.ready);
        }
        return static_cast<long long>(n);
      }
      if (r.ended) {
        return r.failed ? -1 : 0;
      }
    }
    std::array<HANDLE, 2> events{r.ready, g_wake};
    WaitForMultipleObjects(g_wake != nullptr ? 2 : 1, events.data(), FALSE, INFINITE);
  }
  return 0;
}

// ---- Processes and places ------------------------------------------------------

long long ProcessId() { return GetCurrentProcessId(); }

bool ProcessGone(long long id) {
  if (id <= 0 || id > 0xFFFFFFFFLL) {
    return false;
  }
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
  if (process == nullptr) {
    return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process (access denied: one that runs)
  }
  DWORD code = 0;
  const bool ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
  CloseHandle(process);
  return ended;
}

std::vector<std::string> CommandLine(int argc, char** argv) {
  // std::filesystem::path reads a narrow name in the ANSI code page: each
  // word of the wide command line is given in it, when it holds every
  // character (else the C library's own narrow word stays).
  std::vector<std::string> words(argv, argv + argc);
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    return words;
  }
  for (int i = 0; i < count && i < argc; ++i) {
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    BOOL lost = FALSE;
    if (size > 0 &&
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide[i], -1, narrow.data(), size, nullptr, &lost) == size &&
        !lost) {
      narrow.resize(static_cast<std::size_t>(size - 1));
      words[static_cast<std::size_t>(i)] = narrow;
    }
  }
  LocalFree(wide);
  return words;
}

fs::path ExecutablePath(const fs::path& as_started) {
  // Windows names its executable whatever it was started by.
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) {
      return as_started;
    }
    if (n < name.size()) {
      name.resize(n);
      return fs::path(name);
    }
    name.resize(name.size() * 2);
  }
}

namespace {

// The player's roaming application data folder (%APPDATA%).
fs::path RoamingAppData() {
  PWSTR folder = nullptr;
  fs::path path;
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder) == S_OK) {
    path = folder;
  }
  CoTaskMemFree(folder);
  if (path.empty()) {
    if (const wchar_t* variable = _wgetenv(L"APPDATA"); variable != nullptr && fs::path(variable).is_absolute()) {
      path = variable;
    }
  }
  return path;
}

}  // namespace

fs::path PlayerDataBase() { return RoamingAppData(); }

fs::path PlayerStateBase() {
  // What a run leaves for the next one stays on this machine (%LOCALAPPDATA%).
  PWSTR folder = nullptr;
  fs::path path;
  if (SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &folder) == S_OK) {
    path = folder;
  }
  CoTaskMemFree(folder);
  return path.empty() ? RoamingAppData() : path;
}

namespace {

// One word of a command line as the C library's start-up splits it again.
std::wstring Quoted(const std::wstring& word) {
  if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return word;
  }
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

}  // namespace

void StartAgain(const std::vector<std::string>& arguments) {
  // Windows replaces no process: the new one runs on the same streams, and
  // this one ends with its status once it has.
  std::wstring line;
  for (const std::string& word : arguments) {
    if (!line.empty()) line += L' ';
    line += Quoted(fs::path(word).wstring());
  }
  const fs::path self = ExecutablePath(fs::path());
  std::fflush(stdout);
  std::fflush(stderr);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(self.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process)) {
    return;
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  ExitProcess(code);
}

fs::path PlayerConfigBase() { return RoamingAppData(); }

const char* const kNoPlayerDirectory = "Windows names no application data folder (APPDATA)";

int SilenceStandardError() {
  std::fflush(stderr);
  const int nowhere = _open("NUL", _O_WRONLY);
  if (nowhere < 0) {
    return -1;
  }
  int saved = _dup(2);
  if (saved >= 0 && _dup2(nowhere, 2) < 0) {
    _close(saved);
    saved = -1;
  }
  _close(nowhere);
  return saved;
}

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

void RestoreStandardError(int token) {
  if (token >= 0) {
    std::fflush(stderr);
    _dup2(token, 2);
    _close(token);
  }
}

// ---- Shared libraries ----------------------------------------------------------

void* OpenLibrary(const char* name, bool loaded_only) {
  HMODULE module = nullptr;
  if (loaded_only) {
    GetModuleHandleExA(0, name, &module);
  } else {
    module = LoadLibraryA(name);
  }
  return reinterpret_cast<void*>(module);
}

void* LibraryFunction(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(void* library) {
  if (library != nullptr) {
    FreeLibrary(static_cast<HMODULE>(library));
  }
}

}  // namespace host::os
