// File helpers: text channels read line by line, data files of bytes, the last I/O result code.
#include "toolkit/file_helpers.h"

#include <algorithm>

#include "platform/system.h"
#include "toolkit/text_helpers.h"

// Gives the program buffered text reading and unbuffered byte access over the same DOS handle
// calls. Text channels go through PeekByte, which refills a small buffer, so AtEnd and
// ReadRestOfLine can look at a byte before taking it. The checked data file calls stop the program
// through StopOnError, while the Try calls hand the code back. An open flag beside each handle
// says whether it may be used, and closing drops the flag before the handle goes.
std::int16_t LastIOCode = 0;

namespace {

constexpr std::uint8_t kEndOfText = 0x1A;  // Ctrl-Z ends a DOS text file
constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
constexpr int kNoMoreBytes = -1;

std::int16_t Code(int dos_code) { return static_cast<std::int16_t>(dos_code); }

// The next byte of the channel without taking it; kNoMoreBytes at the end of the file.
int PeekByte(TextChannel& channel, int& byte) {
  // Both indexes equal means that nothing is left in the buffer. This also holds for a channel
  // just opened, so its first peek reads the file.
  if (channel.next == channel.filled) {
    std::uint32_t got = 0;
    const int code = dos::Read(channel.handle, channel.buffer.data(), TextBufferSize, got);
    if (code != dos::kOk) {
      return code;
    }
    channel.filled = got;
    channel.next = 0;
    if (got == 0) {
      byte = kNoMoreBytes;
      return dos::kOk;
    }
  }
  // A byte from the file is 0 to 255 and cannot be mistaken for kNoMoreBytes, which is -1.
  byte = channel.buffer[channel.next];
  return dos::kOk;
}

int AtEnd(TextChannel& channel, bool& at_end) {
  if (!channel.open) {
    return dos::kFileNotOpen;
  }
  int byte = 0;
  const int code = PeekByte(channel, byte);
  // A failed read is not an end of file: at_end stays false and the caller must look at the code.
  at_end = code == dos::kOk && (byte == kNoMoreBytes || byte == kEndOfText);
  return code;
}

// The rest of the current line, moving to the start of the next one.
int ReadRestOfLine(TextChannel& channel, std::string& text) {
  text.clear();
  while (true) {
    int byte = 0;
    if (const int code = PeekByte(channel, byte); code != dos::kOk) {
      return code;
    }
    // Ctrl-Z is left in the buffer, so the next AtEnd meets it again. A last line without a line
    // end still comes back as a line.
    if (byte == kNoMoreBytes || byte == kEndOfText) {
      return dos::kOk;
    }
    ++channel.next;
    if (byte == kLf) {
      return dos::kOk;
    }
    // CR, LF and CR LF each end one line. The LF is peeked for because it may lie in the next
    // buffer load; left there, it would be read as an extra empty line.
    if (byte == kCr) {
      if (const int code = PeekByte(channel, byte); code != dos::kOk) {
        return code;
      }
      if (byte == kLf) {
        ++channel.next;
      }
      return dos::kOk;
    }
    // Bytes past the limit are taken but not stored, which keeps the next read at the start of a
    // line.
    if (text.size() < ShortTextLength) {
      text.push_back(static_cast<char>(byte));
    }
  }
}

[[noreturn]] void StopOnError(int code) { sys::RunError(code); }

void CheckOpen(const DataFile& file) {
  if (!file.open) {
    StopOnError(dos::kFileNotOpen);
  }
}

}  // namespace

std::int16_t OpenTextChannel(TextChannel& channel, std::string_view name, std::string_view mode) {
  // On a closed channel this only returns a code, ignored here; on an open one it frees the handle
  // and empties the buffer.
  CloseTextChannel(channel);
  channel.name = ShortText(name);
  int code = dos::kOk;
  // Any other mode leaves the code at kOk with the channel closed, so a following ReadTextLine
  // returns kFileNotOpen.
  if (UpperCase(mode) == "OLD") {
    code = dos::Open(channel.name, dos::OpenMode::kRead, channel.handle);
    channel.open = code == dos::kOk;
  }
  LastIOCode = Code(code);
  return LastIOCode;
}

std::int16_t ReadTextLine(TextChannel& channel, std::string& line) {
  line.clear();
  bool at_end = false;
  LastIOCode = Code(AtEnd(channel, at_end));
  // The end is told by the -1 alone; LastIOCode stays at kOk.
  if (at_end) {
    CloseTextChannel(channel);
    return -1;
  }
  if (LastIOCode != 0) {
    // The result of closing is dropped, so LastIOCode still holds the read error.
    CloseTextChannel(channel);
    return LastIOCode;
  }
  std::string text;
  LastIOCode = Code(ReadRestOfLine(channel, text));
  if (LastIOCode != 0) {
    CloseTextChannel(channel);
    return LastIOCode;
  }
  line = TrimRight(text);
  return 0;
}

