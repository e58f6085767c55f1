// DOS files and directories on drives mounted from host directories.
#include "platform/dos_files.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/machine/clock.h"
#include "platform/machine/drives.h"
#include "platform/machine/host_files.h"
#include "platform/machine/power_on.h"
#include "platform/private/dos_path.h"

namespace dos {
namespace {

namespace fs = std::filesystem;

constexpr int kDriveCount = 26;
constexpr int kDefaultDrive = 2;  // C:
// DOS gives a program 20 handles; the first five belong to the standard devices.
constexpr Handle kFirstHandle = 5;
constexpr Handle kHandleLimit = 20;
constexpr std::size_t kFileSlots = kHandleLimit - kFirstHandle;
constexpr std::uint32_t kMaxPosition = std::numeric_limits<std::uint32_t>::max();

// One directory level of a drive's current directory: the name DOS shows and the host's.
struct Component {
  std::string dos;
  std::string host;
};

struct Drive {
  bool mounted = false;
  fs::path root;
  fs::path real_root;              // root with every link resolved: no path leads outside it
  std::vector<Component> current;  // from the root down
};

struct OpenFile {
  std::filebuf buffer;
  fs::path host;
  OpenMode mode = OpenMode::kRead;
  // Kept here rather than in the host stream: DOS allows positions past the end.
  std::uint32_t position = 0;
  bool changed = false;  // created or written to
  // A handle open for writing holds the host's lock from its first size
  // query or write until it is closed or the machine next hands control to
  // the host (negative: none held).
  int lock = -1;
  // Opened for a reader (kReadWriteOrRead): its size is read without the
  // lock, so that a game reading its library never waits for another
  // process's writer in the same directory.
  bool for_reading = false;
};

// The entries of the latest search, so that find-next does not list the
// directory again; another search with the same record state rebuilds them.
struct Listing {
  bool valid = false;
  std::string directory;
  std::string pattern;
  std::uint8_t mask = 0;
  std::vector<SearchRecord> entries;
};

struct State {
  std::array<Drive, kDriveCount> drives;
  int current_drive = kDefaultDrive;
  std::array<std::unique_ptr<OpenFile>, kFileSlots> files;
  Listing listing;
  std::uint64_t written_closed = 0;
  // The host file the latest open found missing, until the next open or
  // create: a create right after it makes the file that open looked for.
  fs::path found_missing;
  // Files that stand for host files elsewhere, by the host path they would have.
  std::map<fs::path, fs::path> mounted_files;
};

State& Dos() {
  static State state;
  return state;
}

// ---- Host directory entries -------------------------------------------------

struct HostEntry {
  std::string host;
  std::string dos;
  bool hidden = false;
  bool directory = false;
};

std::string HostNameOf(const fs::path& path) {
  const std::u8string name = path.filename().u8string();
  return std::string(name.begin(), name.end());
}

// A link leads where its resolved target is: it exists for DOS only when
// that lies inside the drive's directory.
bool LeadsInside(const fs::path& link, const fs::path& real_root) {
  std::error_code ec;
  const fs::path target = fs::canonical(link, ec);
  if (ec) {
    return false;
  }
  const fs::path relative = target.lexically_relative(real_root);
  return !relative.empty() && *relative.begin() != "..";
}

// Only directories and regular files exist for DOS (no devices, pipes,
// dangling links, links leading out of the drive). The name is checked
// first: most entries need no stat.
template <typename Wanted>
std::optional<HostEntry> Visible(const fs::directory_entry& entry, const fs::path& real_root, Wanted wanted) {
  HostEntry result;
  result.host = HostNameOf(entry.path());
  if (!HostNameToDos(result.host, result.dos, result.hidden) || !wanted(result.dos)) {
    return std::nullopt;
  }
  std::error_code ec;
  if (entry.is_symlink(ec) && !LeadsInside(entry.path(), real_root)) {
    return std::nullopt;
  }
  const auto status = entry.status(ec);
  if (ec) {
    return std::nullopt;
  }
  if (fs::is_directory(status)) {
    result.directory = true;
  } else if (!fs::is_regular_file(status)) {
    return std::nullopt;
  }
  return result;
}

// Several host names can give one DOS name: the name exactly as written
// wins, then a name without the hiding dot, then the first in byte order.
bool Preferred(const HostEntry& a, const HostEntry& b, std::string_view written) {
  const bool a_exact = a.host == written;
  const bool b_exact = b.host == written;
  if (a_exact != b_exact) {
    return a_exact;
  }
  if (a.hidden != b.hidden) {
    return !a.hidden;
  }
  return a.host < b.host;
}

template <typename Wanted, typename Visit>
void ForEachVisible(const fs::path& directory, const fs::path& real_root, Wanted wanted, Visit visit) {
  std::error_code ec;
  fs::directory_iterator it(directory, ec);
  for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    if (auto entry = Visible(*it, real_root, wanted)) {
      visit(*entry);
    }
  }
}

std::optional<HostEntry> Lookup(const fs::path& directory, const fs::path& real_root, std::string_view written,
                                const std::string& dos_name) {
  std::optional<HostEntry> best;
  const auto wanted = [&dos_name](const std::string& name) { return name == dos_name; };
  ForEachVisible(directory, real_root, wanted, [&](const HostEntry& entry) {
    if (!best || Preferred(entry, *best, written)) {
      best = entry;
    }
  });
  return best;
}

bool IsReadOnly(const fs::path& path) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  return !ec && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

std::uint8_t AttributesOf(const HostEntry& entry, const fs::path& host) {
  std::uint8_t attributes = entry.directory ? kDirectory : kArchive;
  if (entry.hidden) {
    attributes |= kHidden;
  }
  if (IsReadOnly(host)) {
    attributes |= kReadOnly;
  }
  return attributes;
}

std::uint32_t Clamp32(std::uintmax_t value) {
  return static_cast<std::uint32_t>(std::min<std::uintmax_t>(value, kMaxPosition));
}

// A file time as system time; through the clocks' present moments where the
// standard library has no conversion (older libc++, as in the browser build).
template <class FileClock>
std::chrono::system_clock::time_point ToSystemTime(typename FileClock::time_point t) {
  if constexpr (requires { FileClock::to_sys(t); }) {
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(FileClock::to_sys(t));
  } else {
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(t - FileClock::now() +
                                                                             std::chrono::system_clock::now());
  }
}

// Packed DOS date (high word) and time (low word) of the host's modification
// time in local time, within the DOS range 1980..2107.
std::uint32_t PackedDosTime(const fs::path& path) {
  constexpr std::uint32_t kEarliest = ((1u << 5) | 1u) << 16;  // 1980-01-01 00:00:00
  constexpr std::uint32_t kLatest = ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);
  std::error_code ec;
  const auto written = fs::last_write_time(path, ec);
  if (ec) {
    return kEarliest;
  }
  const auto system = ToSystemTime<fs::file_time_type::clock>(written);
  const std::time_t seconds = std::chrono::system_clock::to_time_t(system);
  const std::tm* local = std::localtime(&seconds);
  if (local == nullptr || local->tm_year + 1900 < 1980) {
    return kEarliest;
  }
  if (local->tm_year + 1900 > 2107) {
    return kLatest;
  }
  const auto date =
      static_cast<std::uint32_t>(((local->tm_year - 80) << 9) | ((local->tm_mon + 1) << 5) | local->tm_mday);
  const auto time = static_cast<std::uint32_t>((local->tm_hour << 11) | (local->tm_min << 5) | (local->tm_sec / 2));
  return (date << 16) | time;
}

