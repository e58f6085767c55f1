// File helpers: text channels read line by line, data files of bytes, the last I/O result code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos_files.h"

// A text file opened for reading, read through a small buffer as the run-time does.
inline constexpr std::size_t TextBufferSize = 128;
struct TextChannel {
  std::string name;
  dos::Handle handle = -1;
  bool open = false;
  std::array<std::uint8_t, TextBufferSize> buffer{};
  std::uint32_t filled = 0;  // bytes of buffer that hold file data
  std::uint32_t next = 0;    // the next of them to read
};

// An untyped file of bytes: positions and counts are in bytes.
struct DataFile {
  std::string name;
  dos::Handle handle = -1;
  bool open = false;
};

// The I/O result code of the last OpenTextChannel, ReadTextLine or OpenDataFile.
extern std::int16_t LastIOCode;

// Mode "OLD" (any case) opens the existing file for reading; any other mode
// only names the file. Returns the I/O result code.
std::int16_t OpenTextChannel(TextChannel& channel, std::string_view name, std::string_view mode);
// 0: a line read (at most 90 characters kept, the rest of the line skipped,
// trailing blanks removed); -1: end of file; else the I/O result code. The
// channel is closed whenever the result is not 0.
std::int16_t ReadTextLine(TextChannel& channel, std::string& line);
// For a caller that stops reading before the end. Returns the I/O result code.
std::int16_t CloseTextChannel(TextChannel& channel);

// Mode "NEW" creates (or empties) the file; "UPDATE" opens the existing one
// for reading and writing; "OLD" does as OpenToRead, for the files the
// program only reads. In any case; a read-only file is opened all the same
// and stays read-only on disk. Returns the I/O result code.
std::int16_t OpenDataFile(DataFile& file, std::string_view name, std::string_view mode);
// Opens an existing file for reading and writing, as DOS programs do, or for
// reading alone when writing is refused (a read-only medium, a file the
// player may not write). Returns the DOS error code.
int OpenToRead(std::string_view name, dos::Handle& handle);

// These stop the program through the exit chain when they fail, as the
// run-time's checked I/O does, with no message.
// Up to count bytes from the current position; fewer at the end of the file.
std::uint16_t ReadBlock(DataFile& file, std::span<std::uint8_t> buffer, std::uint16_t count);
// Fills the whole buffer from the current position; a short read stops too.
void ReadWholeBlock(DataFile& file, std::span<std::uint8_t> buffer);
// The file ends at the current position (the run-time's Truncate).
void TruncateDataFile(DataFile& file);
void SeekDataFile(DataFile& file, std::uint32_t position);
std::uint32_t DataFileSize(DataFile& file);
void CloseDataFile(DataFile& file);

// Positions the file and reports, instead of stopping: the I/O result code.
std::int16_t TrySeekDataFile(DataFile& file, std::uint32_t position);
// Writes the bytes and reports, instead of stopping: the I/O result code
// (101 when the disk took only part of them).
std::int16_t TryWriteBlock(DataFile& file, std::span<const std::uint8_t> bytes);
