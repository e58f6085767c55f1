// Fuzz target: the sorted list of a directory's .ICO files, from host names of any shape.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "fuzz/fuzz_machine.h"
#include "platform/dos_files.h"
#include "toolkit/directory_list.h"

// The input: host names, one a line; a name ending in "/" is made a directory.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  fuzz::FreshMachine();
  const fs::path folder = fuzz::GameDirectory() / "ICONS";
  fs::create_directory(folder);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t made = 0;
  // At most 64 names per input. The count rises for each name tried, even when the host refuses to
  // create it, since errors are dropped.
  for (std::size_t at = 0; at < input.size() && made < 64;) {
    auto end = input.find('\n', at);
    if (end == std::string_view::npos) end = input.size();
    std::string name(input.substr(at, end - at));
    // Moved on before the checks below, so that a skipped name cannot stall the loop. For
    // "a.ico\nB.ICO/" the first name ends at 5 and the next starts at 6.
    at = end + 1;
    const bool directory = !name.empty() && name.back() == '/';
    if (directory) name.pop_back();
    // Dot names and inner slashes would lead out of the folder or into a subdirectory, and a NUL
    // would cut the host path short.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos || name.size() > 200) {
      continue;
    }
    std::error_code ec;
    if (directory) {
      fs::create_directory(folder / name, ec);
    } else {
      std::ofstream(folder / name) << "x";
    }
    ++made;
  }
  // No list has this length, so a count left unset cannot pass for an empty list.
  std::int16_t count = -1;
  const int status = fuzz::StatusOf([&] { ListDirectory("C:\\ICONS", "ICO", count); });
  fuzz::Check(status == -1, "listing a directory ended the program");
  fuzz::Check(count == EntryCount, "the count differs from the list's length");
  std::string previous;
  std::set<std::string> names;
  for (std::int16_t n = 1; n <= count; ++n) {
    const std::string name = EntryName(n);
    fuzz::Check(name.size() > 4 && name.compare(name.size() - 4, 4, ".ICO") == 0, "a listed name is not a .ICO file");
    // Strictly ascending, so equal neighbours fail too; the first name has no predecessor.
    fuzz::Check(n == 1 || previous < name, "the list is not in name order");
    fuzz::Check(names.insert(name).second, "a name listed twice");
    dos::Handle handle = -1;
    fuzz::Check(dos::Open("C:\\ICONS\\" + name, dos::OpenMode::kRead, handle) == dos::kOk,
                "a listed file cannot be opened");
    dos::Close(handle);
    previous = name;
  }
  // With an empty list this asks for entry 1.
  fuzz::Check(EntryName(count + 1).empty(), "an entry beyond the end of the list");
  return 0;
}
