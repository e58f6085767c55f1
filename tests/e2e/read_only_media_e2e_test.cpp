// Read-only media end to end: the game plays from a data directory it cannot write and imports icon files it cannot write, as from a writable copy; the user library keeps its own rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

namespace fs = std::filesystem;

// How the files are kept from being written.
enum class ReadOnly {
  kWritable,      // the reference: an ordinary copy
  kMount,         // bound read-only in a mount namespace: the medium refuses
  kForeignFiles,  // another user's files of mode 444: the permissions refuse, chmod too
};

const char* Name(ReadOnly how) {
  switch (how) {
    case ReadOnly::kWritable: return "Writable";
    case ReadOnly::kMount: return "ReadOnlyMount";
    case ReadOnly::kForeignFiles: return "AnotherUsersFiles";
  }
  return "";
}
std::string CaseName(ReadOnly how) { return Name(how); }

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

bool NamespacesWork() { return std::system("unshare --user --map-root-user --mount true >/dev/null 2>&1") == 0; }

// A copy of the bundled data and the sample icons, with its own directory for pictures beside it.
struct GameCopy {
  e2e::TempDir dir;
  e2e::TempDir shots;
  e2e::TempDir tools;
  GameCopy() {
    for (const auto& entry : fs::directory_iterator(e2e::BundledData())) {
      if (entry.is_regular_file()) fs::copy_file(entry.path(), dir.path / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(e2e::BundledData() / "samples")) {
      fs::copy_file(entry.path(), dir.path / entry.path().filename());
    }
  }

  // The files (every one when the list is empty) made read-only the given way,
  // then the run: in a user (and mount) namespace unless writable.
  e2e::RunResult Run(ReadOnly how, const std::vector<std::string>& files, const std::vector<std::string>& parameters,
                     const std::string& script) const {
    std::vector<fs::path> paths;
    if (files.empty()) {
      paths.push_back(dir.path);
    } else {
      for (const auto& name : files) paths.push_back(dir.path / name);
    }
    std::string list;
    if (how == ReadOnly::kMount) {
      for (const auto& p : paths) list += p.string() + "\n";
    }
    if (how == ReadOnly::kForeignFiles) {
      for (const auto& entry : fs::directory_iterator(dir.path)) {
        const bool chosen =
            files.empty() || std::find(files.begin(), files.end(), entry.path().filename()) != files.end();
        if (!chosen) continue;
        if (::chown(entry.path().c_str(), 1234, 1234) != 0) ADD_FAILURE() << "cannot give away " << entry.path();
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      }
    }
    std::vector<std::string> args = {"--dir", dir.path.string(), "--"};
    args.insert(args.end(), parameters.begin(), parameters.end());
    if (how == ReadOnly::kWritable) return e2e::RunTavelon(args, script);
    const fs::path listed = tools.Write("read_only.txt", list);
    // The game run in namespaces of its own, the listed paths bound read-only there.
    const fs::path wrapper =
        tools.Write("run.sh",
                    "#!/bin/sh\nexec unshare --user --map-root-user --mount sh -c 'while IFS= read -r p; do "
                    "mount --bind -o ro \"$p\" \"$p\" || exit 97; done < \"$0\"; exec \"$@\"' " +
                        Quoted(listed.string()) + " " + Quoted(TAVELON_BINARY) + " \"$@\"\n");
    fs::permissions(wrapper, fs::perms::owner_all);
    return e2e::RunBinary(wrapper.string(), args, script);
  }
  std::string Shot(const std::string& name) const { return (shots.path / name).string(); }
};

// Names and contents of the directory's files.
std::map<std::string, std::string> Contents(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[entry.path().filename().string()] = bytes.str();
  }
  return files;
}

bool SamePicture(const e2e::Picture& a, const e2e::Picture& b) {
  return a.width > 0 && a.width == b.width && a.rgb == b.rgb;
}

// The colours the game palette shows for the colour numbers 0..15.
constexpr std::array<std::uint32_t, 16> kShown = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0x555555,
    0xAAAAAA, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
};
using Face = std::vector<std::uint32_t>;

// Every record of the bundled library as a card shows it: 64 x 64, top row first.
std::vector<Face> LibraryFaces() {
  std::ifstream in(e2e::BundledData() / "TAVELON.LIB", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Face> faces;
  for (std::size_t at = 0; at + 512 <= bytes.size(); at += 512) {
    Face face(64 * 64);
    for (int row = 0; row < 64; ++row) {
      for (int col = 0; col < 64; ++col) {
        const auto byte =
            static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(16 * (31 - row / 2) + col / 4)]);
        const int colour = (col / 2) % 2 == 0 ? byte >> 4 : byte & 0x0F;
        face[static_cast<std::size_t>(row * 64 + col)] = kShown[static_cast<std::size_t>(colour)];
      }
    }
    faces.push_back(face);
  }
  return faces;
}

