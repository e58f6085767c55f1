// What differs between the operating systems the hosts run on: files shared with other processes, stop requests, waiting on the standard input, the player's directories, the executable, shared libraries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace host::os {

// ---- Files shared with other processes ---------------------------------------
// Descriptors of the C library; -1 when a call fails, with errno set.

// Opens path to be locked: for reading and writing where allowed, else for
// reading; never waits for a writer of a pipe, never takes a terminal.
int OpenForLock(const std::filesystem::path& path);
// Opens a file to read, or to append to (created, mode 0644, where missing).
int OpenToRead(const std::filesystem::path& path);
int OpenToAppend(const std::filesystem::path& path);
void CloseFile(int fd);

enum class LockTry {
  kHeld,
  kBusy,     // another process holds it
  kRefused,  // the file system has no locks
  kFailed,
};
// Tries once to take the exclusive advisory lock of fd, held until fd is closed.
LockTry TryLock(int fd);

// What path names now: the very file fd opened, another one (renamed over it
// since), or nothing that can be told.
enum class Naming { kSame, kAnother, kNothing };
Naming WhatPathNames(const std::filesystem::path& path, int fd);

struct FileFacts {
  bool regular = false;
  bool directory = false;
  std::uint64_t size = 0;
};
// What fd opened; false with errno set when it cannot be told.
bool FactsOf(int fd, FileFacts& facts);

// Reads up to size bytes at offset; the count read, or -1 with errno set.
long long ReadAt(int fd, char* bytes, std::size_t size, std::uint64_t offset);
// Writes at the end of a file opened to append; the count written, or -1 with errno set.
long long Append(int fd, const char* bytes, std::size_t size);
// Cuts the file back to size bytes.
bool CutTo(int fd, std::uint64_t size);
// Waits until what was written to fd is on the disk.
bool SyncToDisk(int fd);

// Gives file the owner and group of model (as far as this process may);
// false when they differ afterwards. Where files have no owners, true.
bool KeepOwner(const std::filesystem::path& model, const std::filesystem::path& file);

// Whether the system keeps name (one part of a path) for a device or drops
// part of it (Windows: CON, NUL, COM1..., a trailing dot or blank), so that
// no file of that name can be had.
bool ReservedName(std::string_view name);

// The local time of when.
std::tm LocalTime(std::time_t when);

// ---- The standard streams ------------------------------------------------------
// Made ready first thing: bytes pass unchanged (no line ends rewritten), and
// a program of the window subsystem started from a console writes there.
void PrepareStandardStreams();

// ---- Stop requests -------------------------------------------------------------
// The system's requests to end the process (signals, a console's or the
// session's end) are handed to on_stop, which must be async-signal-safe,
// with a number that EndAsStopped takes. Any already pending is taken now.
void InstallStopHandlers(void (*on_stop)(int number));
// Wakes every WaitForWake and ReadStandardInput (async-signal-safe).
void Wake();
// Waits up to ms milliseconds (forever when negative), or until Wake.
void WaitForWake(int ms);
// Ends the process as the request numbered would have without its handler.
void EndAsStopped(int number);

// ---- The standard input --------------------------------------------------------
// Reads what the standard input holds, waiting for it until Wake; the count
// read, 0 at its end or when woken with stopped() true, -1 on an error.
long long ReadStandardInput(char* bytes, std::size_t size, bool (*stopped)());

// ---- Processes and places ------------------------------------------------------
// The number of this process, and whether the process numbered is known to be gone.
long long ProcessId();
bool ProcessGone(long long id);
// The command line's words (the program's name first), in the narrow form
// that std::filesystem::path reads back as the same file names.
std::vector<std::string> CommandLine(int argc, char** argv);
// The running executable's path, from the name it was started by where that
// says where it is, else as the system knows it; empty when neither says.
std::filesystem::path ExecutablePath(const std::filesystem::path& as_started);
// The directories under which the player's game files and settings live
// (their tavelon folder goes below); empty when the environment names none,
// and then kNoPlayerDirectory says what to set.
std::filesystem::path PlayerDataBase();
std::filesystem::path PlayerConfigBase();
std::filesystem::path PlayerStateBase();  // what a run leaves for the next one
extern const char* const kNoPlayerDirectory;

// Replaces the process by the running executable started anew with these
// arguments (the first is its name), the standard streams as they are;
// returns only when that cannot be done.
void StartAgain(const std::vector<std::string>& arguments);

// Sends the standard error stream nowhere until RestoreStandardError(token);
// a negative token when it could not.
int SilenceStandardError();
void RestoreStandardError(int token);
// Whether the standard error stream is a terminal (a progress line may be redrawn there).
bool StandardErrorIsTerminal();

// ---- Shared libraries ----------------------------------------------------------
// A library by its file name; with loaded_only, only when the process has it
// loaded already. Null when there is none.
void* OpenLibrary(const char* name, bool loaded_only);
void* LibraryFunction(void* library, const char* name);
void CloseLibrary(void* library);

}  // namespace host::os
