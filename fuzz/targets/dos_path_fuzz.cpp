// Fuzz target: DOS paths on mounted drives; whatever their dots, drive letters, separators and case, none leads outside its drive.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_machine.h"
#include "platform/dos_files.h"
#include "platform/machine/drives.h"
#include "platform/machine/power_on.h"
#include "platform/private/dos_path.h"

namespace {

namespace fs = std::filesystem;

// Two drives side by side, each with a few levels of directories and files,
// a directory beside them that no path may reach, and links between them.
struct Tree {
  fs::path top;
  fs::path c;
  fs::path d;
  Tree() {
    top = fuzz::GameDirectory() / "tree";
    c = top / "drive_c";
    d = top / "drive_d";
    for (const fs::path& dir :
         {c / "GAMES" / "TAVELON", c / "games2" / "Deep" / "er", c / ".hid", d / "DATA", top / "outside" / "GAMES"}) {
      fs::create_directories(dir);
    }
    for (const fs::path& file : {c / "TAVELON.LIB", c / "GAMES" / "TAVELON" / "tavelon.usr", c / "games2" / "A.ICO",
                                 d / "DATA" / "X.1FO", top / "outside" / "SECRET.TXT", top / "SECRET.TXT"}) {
      std::ofstream(file) << "x";
    }
    // Host links, leading inside the drive and out of it.
    std::error_code ec;
    fs::create_directory_symlink(top / "outside", c / "LINKOUT", ec);
    fs::create_directory_symlink(c / "GAMES", c / "games2" / "LINKIN", ec);
    fs::create_directory_symlink("../../outside", c / "GAMES" / "UP", ec);
    fs::create_symlink(top / "SECRET.TXT", c / "SECRET.LNK", ec);
    fs::create_symlink(c / "TAVELON.LIB", d / "LIB.LNK", ec);
  }
};

const Tree& TheTree() {
  static const Tree tree;
  return tree;
}

bool Inside(const fs::path& host, const fs::path& root) {
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(host, ec);
  if (ec) {
    return false;
  }
  const fs::path rel = real.lexically_relative(fs::weakly_canonical(root));
  return !rel.empty() && *rel.begin() != "..";
}

bool OnADrive(const std::string& host) {
  return host.empty() || Inside(host, TheTree().c) || Inside(host, TheTree().d);
}

// Where a path leads on the host lies on a drive. For a name DOS does not
// see, the host path is where a new file would go: a link leading out may
// lie there under that name (creating it is refused), so only its directory
// must be on the drive.
bool LeadsOntoADrive(std::string_view path) {
  const std::string host = dos::HostPath(path);
  if (host.empty()) return true;
  std::uint8_t attributes = 0;
  // A path that ends in a separator, a dot part or its drive names a directory.
  dos::PathText split;
  dos::SplitPathText(path, split);
  const bool directory = split.trailing_separator || split.parts.empty() || dos::IsDotPart(split.parts.back());
  if (dos::GetAttributes(path, attributes) == dos::kOk || directory) return OnADrive(host);
  return OnADrive(fs::path(host).parent_path().string());
}

void CheckCurrentDirectory() {
  const std::string current = dos::CurrentDirectory();
  fuzz::Check(current.size() >= 3 && current[1] == ':' && current[2] == '\\', "a current directory without a drive");
  fuzz::Check(current.size() <= 3 || current.back() != '\\', "a current directory with a trailing separator");
  fuzz::Check(OnADrive(dos::HostPath(current)), "the current directory lies outside its drive");
}

}  // namespace

// The input: a directory to change to, a newline, then a path to look at.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Tree& tree = TheTree();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto newline = input.find('\n');
  const std::string_view cd = newline == std::string_view::npos ? std::string_view{} : input.substr(0, newline);
  const std::string_view path = newline == std::string_view::npos ? input : input.substr(newline + 1);

  dos::ResetDos();
  dos::Mount('C', tree.c.string());
  dos::Mount('d', tree.d.string());
  dos::SetStartDirectory("C:\\");
  if (!cd.empty()) {
    dos::ChangeDirectory(cd);
  }
  CheckCurrentDirectory();

  const std::string host = dos::HostPath(path);
  std::uint8_t attributes = 0;
  const bool seen = dos::GetAttributes(path, attributes) == dos::kOk;
  fuzz::Check(LeadsOntoADrive(path), "a path resolves outside its drive");

  // Pieces of the path as paths of their own: every prefix that ends at a separator.
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '\\' || path[i] == '/') {
      fuzz::Check(LeadsOntoADrive(path.substr(0, i + 1)), "a directory prefix resolves outside its drive");
    }
  }

  dos::Handle handle = -1;
  if (dos::Open(path, dos::OpenMode::kRead, handle) == dos::kOk) {
    fuzz::Check(!host.empty() && fs::is_regular_file(host), "a file opened that the path does not name");
    fuzz::Check(OnADrive(host), "a file opened outside its drive");
    dos::Close(handle);
  }
  if (seen) {
    fuzz::Check(!host.empty(), "attributes of a file the path does not name");
  }

  // A new file lands on a drive, and only where the path says.
  std::error_code ec;
  if (!host.empty() && !fs::exists(host, ec) && dos::Create(path, handle) == dos::kOk) {
    dos::Close(handle);
    fuzz::Check(fs::is_regular_file(host), "a file created somewhere else than its path names");
    fuzz::Check(OnADrive(host), "a file created outside its drive");
    fs::remove(host, ec);
  }

  dos::SearchRecord found;
  int code = dos::FindFirst(path, 0x3F, found);
  for (int n = 0; code == dos::kOk && n < 64; ++n) {
    std::string name;
    bool hidden = false;
    fuzz::Check(found.name == "." || found.name == ".." || dos::HostNameToDos(found.name, name, hidden),
                "a search found a name DOS cannot have");
    code = dos::FindNext(found);
  }

  if (dos::ChangeDirectory(path) == dos::kOk) {
    CheckCurrentDirectory();
  }
  return 0;
}