// ---- DOS paths to host paths ------------------------------------------------

const fs::path& RealRoot(int drive) { return Dos().drives[static_cast<std::size_t>(drive)].real_root; }

// Where a DOS path leads: a directory on a drive and the final name as written.
struct Location {
  int drive = kDefaultDrive;
  bool drive_named = false;
  std::vector<Component> directory;
  fs::path host_directory;
  std::string name;
};

// A name the host's file system keeps for a device is a bad name here.
bool HostReserves(std::string_view dos_name) {
  const platform::HostFiles* host = platform::InstalledHostFiles();
  return host != nullptr && host->reserved_name(dos_name);
}

// Resolves the directory part of a path (all of it unless split_name).
// ".." stops at the root; "." and ".." are taken as written, before any
// lookup, as DOS canonicalises a path. A bad or unmounted drive gives
// bad_drive_error, everything else that fails kPathNotFound.
int Locate(std::string_view text, bool split_name, int bad_drive_error, Location& where) {
  where = Location{};
  PathText path;
  switch (SplitPathText(text, path)) {
    case PathTextError::kOk: break;
    case PathTextError::kTooLong: return kPathNotFound;
    case PathTextError::kBadDrive: return bad_drive_error;
  }
  State& dos = Dos();
  where.drive_named = path.drive >= 0;
  where.drive = where.drive_named ? path.drive : dos.current_drive;
  const Drive& drive = dos.drives[static_cast<std::size_t>(where.drive)];
  if (!drive.mounted) {
    return bad_drive_error;
  }
  if (split_name && !path.parts.empty() && !path.trailing_separator && !IsDotPart(path.parts.back())) {
    where.name = std::move(path.parts.back());
    path.parts.pop_back();
  }

  struct Step {
    std::string written;
    std::optional<Component> resolved;
  };
  std::vector<Step> steps;
  if (!path.absolute) {
    for (const Component& component : drive.current) {
      steps.push_back({{}, component});
    }
  }
  for (std::string& part : path.parts) {
    if (part == ".") {
      continue;
    }
    if (part == "..") {
      if (!steps.empty()) {
        steps.pop_back();
      }
      continue;
    }
    steps.push_back({std::move(part), std::nullopt});
  }

  fs::path host = drive.root;
  for (Step& step : steps) {
    if (!step.resolved) {
      std::string dos_name;
      if (!NormalizeName(step.written, dos_name) || HostReserves(dos_name)) {
        return kPathNotFound;
      }
      const auto entry = Lookup(host, drive.real_root, step.written, dos_name);
      if (!entry || !entry->directory) {
        return kPathNotFound;
      }
      step.resolved = Component{entry->dos, entry->host};
    }
    host /= step.resolved->host;
    where.directory.push_back(*step.resolved);
  }
  std::error_code ec;
  if (!fs::is_directory(host, ec)) {
    return kPathNotFound;  // a current directory removed on the host
  }
  if (!LeadsInside(host, drive.real_root)) {
    return kPathNotFound;  // a current directory whose link was turned outwards
  }
  where.host_directory = std::move(host);
  return kOk;
}