// How many of the 16 cards of the first variant show a face of the library.
int LibraryFacesShown(const e2e::Picture& shot) {
  if (shot.width != 640) return 0;
  const std::vector<Face> faces = LibraryFaces();
  int shown = 0;
  for (int i = 0; i < 16; ++i) {
    const int x = 24 + 88 * (i % 4);
    const int y = 83 + 83 * (i / 4);
    Face face(64 * 64);
    for (int row = 0; row < 64; ++row) {
      for (int col = 0; col < 64; ++col)
        face[static_cast<std::size_t>(row * 64 + col)] = shot.At(x + col, y - 62 + row);
    }
    shown += std::find(faces.begin(), faces.end(), face) != faces.end() ? 1 : 0;
  }
  return shown;
}

class ReadOnlyMedia : public ::testing::TestWithParam<ReadOnly> {
 protected:
  void SetUp() override {
    if (!NamespacesWork()) GTEST_SKIP() << "no user and mount namespaces here";
    if (GetParam() == ReadOnly::kForeignFiles && ::geteuid() != 0) GTEST_SKIP() << "only root gives files away";
  }
};

// The start picture, the title screen with its icons and logo and the menu:
// the same pictures as from a writable copy; then a game deals its cards
// from the library (the deal itself follows the clock, which the refused
// opens have moved on). Nothing is written.
TEST_P(ReadOnlyMedia, AGamePlaysAsFromAWritableCopy) {
  const std::vector<std::string> moments = {"start", "title", "menu"};
  const auto script = [](const GameCopy& copy) {
    return "idle\nshot " + copy.Shot("start.png") + "\nkey enter\nwait 4000\nshot " + copy.Shot("title.png") +
           "\nkey space\nidle\nshot " + copy.Shot("menu.png") + "\nkey 1\nidle\nkey 1\nwait 1000\nshot " +
           copy.Shot("game.png") + "\nbreak\nwait 1500\nkey enter\nwait 3000\n";
  };
  const GameCopy reference;
  const auto plain = reference.Run(ReadOnly::kWritable, {}, {}, script(reference));
  ASSERT_EQ(plain.status, 0);
  const GameCopy copy;
  const auto before = Contents(copy.dir.path);
  const auto r = copy.Run(GetParam(), {}, {}, script(copy));
  EXPECT_EQ(r.status, 0) << r.err;
  for (const auto& moment : moments) {
    EXPECT_TRUE(SamePicture(e2e::ReadPng(copy.Shot(moment + ".png")), e2e::ReadPng(reference.Shot(moment + ".png"))))
        << moment;
  }
  EXPECT_EQ(LibraryFacesShown(e2e::ReadPng(reference.Shot("game.png"))), 16);
  EXPECT_EQ(LibraryFacesShown(e2e::ReadPng(copy.Shot("game.png"))), 16);
  EXPECT_EQ(Contents(copy.dir.path), before);
}

// Icon files that cannot be written are imported all the same.
TEST_P(ReadOnlyMedia, IconFilesAreImportedAsFromAWritableCopy) {
  std::vector<std::string> icons;
  for (const auto& entry : fs::directory_iterator(e2e::BundledData() / "samples"))
    icons.push_back(entry.path().filename());
  ASSERT_FALSE(icons.empty());
  const std::string script = "key esc\nwait 20000\n";
  const GameCopy reference;
  ASSERT_EQ(reference.Run(ReadOnly::kWritable, icons, {"!ICO"}, script).status, 0);
  const std::string made = Contents(reference.dir.path)["TAVELON.USR"];
  ASSERT_EQ(made.size(), 28u * 512) << "a record for each of the 28 steps";
  const GameCopy copy;
  const auto r = copy.Run(GetParam(), icons, {"!ICO"}, script);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Contents(copy.dir.path)["TAVELON.USR"], made);
}

// The user library is written, so it keeps the DOS program's rules: on a
// medium that refuses it, the import says it cannot make it.
TEST_P(ReadOnlyMedia, AUserLibraryThatCannotBeWrittenIsReported) {
  const GameCopy copy;
  copy.dir.Write("TAVELON.USR", std::string(3 * 512, '\x21'));
  // The whole directory on the read-only medium; the user library alone for another user's files.
  const std::vector<std::string> files =
      GetParam() == ReadOnly::kMount ? std::vector<std::string>{} : std::vector<std::string>{"TAVELON.USR"};
  const auto before = Contents(copy.dir.path);
  const auto r = copy.Run(GetParam(), files, {"!ICO"}, "idle 8000\nscreen\nkey enter\nwait 2000\n");
  const std::size_t at = e2e::FindLine(r, "mode 3");
  ASSERT_NE(at, std::string::npos) << r.err;
  EXPECT_EQ(e2e::MessageLine(r, at), "Pb. creation TAVELON.USR");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Contents(copy.dir.path), before);
}

INSTANTIATE_TEST_SUITE_P(Ways, ReadOnlyMedia, ::testing::Values(ReadOnly::kMount, ReadOnly::kForeignFiles),
                         test_support::CaseNames());

}  // namespace
