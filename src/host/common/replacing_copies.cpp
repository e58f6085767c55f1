// Replacing copies: .NAME.PROCESS.new beside the file, renamed over it once whole.
#include "host/common/replacing_copies.h"

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

#include "host/os/system.h"

namespace host {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kEnd = ".new";

// The process whose copy name is, or 0 when it is no copy's name.
long long CopyingProcess(std::string_view name) {
  if (name.size() < 2 || name.front() != '.' || !name.ends_with(kEnd)) {
    return 0;
  }
  name.remove_prefix(1);
  name.remove_suffix(kEnd.size());
  // The last dot is the one that counts, because the target's own name may hold dots:
  // ".results.tsv.42.new" is "results.tsv.42" by now, and only "42" is the process.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) {
    return 0;  // no process number, or no name before it
  }
  const std::string_view digits = name.substr(dot + 1);
  long long process = 0;
  // std::from_chars would take a leading minus sign, so the first character is tested here.
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') {
    return 0;
  }
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), process);
  // Digits followed by anything else ("42a"), or a number too large for long long, give 0 too.
  return error == std::errc() && end == digits.data() + digits.size() ? process : 0;
}

}  // namespace

// In process 42, data/results.tsv gives data/.results.tsv.42.new. Staying in the target's
// directory lets the rename work within one file system. CopyingProcess takes this form apart
// again, so the two must change together.
fs::path ReplacingCopyOf(const fs::path& target) {
  fs::path name = ".";
  name += target.filename();
  name += "." + std::to_string(os::ProcessId()) + std::string(kEnd);
  return target.parent_path() / name;
}

bool PutInPlace(const fs::path& copy, const fs::path& target) {
  std::error_code ec;
  fs::rename(copy, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(copy, ignored);
    return false;
  }
  return true;
}

void RemoveStaleCopies(const fs::path& directory) {
  std::error_code ec;
  // A directory that cannot be opened gives an empty loop, not an exception.
  for (const auto& entry : fs::directory_iterator(directory, ec)) {
    const std::u8string name = entry.path().filename().u8string();
    const long long process = CopyingProcess(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
    std::error_code entry_ec;
    // The 0 of an ordinary name stops here, before the system is asked about a process; this
    // process's own copy may still be in use and stays.
    if (process > 0 && process != os::ProcessId() && os::ProcessGone(process) && entry.is_regular_file(entry_ec)) {
      fs::remove(entry.path(), entry_ec);
    }
  }
}

}  // namespace host