std::string DirectoryText(int drive, const std::vector<Component>& directory) {
  std::string text{static_cast<char>('A' + drive), ':'};
  for (const Component& component : directory) {
    text += '\\';
    text += component.dos;
  }
  if (directory.empty()) {
    text += '\\';
  }
  return text;
}

// A file path: its directory, its DOS name and the host entry when one exists.
struct Target {
  Location where;
  std::string dos_name;
  std::optional<HostEntry> entry;
  fs::path host;  // the entry's host path, or the one a new file would get
};

int FindTarget(std::string_view text, int bad_name_error, Target& target) {
  if (const int error = Locate(text, true, kPathNotFound, target.where); error != kOk) {
    return error;
  }
  if (target.where.name.empty() || !NormalizeName(target.where.name, target.dos_name) ||
      HostReserves(target.dos_name)) {
    return bad_name_error;
  }
  const auto& mounted_files = Dos().mounted_files;
  if (const auto mounted = mounted_files.find(target.where.host_directory / target.dos_name);
      mounted != mounted_files.end()) {
    target.entry = HostEntry{mounted->second.string(), target.dos_name};
    target.host = mounted->second;
    return kOk;
  }
  target.entry = Lookup(target.where.host_directory, RealRoot(target.where.drive), target.where.name, target.dos_name);
  target.host = target.where.host_directory / (target.entry ? target.entry->host : target.dos_name);
  return kOk;
}

int ChangeDirectoryNow(std::string_view text, int bad_drive_error) {
  if (text.empty() || text.front() == '\0') {
    return kPathNotFound;
  }
  Location where;
  if (const int error = Locate(text, false, bad_drive_error, where); error != kOk) {
    return error;
  }
  State& dos = Dos();
  dos.drives[static_cast<std::size_t>(where.drive)].current = std::move(where.directory);
  if (where.drive_named) {
    dos.current_drive = where.drive;
  }
  return kOk;
}

// ---- Handles ------------------------------------------------------------------

OpenFile* FileOf(Handle handle) {
  if (handle < kFirstHandle || handle >= kHandleLimit) {
    return nullptr;
  }
  return Dos().files[static_cast<std::size_t>(handle - kFirstHandle)].get();
}

std::optional<std::size_t> FreeSlot() {
  const auto& files = Dos().files;
  const auto it = std::find(files.begin(), files.end(), nullptr);
  if (it == files.end()) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(it - files.begin());
}

int OpenHost(const fs::path& host, OpenMode mode, std::ios::openmode host_mode, std::size_t slot, Handle& handle) {
  auto file = std::make_unique<OpenFile>();
  file->mode = mode;
  file->host = host;
  // Unbuffered: a write goes to the host file at once, so that its count is
  // what reached the file when the disk is full or a size limit is met.
  file->buffer.pubsetbuf(nullptr, 0);
  if (file->buffer.open(host, host_mode | std::ios::binary) == nullptr) {
    return kAccessDenied;
  }
  Dos().files[slot] = std::move(file);
  handle = kFirstHandle + static_cast<Handle>(slot);
  return kOk;
}

