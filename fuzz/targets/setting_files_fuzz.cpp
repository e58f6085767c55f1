// Fuzz target: setting files and the text-line reader under them, against a plain model of DOS text lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_machine.h"
#include "toolkit/file_helpers.h"
#include "toolkit/settings.h"

namespace {

constexpr std::size_t kKept = 90;

// The lines of a DOS text file: CR LF, LF or CR end a line, Ctrl-Z or the end
// of the file ends the text; 90 characters kept, trailing blanks dropped.
std::vector<std::string> ModelLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size() && bytes[at] != '\x1A') {
    std::string line;
    while (at < bytes.size() && bytes[at] != '\x1A') {
      const char c = bytes[at++];
      if (c == '\n') {
        break;
      }
      if (c == '\r') {
        if (at < bytes.size() && bytes[at] == '\n') {
          ++at;
        }
        break;
      }
      if (line.size() < kKept) {
        line.push_back(c);
      }
    }
    while (!line.empty() && line.back() == ' ') {
      line.pop_back();
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::FreshMachine();
  fuzz::WriteGameFile("TAVELON.1FO", bytes);
  const std::vector<std::string> model = ModelLines(bytes);

  std::vector<std::string> read;
  TextChannel channel;
  fuzz::Check(OpenTextChannel(channel, "C:\\TAVELON.1FO", "old") == 0, "an existing setting file does not open");
  std::string line;
  std::int16_t code = 0;
  while ((code = ReadTextLine(channel, line)) == 0) {
    fuzz::Check(line.size() <= kKept, "a line longer than 90 characters");
    read.push_back(line);
    fuzz::Check(read.size() <= model.size(), "more lines read than the file holds");
  }
  fuzz::Check(code == -1, "a readable file ends with an error");
  fuzz::Check(line.empty(), "the end of the file gives a line");
  fuzz::Check(!channel.open, "the channel stays open at the end of the file");
  fuzz::Check(read == model, "the lines read differ from the file's lines");

  std::string first;  // the first non-empty line, or empty when there is none
  for (const std::string& l : model) {
    if (!l.empty()) {
      first = l;
      break;
    }
  }
  const auto expected = [&first](const char* default_value) { return first.empty() ? default_value : first; };
  std::string value;
  const int status = fuzz::StatusOf([&] { ReadSetting(value, "TAVELON", "FR"); });
  fuzz::Check(status == -1, "reading a setting ended the program");
  fuzz::Check(value == expected("FR"), "the setting differs from the first non-empty line");

  // The same file by a name with its drive and by one from the root.
  fuzz::StatusOf([&] { ReadSetting(value, "C:TAVELON", "??"); });
  fuzz::Check(value == expected("??"), "a name with a drive reads another file");
  fuzz::StatusOf([&] { ReadSetting(value, "\\TAVELON", "??"); });
  fuzz::Check(value == expected("??"), "a name from the root reads another file");
  return 0;
}
