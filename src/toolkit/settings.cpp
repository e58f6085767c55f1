// Setting files: a value per file, read through a text channel.
#include "toolkit/settings.h"

#include "toolkit/file_helpers.h"
#include "toolkit/text_helpers.h"
#include "toolkit/toolkit_startup.h"

void ReadSetting(std::string& result, std::string_view name, std::string_view default_value) {
  result = ShortText(default_value);
  std::string path;
  if (name.find(':') != std::string_view::npos) {
    path = name;
  } else if (!name.empty() && name.front() == '\\') {
    path = StartDrive + std::string(name);
  } else {
    path = StartDrive + "\\" + std::string(name);
  }
  path += ".1FO";
  TextChannel channel;
  if (OpenTextChannel(channel, path, "Old") != 0) {
    return;
  }
  std::string line;
  while (ReadTextLine(channel, line) == 0) {
    if (!line.empty()) {
      result = line;
      CloseTextChannel(channel);
      return;
    }
  }
  // ReadTextLine has closed the channel at the end of the file or on an error.
}