bool Failed(std::streampos position) { return position == std::streampos(std::streamoff(-1)); }

// The file a handle writes, with every link resolved: a link inside the drive
// stays a link, and what it leads to is what is locked and replaced.
fs::path WrittenFile(const OpenFile& file) {
  std::error_code ec;
  const fs::path target = fs::canonical(file.host, ec);
  return ec ? file.host : target;
}

void LetGo(OpenFile& file) {
  const platform::HostFiles* host = platform::InstalledHostFiles();
  if (file.lock >= 0 && host != nullptr) {
    host->unlock(file.lock);
  }
  file.lock = -1;
}

// Copies (made by the host's one scheme) that killed processes left beside
// files of this directory go, under the directory's writers' lock.
void RemoveStaleCopies(const fs::path& directory) {
  if (const platform::HostFiles* host = platform::InstalledHostFiles(); host != nullptr) {
    host->remove_stale_copies(directory);
  }
}

// An operation on a handle charges its time; while the handle holds its lock
// the host is not synced in between (the sync waits for the next other operation).
void ChargeOn(Handle handle, double cost) {
  const OpenFile* file = FileOf(handle);
  if (file != nullptr && file->lock >= 0) {
    platform::ChargeFileOperation(cost);
  } else {
    platform::Charge(cost);
  }
}

// A stop requested while a writer waited for another process's lock: the
// host takes it now, and the program halts here as at any operation. What is
// returned is seen only should the program be halting already.
int StopAtOnce() {
  platform::RequestHostSync();
  platform::Charge(platform::Micros{0});
  return kAccessDenied;
}

// Before a handle open for writing learns the file's size or changes it:
// other processes' writers are kept out, and the handle reads the file as it
// is now (another process may have replaced it since the open).
int HoldLock(OpenFile& file) {
  const platform::HostFiles* host = platform::InstalledHostFiles();
  if (file.mode == OpenMode::kRead || file.lock >= 0 || host == nullptr) {
    return kOk;
  }
  // One lock at a time, so that this process never waits while it holds one.
  LetLocksGo();
  const fs::path target = WrittenFile(file);
  file.lock = host->lock(target);
  if (file.lock == platform::kLockStopped) {
    file.lock = -1;
    return StopAtOnce();
  }
  if (file.lock < 0) {
    return kOk;
  }
  RemoveStaleCopies(target.parent_path());
  file.buffer.close();
  file.buffer.pubsetbuf(nullptr, 0);
  // As it was opened: for reading and writing, or for reading where the medium allows no more.
  if (file.buffer.open(file.host, std::ios::in | std::ios::out | std::ios::binary) == nullptr &&
      file.buffer.open(file.host, std::ios::in | std::ios::binary) == nullptr) {
    LetGo(file);
    return kAccessDenied;
  }
  return kOk;
}

// The host may cut a write at a boundary of its 4 KB pages when the process is
// killed in the middle of it; a write within one page reaches the file whole.
constexpr std::uint64_t kHostPage = 4096;

bool CrossesHostPage(std::uint64_t from, std::uint64_t to) { return from / kHostPage != (to - 1) / kHostPage; }

// Writes count bytes at the position into a copy of the file that then takes
// its place, so that a process killed on the way leaves the file as it was
// (at worst with a stray copy beside it that DOS cannot see and a later run
// removes). The copy keeps the file's owner, group and mode. False when no
// copy can be made (no host lends the copies' names, a directory that cannot
// be written, no room for a whole copy, an owner this process cannot give):
// the write is then made in place.
bool WriteByReplacing(OpenFile& file, const void* buffer, std::uint32_t count, int& result) {
  const platform::HostFiles* host = platform::InstalledHostFiles();
  if (host == nullptr) {
    return false;
  }
  const fs::path target = WrittenFile(file);
  const fs::path copy = host->replacing_copy(target);
  std::error_code ec;
  {
    std::ofstream out(copy, std::ios::binary | std::ios::trunc);
    if (!out) {
      return false;
    }
    std::ifstream in(target, std::ios::binary);
    std::vector<char> chunk(65536);
    while (in && out) {
      in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      out.write(chunk.data(), in.gcount());
    }
    const bool copied = in.eof() && !in.bad() && out.good();
    out.seekp(file.position);
    out.write(static_cast<const char*>(buffer), count);
    out.close();
    if (!copied || out.fail() || !host->keep_owner(target, copy)) {
      fs::remove(copy, ec);
      return false;
    }
  }
  fs::permissions(copy, fs::status(target, ec).permissions(), ec);
  file.buffer.close();
  result = host->put_in_place(copy, target) ? kOk : kDiskWriteError;
  file.buffer.pubsetbuf(nullptr, 0);
  if (file.buffer.open(file.host, std::ios::in | std::ios::out | std::ios::binary) == nullptr) {
    file.buffer.open(file.host, std::ios::in | std::ios::binary);
  }
  return true;
}

