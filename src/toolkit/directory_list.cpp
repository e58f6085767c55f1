// The sorted directory list: files found by a directory search, kept in name order in a doubly linked list.
#include "toolkit/directory_list.h"

#include <memory>
#include <new>
#include <vector>

#include "platform/system.h"
#include "toolkit/text_helpers.h"
#include "toolkit/toolkit_startup.h"

DirEntry* EntryList = nullptr;
std::int16_t EntryCount = 0;

namespace {

constexpr std::uint8_t kEveryEntry = 0x3F;

// Owns the entries; the list itself only links them.
std::vector<std::unique_ptr<DirEntry>> g_entries;

}  // namespace

void ClearEntryList() {
  EntryList = nullptr;
  EntryCount = 0;
  g_entries.clear();
}

bool NameLess(const DirEntry& a, const DirEntry& b) {
  // The character codes as unsigned bytes, a name that begins the other first.
  return std::string_view(a.found.name) < std::string_view(b.found.name);
}

void InsertEntry(const dos::SearchRecord& found) {
  DirEntry* entry = nullptr;
  try {
    entry = g_entries.emplace_back(std::make_unique<DirEntry>(DirEntry{found, nullptr, nullptr})).get();
  } catch (const std::bad_alloc&) {
    sys::RunError(sys::kHeapOverflow);
  }
  ++EntryCount;
  if (EntryList == nullptr) {
    EntryList = entry;
    return;
  }
  if (NameLess(*entry, *EntryList)) {
    entry->next = EntryList;
    EntryList->prev = entry;
    EntryList = entry;
    return;
  }
  DirEntry* cur = EntryList;
  while (true) {
    if (cur->next == nullptr) {
      cur->next = entry;
      entry->prev = cur;
      return;
    }
    if (NameLess(*entry, *cur->next)) {
      break;
    }
    cur = cur->next;
  }
  entry->next = cur->next;
  entry->prev = cur;
  cur->next->prev = entry;
  cur->next = entry;
}

const DirEntry* EntryAt(std::int16_t n) {
  const DirEntry* entry = EntryList;
  for (int i = 2; i <= n && entry != nullptr; ++i) {
    entry = entry->next;
  }
  return entry;
}

std::string EntryName(std::int16_t n) {
  const DirEntry* entry = EntryAt(n);
  return entry == nullptr ? std::string() : ShortText(entry->found.name);
}

void ListDirectory(std::string_view directory, std::string_view extension, std::int16_t& count) {
  count = 0;
  const std::string where = ShortText(directory);
  // A bare drive names that drive's current directory: its root is meant.
  if (dos::ChangeDirectory(where == StartDrive ? where + "\\" : where) != dos::kOk) {
    return;
  }
  dos::SearchRecord found;
  int code = dos::FindFirst("*." + ShortText(extension), kEveryEntry, found);
  while (code == dos::kOk) {
    if ((found.attributes & (dos::kDirectory | dos::kVolumeLabel)) == 0) {
      InsertEntry(found);
    }
    code = dos::FindNext(found);
  }
  count = EntryCount;
}
