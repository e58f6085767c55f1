// The sorted directory list: files found by a directory search, kept in name order in a doubly linked list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_files.h"

// One file found. The links do not own: every entry belongs to the list's
// store and lives until the program ends.
struct DirEntry {
  dos::SearchRecord found;
  DirEntry* next = nullptr;
  DirEntry* prev = nullptr;
};

// The first entry, in ascending name order; none when the list is empty.
extern DirEntry* EntryList;
// Entries in EntryList.
extern std::int16_t EntryCount;

// The list empty again (toolkit start-up).
void ClearEntryList();
// Adds a copy of the found record at its place in name order.
void InsertEntry(const dos::SearchRecord& found);
// a's name sorts before b's: character codes compared in turn, the shorter
// first when one name begins the other (FOO.ICO before FOO1.ICO).
bool NameLess(const DirEntry& a, const DirEntry& b);
// Entry n counted from 1 (below 2: the first); none past the end.
const DirEntry* EntryAt(std::int16_t n);
// The name of entry n, or the empty text.
std::string EntryName(std::int16_t n);
// Lists the files (not directories or volume labels; hidden, system and
// read-only ones too) of a directory named "*." + extension into the list and
// sets count to their number. The directory stays the current one; when it
// cannot be made current the list stays empty.
void ListDirectory(std::string_view directory, std::string_view extension, std::int16_t& count);