// ---- Searches -----------------------------------------------------------------

std::vector<SearchRecord> BuildListing(const Location& where, const FcbName& pattern, std::uint8_t mask) {
  // Ordinary entries always; hidden, system and directory entries only
  // when the mask asks for them. A mask of the volume-label bit alone asks
  // for the label only, and these drives have none.
  const auto included = [mask](std::uint8_t attributes) {
    if (mask == kVolumeLabel) {
      return false;
    }
    return (attributes & (kHidden | kSystem | kDirectory) & ~mask) == 0;
  };
  std::vector<SearchRecord> entries;
  const auto add = [&](std::uint8_t attributes, const fs::path& host, std::string name) {
    SearchRecord record;
    record.attributes = attributes;
    record.time = PackedDosTime(host);
    if ((attributes & kDirectory) == 0) {
      std::error_code ec;
      const auto size = fs::file_size(host, ec);
      record.size = ec ? 0 : Clamp32(size);
    }
    record.name = std::move(name);
    entries.push_back(std::move(record));
  };

  // A subdirectory starts with its "." and ".." entries, as on DOS.
  if (!where.directory.empty()) {
    for (const char* dots : {".", ".."}) {
      if (FcbMatches(pattern, NameToFcb(dots)) && included(kDirectory)) {
        add(kDirectory, where.host_directory, dots);
      }
    }
  }
  std::map<std::string, HostEntry> by_name;
  const auto wanted = [&pattern](const std::string& name) { return FcbMatches(pattern, NameToFcb(name)); };
  ForEachVisible(where.host_directory, RealRoot(where.drive), wanted, [&](const HostEntry& entry) {
    auto [it, inserted] = by_name.try_emplace(entry.dos, entry);
    if (!inserted && Preferred(entry, it->second, entry.dos)) {
      it->second = entry;
    }
  });
  // Descending name order: deterministic, and never the order a caller
  // that sorts for itself would produce by accident.
  for (auto it = by_name.rbegin(); it != by_name.rend(); ++it) {
    const HostEntry& entry = it->second;
    const fs::path host = where.host_directory / entry.host;
    const std::uint8_t attributes = AttributesOf(entry, host);
    if (included(attributes)) {
      add(attributes, host, entry.dos);
    }
  }
  return entries;
}

int Deliver(const std::vector<SearchRecord>& entries, SearchRecord& record) {
  if (record.next_index >= entries.size()) {
    return kNoMoreFiles;
  }
  const SearchRecord& found = entries[record.next_index];
  record.attributes = found.attributes;
  record.time = found.time;
  record.size = found.size;
  record.name = found.name;
  ++record.next_index;
  return kOk;
}

}  // namespace

// ---- Drives and directories -----------------------------------------------------

void Mount(char letter, const std::string& host_directory) {
  if (letter >= 'a' && letter <= 'z') {
    letter = static_cast<char>(letter - 'a' + 'A');
  }
  if (letter < 'A' || letter > 'Z' || host_directory.empty()) {
    return;
  }
  std::error_code ec;
  fs::path root = fs::absolute(fs::path(host_directory), ec);
  if (ec) {
    root = fs::path(host_directory);
  }
  Drive& drive = Dos().drives[static_cast<std::size_t>(letter - 'A')];
  drive = Drive{};
  drive.mounted = true;
  drive.root = root.lexically_normal();
  // The mounted directory may itself be a link; what lies inside it is judged from where it leads.
  drive.real_root = fs::canonical(drive.root, ec);
  if (ec) {
    drive.real_root = drive.root;
  }
}

int MountFile(std::string_view dos_path, const std::string& host_file) {
  Target target;
  if (const int error = FindTarget(dos_path, kFileNotFound, target); error != kOk) {
    return error;
  }
  std::error_code ec;
  const fs::path absolute = fs::absolute(fs::path(host_file), ec);
  Dos().mounted_files[target.where.host_directory / target.dos_name] = ec ? fs::path(host_file) : absolute;
  return kOk;
}

void UnmountAll() {
  for (Drive& drive : Dos().drives) {
    drive = Drive{};
  }
  Dos().listing = Listing{};
  Dos().mounted_files.clear();
}

int SetStartDirectory(std::string_view dos_path) { return ChangeDirectoryNow(dos_path, kPathNotFound); }

