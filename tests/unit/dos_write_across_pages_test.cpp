// Tests of a write that lengthens a file across a 4 KB host page: it goes in whole through a copy that takes the file's place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos_files.h"
#include "platform/machine/clock.h"
#include "platform/machine/drives.h"
#include "platform/machine/power_on.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class WriteAcrossPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dos::ResetDos();
    platform::ResetClock();
    dos::Mount('C', root_.string());
  }
  void TearDown() override { dos::ResetDos(); }
  void Put(const std::string& name, const std::string& content) const {
    std::ofstream(root_ / name, std::ios::binary) << content;
  }
  std::string Slurp(const std::string& name) const {
    std::ifstream in(root_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Host entries of the directory besides the ones named.
  std::size_t EntryCount() const {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root_)) ++n;
    return n;
  }
  test_support::TempDir temp_{"pages"};
  const fs::path root_ = temp_.path;
};

std::string Pattern(std::size_t size, char seed) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>(seed + i % 53);
  return s;
}

TEST_F(WriteAcrossPagesTest, TheFileGetsTheBytesAndTheHandleGoesOn) {
  const std::string old = Pattern(3884, 'a');  // a 512-byte record from here crosses 4096
  Put("USER.DAT", old);
  fs::permissions(root_ / "USER.DAT", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  dos::Handle handle = -1;
  ASSERT_EQ(dos::Open("USER.DAT", dos::OpenMode::kReadWrite, handle), dos::kOk);
  const std::string record = Pattern(512, 'R');
  const std::string next = Pattern(512, 'N');
  std::uint32_t written = 0;
  ASSERT_EQ(dos::Seek(handle, 3884), dos::kOk);
  ASSERT_EQ(dos::Write(handle, record.data(), 512, written), dos::kOk);
  EXPECT_EQ(written, 512u);
  // The handle still leads to the file: its size, a further write, a read.
  std::uint32_t size = 0;
  ASSERT_EQ(dos::Size(handle, size), dos::kOk);
  EXPECT_EQ(size, 3884u + 512u);
  ASSERT_EQ(dos::Write(handle, next.data(), 512, written), dos::kOk);
  std::string back(20, '\0');
  std::uint32_t got = 0;
  ASSERT_EQ(dos::Seek(handle, 3880), dos::kOk);
  ASSERT_EQ(dos::Read(handle, back.data(), 20, got), dos::kOk);
  EXPECT_EQ(back, old.substr(3880) + record.substr(0, 16));
  EXPECT_EQ(dos::Close(handle), dos::kOk);
  EXPECT_EQ(Slurp("USER.DAT"), old + record + next);
  EXPECT_EQ(fs::status(root_ / "USER.DAT").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(EntryCount(), 1u) << "no copy left beside it";
}

TEST_F(WriteAcrossPagesTest, ALinkStaysALink) {
  Put("REAL.DAT", Pattern(4000, 'a'));
  fs::create_symlink("REAL.DAT", root_ / "LINK.DAT");
  dos::Handle handle = -1;
  ASSERT_EQ(dos::Open("LINK.DAT", dos::OpenMode::kReadWrite, handle), dos::kOk);
  std::uint32_t written = 0;
  ASSERT_EQ(dos::Seek(handle, 4000), dos::kOk);
  const std::string more = Pattern(100, 'M');
  ASSERT_EQ(dos::Write(handle, more.data(), 100, written), dos::kOk);
  EXPECT_EQ(dos::Close(handle), dos::kOk);
  EXPECT_TRUE(fs::is_symlink(root_ / "LINK.DAT"));
  EXPECT_EQ(fs::file_size(root_ / "REAL.DAT"), 4100u);
}

// No room for the copy: the write is made in place, and a short one reports
// the bytes that reached the file (the caller cuts them off); no copy is left.
TEST_F(WriteAcrossPagesTest, NoRoomForACopyWritesInPlace) {
  const std::string old = Pattern(3884, 'a');
  Put("USER.DAT", old);
  dos::Handle handle = -1;
  ASSERT_EQ(dos::Open("USER.DAT", dos::OpenMode::kReadWrite, handle), dos::kOk);
  const std::string record = Pattern(512, 'R');
  std::uint32_t written = 99;
  int result = 0;
  {
    const test_support::FileSizeLimit limit(4200);
    ASSERT_TRUE(limit.ok());
    ASSERT_EQ(dos::Seek(handle, 3884), dos::kOk);
    result = dos::Write(handle, record.data(), 512, written);
  }
  EXPECT_EQ(result, dos::kDiskWriteError);
  EXPECT_EQ(written, 4200u - 3884u);
  EXPECT_EQ(dos::Close(handle), dos::kOk);
  EXPECT_EQ(Slurp("USER.DAT"), old + record.substr(0, written));
  EXPECT_EQ(EntryCount(), 1u);
}

}  // namespace
