// Text-screen reading for the protocol's screen command and the copy to stderr at the end of a run, after the reason of a failure.
#include "host/common/text_screen.h"

#include <cstdio>

#include "platform/machine/codepage.h"
#include "platform/machine/last_message.h"
#include "platform/machine/video_state.h"

namespace host {

// Reads the text screen straight from video memory as UTF-8 lines and prints what is left of them
// on stderr. TextScreenRows converts every cell whatever the display mode; FinalTextRows checks
// the mode first, then drops blank rows and trims the others.
std::vector<std::string> TextScreenRows() {
  const auto& v = platform::Video();
  std::vector<std::string> rows;
  for (int row = 0; row < platform::kTextRows; ++row) {
    std::string line;
    for (int col = 0; col < platform::kTextColumns; ++col) {
      // A cell takes two bytes and only the first is read: row 1, column 0 is byte 160.
      line += platform::ToUtf8(
          platform::Cp437ToUnicode(v.b800[static_cast<std::size_t>((row * platform::kTextColumns + col) * 2)]));
    }
    rows.push_back(std::move(line));
  }
  return rows;
}

std::vector<std::string> FinalTextRows() {
  std::vector<std::string> rows;
  if (platform::Video().mode != bios::kText80x25) {
    return rows;
  }
  for (auto& row : TextScreenRows()) {
    const auto first = row.find_first_not_of(' ');
    if (first == std::string::npos) {
      continue;
    }
    const auto last = row.find_last_not_of(' ');
    // Both positions are inclusive, hence the 1: first 2 and last 5 keep four bytes.
    rows.push_back(row.substr(first, last - first + 1));
  }
  return rows;
}

void CopyFinalTextToStderr(bool failed) {
  // The message screen is cleared before the program halts: its reason would be lost.
  if (failed && !platform::LastMessage().empty()) {
    std::fprintf(stderr, "%s\n", platform::LastMessage().c_str());
  }
  for (const auto& row : FinalTextRows()) {
    std::fprintf(stderr, "%s\n", row.c_str());
  }
  std::fflush(stderr);
}

}  // namespace host
