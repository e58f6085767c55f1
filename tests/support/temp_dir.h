// A fresh directory under the system's temporary directory, removed with everything in it at the end: for unit, end-to-end, fuzz and benchmark runs.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace test_support {

struct TempDir {
  // tag names what the directory is for; the name is also unique among
  // processes side by side and among the directories of one process.
  explicit TempDir(std::string_view tag = "test") {
    static std::atomic<int> counter{0};
    path = std::filesystem::temp_directory_path() /
           ("tavelon_" + std::string(tag) + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
            std::to_string(std::random_device{}() % 1000000));
    Clear();
    std::filesystem::create_directories(path);
  }
  ~TempDir() { Clear(); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Writes a file (binary) relative to the directory and returns its path.
  std::filesystem::path Write(const std::string& name, std::string_view bytes) const {
    const std::filesystem::path p = path / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
  }

  // Removes everything in the directory, and the directory; read-only files
  // and directories a test made do not stop it.
  void Clear() const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ec)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                   ec);
    }
    std::filesystem::remove_all(path, ec);
  }

  std::filesystem::path path;
};

}  // namespace test_support
