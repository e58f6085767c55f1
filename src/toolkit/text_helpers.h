// Text helpers on short texts: upper-casing, trimming, decimal numbers, a name without its extension, the drive of a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Most texts are kept to this many characters where they are stored or passed.
inline constexpr std::size_t ShortTextLength = 90;

// The first 90 characters of a text.
std::string ShortText(std::string_view text);

// a-z become A-Z; every other byte (accented and Greek letters too) stays.
std::string UpperCase(std::string_view text);
// Trailing blanks (32 only) removed.
std::string TrimRight(std::string_view text);
// Decimal, with a leading "-" for negative values.
std::string IntToText(std::int16_t n);
// The part of a file name before its first full stop; the whole name when it has none.
std::string BaseName(std::string_view name);
// The drive part of a path up to its first ":", upper-cased; StartDrive when it has none.
std::string DriveOfPath(std::string_view path);