std::int16_t CloseTextChannel(TextChannel& channel) {
  if (!channel.open) {
    return Code(dos::kFileNotOpen);
  }
  channel.open = false;
  // Bytes left over from this file must not be served to the next one opened on the channel.
  channel.filled = channel.next = 0;
  return Code(dos::Close(channel.handle));
}

std::int16_t OpenDataFile(DataFile& file, std::string_view name, std::string_view mode) {
  // Opening a file variable that is still open closes it first, as the run-time does.
  if (file.open) {
    file.open = false;
    dos::Close(file.handle);
  }
  file.name = ShortText(name);
  std::uint8_t attributes = 0;
  // A file whose attributes cannot be read, such as one that "NEW" is about to create, counts as
  // not read-only.
  if (dos::GetAttributes(file.name, attributes) != dos::kOk) {
    attributes = 0;
  }
  const bool read_only = (attributes & dos::kReadOnly) != 0;
  // The bit is lifted only while the file is opened: attributes 0x21 become 0x20 here and 0x21
  // again below.
  if (read_only) {
    dos::SetAttributes(file.name, static_cast<std::uint8_t>(attributes & ~dos::kReadOnly));
  }
  const std::string word = UpperCase(mode);
  int code = dos::kOk;
  if (word == "NEW") {
    code = dos::Create(file.name, file.handle);
    file.open = code == dos::kOk;
  } else if (word == "OLD") {
    code = OpenToRead(file.name, file.handle);
    file.open = code == dos::kOk;
  } else if (word == "UPDATE") {
    code = dos::Open(file.name, dos::OpenMode::kReadWrite, file.handle);
    file.open = code == dos::kOk;
  }
  LastIOCode = Code(code);
  // Runs after a failed open too, so the file gets its attributes back either way. LastIOCode
  // keeps the result of the open.
  if (read_only) {
    dos::SetAttributes(file.name, attributes);
  }
  return LastIOCode;
}

int OpenToRead(std::string_view name, dos::Handle& handle) {
  return dos::Open(name, dos::OpenMode::kReadWriteOrRead, handle);
}

std::uint16_t ReadBlock(DataFile& file, std::span<std::uint8_t> buffer, std::uint16_t count) {
  CheckOpen(file);
  // The smaller limit wins: a count of 512 with a 128-byte buffer reads at most 128 bytes.
  const auto wanted = static_cast<std::uint32_t>(std::min<std::size_t>(count, buffer.size()));
  std::uint32_t got = 0;
  if (const int code = dos::Read(file.handle, buffer.data(), wanted, got); code != dos::kOk) {
    StopOnError(code);
  }
  return static_cast<std::uint16_t>(got);
}

void ReadWholeBlock(DataFile& file, std::span<std::uint8_t> buffer) {
  CheckOpen(file);
  std::uint32_t got = 0;
  const auto wanted = static_cast<std::uint32_t>(buffer.size());
  if (const int code = dos::Read(file.handle, buffer.data(), wanted, got); code != dos::kOk) {
    StopOnError(code);
  }
  // Reaching the end of the file early is no error to dos::Read, so the byte count has to be
  // compared.
  if (got < wanted) {
    StopOnError(dos::kDiskReadError);
  }
}

void TruncateDataFile(DataFile& file) {
  CheckOpen(file);
  std::uint32_t written = 0;
  // DOS: writing nothing sets the file's end at the current position.
  if (const int code = dos::Write(file.handle, nullptr, 0, written); code != dos::kOk) {
    StopOnError(code);
  }
}

void SeekDataFile(DataFile& file, std::uint32_t position) {
  CheckOpen(file);
  if (const int code = dos::Seek(file.handle, position); code != dos::kOk) {
    StopOnError(code);
  }
}

std::uint32_t DataFileSize(DataFile& file) {
  CheckOpen(file);
  std::uint32_t size = 0;
  if (const int code = dos::Size(file.handle, size); code != dos::kOk) {
    StopOnError(code);
  }
  return size;
}

void CloseDataFile(DataFile& file) {
  // Closing a file that is not open stops the program, so each successful open allows one close.
  CheckOpen(file);
  file.open = false;
  if (const int code = dos::Close(file.handle); code != dos::kOk) {
    StopOnError(code);
  }
}

std::int16_t TrySeekDataFile(DataFile& file, std::uint32_t position) {
  if (!file.open) {
    return Code(dos::kFileNotOpen);
  }
  return Code(dos::Seek(file.handle, position));
}

std::int16_t TryWriteBlock(DataFile& file, std::span<const std::uint8_t> bytes) {
  if (!file.open) {
    return Code(dos::kFileNotOpen);
  }
  std::uint32_t written = 0;
  const int code = dos::Write(file.handle, bytes.data(), static_cast<std::uint32_t>(bytes.size()), written);
  if (code != dos::kOk) {
    return Code(code);
  }
  // A write can return kOk with fewer bytes written, so the count decides here.
  return Code(written < bytes.size() ? dos::kDiskWriteError : dos::kOk);
}