std::string CurrentDirectory() {
  platform::Charge(platform::Speed().dos_call);
  const State& dos = Dos();
  return DirectoryText(dos.current_drive, dos.drives[static_cast<std::size_t>(dos.current_drive)].current);
}

int ChangeDirectory(std::string_view dos_path) {
  platform::Charge(platform::Speed().dos_call);
  return ChangeDirectoryNow(dos_path, kInvalidDrive);
}

// ---- Files --------------------------------------------------------------------------

int Open(std::string_view dos_path, OpenMode mode, Handle& handle) {
  platform::Charge(platform::Speed().file_open);
  Dos().found_missing.clear();
  const auto slot = FreeSlot();
  if (!slot) {
    return kTooManyOpenFiles;
  }
  Target target;
  if (const int error = FindTarget(dos_path, kFileNotFound, target); error != kOk) {
    return error;
  }
  if (!target.entry) {
    Dos().found_missing = target.host;
    return kFileNotFound;
  }
  // Checked here, not left to the host: a process running as root may write anything.
  if (target.entry->directory) {
    return kAccessDenied;
  }
  if (mode == OpenMode::kReadWriteOrRead) {
    // One call for the program: for reading alone where writing is refused.
    if (IsReadOnly(target.host) ||
        OpenHost(target.host, OpenMode::kReadWrite, std::ios::in | std::ios::out, *slot, handle) != kOk) {
      if (const int result = OpenHost(target.host, OpenMode::kRead, std::ios::in, *slot, handle); result != kOk) {
        return result;
      }
    }
    FileOf(handle)->for_reading = true;
    return kOk;
  }
  if (mode != OpenMode::kRead && IsReadOnly(target.host)) {
    return kAccessDenied;
  }
  const auto host_mode = mode == OpenMode::kRead ? std::ios::in : std::ios::in | std::ios::out;
  return OpenHost(target.host, mode, host_mode, *slot, handle);
}

int Create(std::string_view dos_path, Handle& handle) {
  platform::Charge(platform::Speed().file_open);
  const fs::path found_missing = std::move(Dos().found_missing);
  Dos().found_missing.clear();
  const auto slot = FreeSlot();
  if (!slot) {
    return kTooManyOpenFiles;
  }
  Target target;
  if (const int error = FindTarget(dos_path, kPathNotFound, target); error != kOk) {
    return error;
  }
  // Made or emptied under the writers' lock of its directory, looked up again
  // under it: another process's writer may have made the file meanwhile.
  int lock = -1;
  if (const platform::HostFiles* host = platform::InstalledHostFiles(); host != nullptr) {
    LetLocksGo();
    lock = host->lock(target.host);
    if (lock == platform::kLockStopped) {
      return StopAtOnce();
    }
    if (const int error = FindTarget(dos_path, kPathNotFound, target); error != kOk) {
      if (lock >= 0) host->unlock(lock);
      return error;
    }
  }
  const auto refuse = [&lock](int error) {
    if (lock >= 0) platform::InstalledHostFiles()->unlock(lock);
    return error;
  };
  // The file the open just before found missing has been made since by
  // another process: it is the file, kept as it is; on DOS no one else could
  // have come between the two calls.
  bool empty_it = true;
  if (target.entry) {
    if (target.entry->directory || IsReadOnly(target.host)) {
      return refuse(kAccessDenied);
    }
    empty_it = found_missing.empty() || found_missing != target.host;
  } else {
    // Something DOS cannot see (a pipe, a dangling link) is never replaced;
    // a file that a writer without the lock made since the lookup is the file.
    std::error_code ec;
    if (fs::symlink_status(target.host, ec).type() != fs::file_type::not_found) {
      if (FindTarget(dos_path, kPathNotFound, target) != kOk || !target.entry || target.entry->directory ||
          IsReadOnly(target.host)) {
        return refuse(kAccessDenied);
      }
    }
    // Made without emptying: a writer that takes no lock may have made it this instant.
    std::ofstream(target.host, std::ios::binary | std::ios::app);
    empty_it = false;
  }
  const auto host_mode = std::ios::in | std::ios::out | (empty_it ? std::ios::trunc : std::ios::openmode{});
  const int result = OpenHost(target.host, OpenMode::kReadWrite, host_mode, *slot, handle);
  if (result != kOk) {
    return refuse(result);
  }
  OpenFile* file = FileOf(handle);
  file->changed = true;
  file->lock = lock;
  if (lock >= 0) {
    RemoveStaleCopies(target.where.host_directory);
  }
  return kOk;
}

