// Icon library files: the open library, its record count, the title icons, appending to the user library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/file_helpers.h"

// One 32x32 icon, 4 bits a pixel, bottom row first, high nibble the left pixel.
inline constexpr std::uint16_t IconRecordSize = 512;
using IconRecord = std::array<std::uint8_t, IconRecordSize>;

// The file all record reads go through: the library, or the title icons for a moment.
extern DataFile LibraryFile;
// "TAVELON.LIB", or "TAVELON.USR" with "/USER".
extern std::string LibraryName;
// LibraryFile holds the library.
extern bool LibraryOpen;
// Whole records in the library.
extern std::int16_t ImageCount;

// Opens LibraryName and counts its records; a missing file is reported, a
// file without one whole record ends the program silently.
void OpenLibrary();
// Puts TAVELON.NDX on LibraryFile in place of the library.
void OpenTitleIcons();
// Puts the library back on LibraryFile after the title icons.
void ReopenLibrary();
// Adds one record at the very end of TAVELON.USR, creating it when needed.
void AppendUserIcon(const IconRecord& record);
