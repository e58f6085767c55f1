// Text helpers on short texts: upper-casing, trimming, decimal numbers, a name without its extension, the drive of a path.
#include "toolkit/text_helpers.h"

#include "toolkit/toolkit_startup.h"

// Cuts, converts and splits short texts; the helpers that take a text work on a copy cut by
// ShortText, so a full stop or colon beyond character 90 is not found.
std::string ShortText(std::string_view text) { return std::string(text.substr(0, ShortTextLength)); }

std::string UpperCase(std::string_view text) {
  std::string result = ShortText(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return result;
}

std::string TrimRight(std::string_view text) {
  std::string result = ShortText(text);
  while (!result.empty() && result.back() == ' ') {
    result.pop_back();
  }
  return result;
}

std::string IntToText(std::int16_t n) { return std::to_string(static_cast<int>(n)); }

std::string BaseName(std::string_view name) {
  const std::string text = ShortText(name);
  // Without a full stop, find gives npos and substr keeps the whole text; a leading full stop
  // gives an empty name.
  return text.substr(0, text.find('.'));
}

std::string DriveOfPath(std::string_view path) {
  const std::string text = ShortText(path);
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) {
    return StartDrive;
  }
  // The colon is kept: "c:\x" gives "C:".
  return UpperCase(std::string_view(text).substr(0, colon + 1));
}
