// DOS path text: drive and separators, 8.3 names and their wildcard patterns.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// DOS keeps paths in small buffers; longer paths are refused as not found.
inline constexpr std::size_t kMaxPathLength = 79;

// A DOS path split into its pieces, nothing looked up yet.
struct PathText {
  int drive = -1;                   // 0 for A: .. 25 for Z:, -1 when none is named
  bool absolute = false;            // starts with "\" or "/"
  std::vector<std::string> parts;   // between separators, as written, empty parts dropped
  bool trailing_separator = false;  // ends with "\" or "/"
};

enum class PathTextError { kOk, kTooLong, kBadDrive };

// Splits a DOS path. Like DOS, the text ends at an embedded NUL.
PathTextError SplitPathText(std::string_view text, PathText& path);

// "." or ".." (other runs of dots are invalid names).
bool IsDotPart(std::string_view part);

// A name the program wrote, as DOS takes it: ASCII letters upper-cased, the
// name cut to 8 and the extension to 3 characters. False for an invalid
// name (empty name part, several dots, blanks, wildcards, reserved or
// non-ASCII characters).
bool NormalizeName(std::string_view part, std::string& dos_name);

// A host file name as the emulated DOS shows it: a leading dot is taken off
// and marks the entry hidden; what remains must already be a valid 8.3 name
// (no cutting), else the entry does not exist for DOS.
bool HostNameToDos(std::string_view host_name, std::string& dos_name, bool& hidden);

// The 11 characters of a directory entry name: 8 of name, 3 of extension,
// blank-padded. "." and ".." keep their dots in the name field.
using FcbName = std::array<char, 11>;
FcbName NameToFcb(std::string_view dos_name);

// A search pattern in the same form: "*" fills the rest of its field with
// "?", so "*.ICO" is "????????ICO" and "*" alone matches only names without
// extension. False for invalid characters.
bool PatternToFcb(std::string_view pattern, FcbName& fcb);

// "?" matches any character, blanks included, as in DOS.
bool FcbMatches(const FcbName& pattern, const FcbName& name);

}  // namespace dos
