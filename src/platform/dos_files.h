// DOS files and directories on drives mounted from host directories.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

// DOS error numbers, returned as I/O result codes.
enum Error : int {
  kOk = 0,
  kInvalidFunction = 1,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInvalidDrive = 15,
  kNoMoreFiles = 18,
  kDiskReadError = 100,   // run-time: read past what was there
  kDiskWriteError = 101,  // run-time: disk full
  kFileNotOpen = 103,
};

// File attribute bits.
enum Attribute : std::uint8_t {
  kReadOnly = 0x01,
  kHidden = 0x02,
  kSystem = 0x04,
  kVolumeLabel = 0x08,
  kDirectory = 0x10,
  kArchive = 0x20,
};

// Current drive and directory: "C:\GAMES" (no trailing "\" except at a root).
std::string CurrentDirectory();
// Changes directory; a drive letter also makes that drive current.
int ChangeDirectory(std::string_view dos_path);

// Open modes of a file handle. kReadWriteOrRead, for a file the program only
// reads, asks for reading and writing and takes reading alone where writing
// is refused (a read-only file or medium), in one call; its size is learnt
// without waiting for other processes' writers.
enum class OpenMode { kRead, kWrite, kReadWrite, kReadWriteOrRead };
using Handle = int;

// Opens an existing file; kAccessDenied when write access is asked of a
// read-only file or a directory. Returns an error code, handle set on success.
// A create right after an open that found no file makes that file: where
// another process made it in between, it is opened as it is, not emptied.
int Open(std::string_view dos_path, OpenMode mode, Handle& handle);
// Creates a file or empties an existing one (kAccessDenied when read-only).
int Create(std::string_view dos_path, Handle& handle);
int Close(Handle handle);
// Reads up to count bytes; got is what arrived (fewer at the end of the file).
int Read(Handle handle, void* buffer, std::uint32_t count, std::uint32_t& got);
// A short write (disk full) reports what reached the file. A count of 0
// makes the file end at the current position (shorter or longer).
int Write(Handle handle, const void* buffer, std::uint32_t count, std::uint32_t& written);
int Seek(Handle handle, std::uint32_t position);  // from the start
int Size(Handle handle, std::uint32_t& size);
int Position(Handle handle, std::uint32_t& position);

// Attributes: a missing file reads as 0 with kFileNotFound.
int GetAttributes(std::string_view dos_path, std::uint8_t& attributes);
int SetAttributes(std::string_view dos_path, std::uint8_t attributes);

// Find first / next (DOS 4Eh / 4Fh): pattern with * and ?, attribute mask.
struct SearchRecord {
  std::uint8_t attributes = 0;
  std::uint32_t time = 0;  // packed DOS date (high word) and time (low word)
  std::uint32_t size = 0;
  std::string name;  // 8.3, upper case
  // Search state (the DTA's reserved bytes).
  std::string directory;
  std::string pattern;
  std::uint8_t mask = 0;
  std::size_t next_index = 0;
};
int FindFirst(std::string_view dos_pattern, std::uint8_t mask, SearchRecord& record);
int FindNext(SearchRecord& record);

}  // namespace dos