int Close(Handle handle) {
  ChargeOn(handle, platform::Speed().file_open);
  OpenFile* file = FileOf(handle);
  if (file == nullptr) {
    return kInvalidHandle;
  }
  const bool closed = file->buffer.close() != nullptr;
  LetGo(*file);
  if (file->changed) {
    ++Dos().written_closed;
  }
  Dos().files[static_cast<std::size_t>(handle - kFirstHandle)].reset();
  return closed ? kOk : kDiskWriteError;
}

int Read(Handle handle, void* buffer, std::uint32_t count, std::uint32_t& got) {
  const platform::SpeedProfile& speed = platform::Speed();
  ChargeOn(handle, static_cast<double>(speed.file_io_base) + speed.file_per_byte * count);
  got = 0;
  OpenFile* file = FileOf(handle);
  if (file == nullptr) {
    return kInvalidHandle;
  }
  if (file->mode == OpenMode::kWrite) {
    return kAccessDenied;
  }
  count = std::min(count, kMaxPosition - file->position);
  if (count == 0) {
    return kOk;
  }
  if (buffer == nullptr) {
    return kInvalidFunction;
  }
  if (Failed(file->buffer.pubseekpos(file->position, std::ios::in))) {
    return kAccessDenied;
  }
  const std::streamsize n = file->buffer.sgetn(static_cast<char*>(buffer), count);
  got = n > 0 ? static_cast<std::uint32_t>(n) : 0;
  file->position += got;
  return kOk;
}

int Write(Handle handle, const void* buffer, std::uint32_t count, std::uint32_t& written) {
  const platform::SpeedProfile& speed = platform::Speed();
  ChargeOn(handle, static_cast<double>(speed.file_io_base) + speed.file_per_byte * count);
  written = 0;
  OpenFile* file = FileOf(handle);
  if (file == nullptr) {
    return kInvalidHandle;
  }
  if (file->mode == OpenMode::kRead) {
    return kAccessDenied;
  }
  if (const int error = HoldLock(*file); error != kOk) {
    return error;
  }
  if (count == 0) {
    // As on DOS: a write of nothing makes the file end at the position, shorter or longer.
    std::error_code ec;
    fs::resize_file(file->host, file->position, ec);
    return ec ? kAccessDenied : kOk;
  }
  if (buffer == nullptr) {
    return kInvalidFunction;
  }
  if (count > kMaxPosition - file->position) {
    return kDiskWriteError;
  }
  std::filebuf& host = file->buffer;
  const std::streampos end = host.pubseekoff(0, std::ios::end, std::ios::out);
  if (Failed(end)) {
    return kDiskWriteError;
  }
  // A write that lengthens the file across a host page goes in whole or not at all.
  const std::uint64_t stop = std::uint64_t{file->position} + count;
  if (file->position <= std::streamoff(end) && stop > static_cast<std::uint64_t>(std::streamoff(end)) &&
      CrossesHostPage(file->position, stop)) {
    int code = kOk;
    if (WriteByReplacing(*file, buffer, count, code)) {
      if (code == kOk) {
        written = count;
        file->position += count;
      }
      return code;
    }
  }
  // A write past the end fills the gap; DOS leaves whatever the disk held, we write zeros.
  if (static_cast<std::streamoff>(file->position) > std::streamoff(end)) {
    constexpr std::size_t kChunk = 4096;
    const std::array<char, kChunk> zeros{};
    std::streamoff gap = static_cast<std::streamoff>(file->position) - std::streamoff(end);
    file->changed = true;
    while (gap > 0) {
      const auto n = static_cast<std::streamsize>(std::min<std::streamoff>(gap, kChunk));
      if (host.sputn(zeros.data(), n) != n) {
        host.pubsync();
        return kDiskWriteError;
      }
      gap -= n;
    }
  }
  if (Failed(host.pubseekpos(file->position, std::ios::out))) {
    return kDiskWriteError;
  }
  const std::streamsize n = host.sputn(static_cast<const char*>(buffer), count);
  const bool synced = host.pubsync() == 0;
  written = n > 0 ? static_cast<std::uint32_t>(n) : 0;
  file->position += written;
  file->changed = file->changed || written > 0;
  return (written == count && synced) ? kOk : kDiskWriteError;
}

int Seek(Handle handle, std::uint32_t position) {
  ChargeOn(handle, platform::Speed().file_seek);
  OpenFile* file = FileOf(handle);
  if (file == nullptr) {
    return kInvalidHandle;
  }
  file->position = position;
  return kOk;
}

