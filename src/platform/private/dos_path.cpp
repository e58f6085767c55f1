// DOS path text: drive and separators, 8.3 names and their wildcard patterns.
#include "platform/private/dos_path.h"

#include <algorithm>

namespace dos {
namespace {

// Turns DOS and host name text into split path pieces and 11-character blank-padded names. It is
// pure text work: nothing is looked up on disk and no state is kept between calls. NormalizeName
// and HostNameToDos both yield upper-case text, the first cutting long fields and the second
// refusing them. NameToFcb pads such text, PatternToFcb does the same for a wildcard pattern, and
// FcbMatches compares the two forms position by position.
constexpr std::size_t kNameLength = 8;
constexpr std::size_t kExtensionLength = 3;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Characters DOS accepts in a file name (wildcards not included).
bool IsNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Control characters, the blank, DEL and every byte from 0x80 up fail here, so an accepted name
  // is printable ASCII.
  if (u <= 0x20 || u >= 0x7F) {
    return false;
  }
  constexpr std::string_view kReserved = "\"*+,./:;<=>?[\\]|";
  return kReserved.find(c) == std::string_view::npos;
}

bool AllNameChars(std::string_view text) { return std::all_of(text.begin(), text.end(), IsNameChar); }

std::string UpperText(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), Upper);
  return result;
}

// Fills one field of an FCB name from a pattern piece; false for bad characters.
bool FillField(std::string_view piece, char* field, std::size_t width) {
  std::size_t at = 0;
  for (char c : piece) {
    if (c == '*') {
      std::fill(field + at, field + width, '?');
      return true;  // DOS ignores what follows a "*" in the same field
    }
    if (c != '?' && !IsNameChar(c)) {
      return false;
    }
    // Characters beyond the width are dropped but were still checked above, so a bad one past the
    // cut refuses the piece.
    if (at < width) {
      field[at++] = Upper(c);
    }
  }
  return true;
}

}  // namespace

PathTextError SplitPathText(std::string_view text, PathText& path) {
  path = PathText{};
  const auto nul = text.find('\0');
  if (nul != std::string_view::npos) {
    text = text.substr(0, nul);
  }
  // Measured after the cut at NUL and with the drive prefix still counted: 79 characters pass, 80
  // do not.
  if (text.size() > kMaxPathLength) {
    return PathTextError::kTooLong;
  }
  if (text.size() >= 2 && text[1] == ':') {
    const char letter = Upper(text[0]);
    if (letter < 'A' || letter > 'Z') {
      return PathTextError::kBadDrive;
    }
    path.drive = letter - 'A';
    text.remove_prefix(2);
  }
  // Judged after the drive prefix is gone, so "C:FOO" is relative and "C:\FOO" absolute. A lone
  // "\" sets both flags and gives no parts.
  path.absolute = !text.empty() && IsSeparator(text.front());
  path.trailing_separator = !text.empty() && IsSeparator(text.back());
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = start;
    while (end < text.size() && !IsSeparator(text[end])) {
      ++end;
    }
    if (end > start) {
      path.parts.emplace_back(text.substr(start, end - start));
    }
    // Steps over the separator. At the end of the text start becomes size + 1, which ends the
    // loop, also for empty text.
    start = end + 1;
  }
  return PathTextError::kOk;
}

bool IsDotPart(std::string_view part) { return part == "." || part == ".."; }

bool NormalizeName(std::string_view part, std::string& dos_name) {
  dos_name.clear();
  const auto dot = part.find('.');
  std::string_view name = part.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view{} : part.substr(dot + 1);
  // The whole text is checked before any cutting. "." and ".." fail too, their name part being
  // empty, so IsDotPart has to be asked before this.
  if (name.empty() || extension.find('.') != std::string_view::npos || !AllNameChars(name) ||
      !AllNameChars(extension)) {
    return false;
  }
  dos_name = UpperText(name.substr(0, kNameLength));
  // A trailing dot is not kept: "README." becomes "README".
  if (!extension.empty()) {
    dos_name += '.';
    dos_name += UpperText(extension.substr(0, kExtensionLength));
  }
  return true;
}

bool HostNameToDos(std::string_view host_name, std::string& dos_name, bool& hidden) {
  dos_name.clear();
  // Set even when the name is refused further down, so hidden means something only when the result
  // is true.
  hidden = !host_name.empty() && host_name.front() == '.';
  if (hidden) {
    host_name.remove_prefix(1);
  }
  const auto dot = host_name.find('.');
  std::string_view name = host_name.substr(0, dot);
  if (name.empty() || name.size() > kNameLength || !AllNameChars(name)) {
    return false;
  }
  if (dot != std::string_view::npos) {
    std::string_view extension = host_name.substr(dot + 1);
    // Unlike NormalizeName, a dot with nothing after it is refused. A second dot fails as well,
    // because IsNameChar rejects dots.
    if (extension.empty() || extension.size() > kExtensionLength || !AllNameChars(extension)) {
      return false;
    }
  }
  dos_name = UpperText(host_name);
  return true;
}

FcbName NameToFcb(std::string_view dos_name) {
  FcbName fcb;
  fcb.fill(' ');
  // Taken first, because splitting at the first dot would leave the name field blank.
  if (IsDotPart(dos_name)) {
    std::copy(dos_name.begin(), dos_name.end(), fcb.begin());
    return fcb;
  }
  const auto dot = dos_name.find('.');
  std::string_view name = dos_name.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view{} : dos_name.substr(dot + 1);
  // The cuts must come before the copies, which write as many characters as they read: a ninth
  // name character would land in the extension field, and a long extension would run past the
  // array.
  name = name.substr(0, kNameLength);
  extension = extension.substr(0, kExtensionLength);
  std::transform(name.begin(), name.end(), fcb.begin(), Upper);
  std::transform(extension.begin(), extension.end(), fcb.begin() + kNameLength, Upper);
  return fcb;
}

bool PatternToFcb(std::string_view pattern, FcbName& fcb) {
  fcb.fill(' ');
  const auto dot = pattern.find('.');
  std::string_view name = pattern.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot + 1);
  if (extension.find('.') != std::string_view::npos) {
    return false;
  }
  return FillField(name, fcb.data(), kNameLength) && FillField(extension, fcb.data() + kNameLength, kExtensionLength);
}

bool FcbMatches(const FcbName& pattern, const FcbName& name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // The compare is exact in case, so it relies on both sides having been upper-cased when they
    // were built.
    if (pattern[i] != '?' && pattern[i] != name[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace dos