int Size(Handle handle, std::uint32_t& size) {
  ChargeOn(handle, platform::Speed().file_seek);
  size = 0;
  OpenFile* file = FileOf(handle);
  if (file == nullptr) {
    return kInvalidHandle;
  }
  // The length is read under the lock: no other process's append can come between it and this handle's writes.
  if (const int error = file->for_reading ? kOk : HoldLock(*file); error != kOk) {
    return error;
  }
  const std::streampos end = file->buffer.pubseekoff(0, std::ios::end, std::ios::in);
  if (Failed(end)) {
    return kAccessDenied;
  }
  size = Clamp32(static_cast<std::uintmax_t>(std::streamoff(end)));
  return kOk;
}

int Position(Handle handle, std::uint32_t& position) {
  ChargeOn(handle, platform::Speed().file_seek);
  position = 0;
  OpenFile* file = FileOf(handle);
  if (file == nullptr) {
    return kInvalidHandle;
  }
  position = file->position;
  return kOk;
}

// ---- Attributes -------------------------------------------------------------------

int GetAttributes(std::string_view dos_path, std::uint8_t& attributes) {
  platform::Charge(platform::Speed().dos_call);
  attributes = 0;
  Target target;
  if (const int error = FindTarget(dos_path, kFileNotFound, target); error != kOk) {
    return error;
  }
  if (!target.entry) {
    return kFileNotFound;
  }
  attributes = AttributesOf(*target.entry, target.host);
  return kOk;
}

int SetAttributes(std::string_view dos_path, std::uint8_t attributes) {
  platform::Charge(platform::Speed().dos_call);
  Target target;
  if (const int error = FindTarget(dos_path, kFileNotFound, target); error != kOk) {
    return error;
  }
  if (!target.entry) {
    return kFileNotFound;
  }
  // Only read-only has a host counterpart that can change; a directory's
  // write bit is left alone so that files can still be made in it.
  if (target.entry->directory) {
    return kOk;
  }
  const auto how = (attributes & kReadOnly) != 0 ? fs::perm_options::remove : fs::perm_options::add;
  std::error_code ec;
  fs::permissions(target.host, fs::perms::owner_write, how, ec);
  return ec ? kAccessDenied : kOk;
}

// ---- Find first / next ----------------------------------------------------------------

int FindFirst(std::string_view dos_pattern, std::uint8_t mask, SearchRecord& record) {
  platform::Charge(platform::Speed().dos_call);
  record = SearchRecord{};
  Location where;
  if (const int error = Locate(dos_pattern, true, kPathNotFound, where); error != kOk) {
    return error;
  }
  FcbName pattern;
  if (where.name.empty() || !PatternToFcb(where.name, pattern)) {
    return kNoMoreFiles;
  }
  record.directory = DirectoryText(where.drive, where.directory);
  record.pattern.assign(pattern.begin(), pattern.end());
  record.mask = mask;
  Listing& listing = Dos().listing;
  listing = Listing{true, record.directory, record.pattern, mask, BuildListing(where, pattern, mask)};
  return Deliver(listing.entries, record);
}

int FindNext(SearchRecord& record) {
  platform::Charge(platform::Speed().dos_call);
  FcbName pattern;
  if (record.pattern.size() != pattern.size()) {
    return kNoMoreFiles;
  }
  Listing& listing = Dos().listing;
  if (!listing.valid || listing.directory != record.directory || listing.pattern != record.pattern ||
      listing.mask != record.mask) {
    Location where;
    if (Locate(record.directory, false, kPathNotFound, where) != kOk) {
      return kNoMoreFiles;
    }
    std::copy(record.pattern.begin(), record.pattern.end(), pattern.begin());
    listing = Listing{true, record.directory, record.pattern, record.mask, BuildListing(where, pattern, record.mask)};
  }
  return Deliver(listing.entries, record);
}

// ---- Host side --------------------------------------------------------------------------

std::string HostPath(std::string_view dos_path) {
  Target target;
  const int error = FindTarget(dos_path, kFileNotFound, target);
  if (error == kOk) {
    return target.host.string();
  }
  if (error == kFileNotFound && target.where.name.empty() && !target.where.host_directory.empty()) {
    return target.where.host_directory.string();  // the path names a directory
  }
  return {};
}

std::uint64_t WrittenFilesClosed() { return Dos().written_closed; }

void LetLocksGo() {
  for (auto& file : Dos().files) {
    if (file) {
      LetGo(*file);
    }
  }
}

void ResetDos() {
  State& dos = Dos();
  LetLocksGo();
  for (auto& file : dos.files) {
    file.reset();
  }
  UnmountAll();
  dos.current_drive = kDefaultDrive;
  dos.found_missing.clear();
}

}  // namespace dos
