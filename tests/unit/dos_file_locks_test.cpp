// The lock a handle open for writing holds: from its size query or first write to its close, with no host sync in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/common/replacing_copies.h"
#include "host/os/reserved_names.h"
#include "platform/dos_files.h"
#include "platform/machine/clock.h"
#include "platform/machine/drives.h"
#include "platform/machine/host_files.h"
#include "platform/machine/host_interface.h"
#include "support/power_on.h"

namespace {

namespace fs = std::filesystem;

// What the host saw, in order: "lock NAME", "unlock", "sync".
std::vector<std::string> g_events;
int g_held = 0;

int Lock(const fs::path& file) {
  g_events.push_back("lock " + file.filename().string());
  EXPECT_EQ(g_held, 0) << "one lock at a time: a process never waits while it holds one";
  ++g_held;
  return 7;
}
void Unlock(int token) {
  EXPECT_EQ(token, 7);
  g_events.emplace_back("unlock");
  --g_held;
}
bool KeepOwner(const fs::path&, const fs::path&) { return true; }
// A host whose file system keeps Windows' device names.
constexpr platform::HostFiles kFiles{Lock,
                                     Unlock,
                                     KeepOwner,
                                     host::ReplacingCopyOf,
                                     host::PutInPlace,
                                     host::RemoveStaleCopies,
                                     host::os::WindowsReservedName};

// A host that wants a sync at every operation, and checks that no lock is held then.
void Sync(platform::SyncReason) {
  EXPECT_EQ(g_held, 0) << "a lock held while the host runs";
  g_events.emplace_back("sync");
  platform::SetSyncAt(0);
}
void NoSpeaker(bool, int) {}
void NoBell() {}
int Ended(int code) { return code; }
constexpr platform::HostInterface kHost{Sync, NoSpeaker, NoBell, Ended};

class FileLocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::ResetToPowerOn();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() / ("tavelon_locks_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    dos::Mount('C', root_.string());
    std::ofstream(root_ / "USER.DAT", std::ios::binary) << std::string(1000, 'u');
    std::ofstream(root_ / "OTHER.DAT", std::ios::binary) << std::string(10, 'o');
    platform::InstallHost(&kHost);
    platform::InstallHostFiles(&kFiles);
    platform::SetSyncAt(0);
    g_events.clear();
    g_held = 0;
  }
  void TearDown() override {
    dos::ResetDos();
    platform::InstallHostFiles(nullptr);
    platform::InstallHost(nullptr);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // The events from the first lock on.
  std::vector<std::string> FromLock() const {
    auto it =
        std::find_if(g_events.begin(), g_events.end(), [](const std::string& e) { return e.rfind("lock", 0) == 0; });
    return {it, g_events.end()};
  }
  fs::path root_;
};

// The append of a record: its length, position, write and close form one
// stretch under the lock; the host is synced only before and after it.
TEST_F(FileLocksTest, AnAppendIsOneStretchUnderTheLock) {
  dos::Handle h = -1;
  ASSERT_EQ(dos::Open("USER.DAT", dos::OpenMode::kReadWrite, h), dos::kOk);
  std::uint32_t size = 0, written = 0;
  ASSERT_EQ(dos::Size(h, size), dos::kOk);
  ASSERT_EQ(dos::Seek(h, size), dos::kOk);
  const std::string record(512, 'R');
  ASSERT_EQ(dos::Write(h, record.data(), 512, written), dos::kOk);
  ASSERT_EQ(dos::Close(h), dos::kOk);
  platform::Charge(platform::Micros{1});  // the next other operation
  EXPECT_EQ(FromLock(), (std::vector<std::string>{"lock USER.DAT", "unlock", "sync"}));
  EXPECT_EQ(fs::file_size(root_ / "USER.DAT"), 1512u);
}

// A name the host keeps for a device is refused as DOS refuses a bad name,
// in the file's part or the directory's, and never reaches the host; names
// that only look like one are files as any other.
TEST_F(FileLocksTest, NamesTheHostKeepsForDevicesAreBadNames) {
  struct Refused {
    const char* name;
    int open_error;  // a bad file name, or a bad directory on the way
  };
  for (const Refused& r : {Refused{"CON.ICO", dos::kFileNotFound}, Refused{"nul", dos::kFileNotFound},
                           Refused{"Aux.Dat", dos::kFileNotFound}, Refused{"COM1.ICO", dos::kFileNotFound},
                           Refused{"lpt9", dos::kFileNotFound}, Refused{"PRN.TXT", dos::kFileNotFound},
                           Refused{"CON\\X.ICO", dos::kPathNotFound}, Refused{"C:\\NUL\\A", dos::kPathNotFound}}) {
    dos::Handle h = -1;
    EXPECT_EQ(dos::Create(r.name, h), dos::kPathNotFound) << r.name;
    EXPECT_EQ(dos::Open(r.name, dos::OpenMode::kRead, h), r.open_error) << r.name;
  }
  for (const char* name : {"CONS.ICO", "COM10.ICO", "ACON.ICO", "NULL", "LPT.DAT"}) {
    dos::Handle h = -1;
    ASSERT_EQ(dos::Create(name, h), dos::kOk) << name;
    EXPECT_EQ(dos::Close(h), dos::kOk);
  }
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(root_)) files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"ACON.ICO", "COM10.ICO", "CONS.ICO", "LPT.DAT", "NULL", "OTHER.DAT",
                                             "USER.DAT"}));
}

// A file opened for writing that is only read (a library opened the DOS way)
// lets its lock go when the machine next hands control to the host.
TEST_F(FileLocksTest, TheLockGoesBeforeTheHostRuns) {
  dos::Handle h = -1;
  ASSERT_EQ(dos::Open("USER.DAT", dos::OpenMode::kReadWrite, h), dos::kOk);
  std::uint32_t size = 0, got = 0;
  ASSERT_EQ(dos::Size(h, size), dos::kOk);
  char bytes[16];
  ASSERT_EQ(dos::Read(h, bytes, sizeof bytes, got), dos::kOk);
  platform::Charge(platform::Micros{1});
  ASSERT_EQ(dos::Read(h, bytes, sizeof bytes, got), dos::kOk);  // no lock again for reading: synced as usual
  EXPECT_EQ(FromLock(), (std::vector<std::string>{"lock USER.DAT", "unlock", "sync", "sync"}));
  EXPECT_EQ(dos::Close(h), dos::kOk);
}

// One lock at a time (checked at each lock), every one let go before the
// host runs (checked at each sync); a handle open for reading takes none.
TEST_F(FileLocksTest, OneLockAtATimeAndNoneForReading) {
  dos::Handle reader = -1, a = -1, b = -1;
  ASSERT_EQ(dos::Open("OTHER.DAT", dos::OpenMode::kRead, reader), dos::kOk);
  ASSERT_EQ(dos::Open("USER.DAT", dos::OpenMode::kReadWrite, a), dos::kOk);
  ASSERT_EQ(dos::Open("OTHER.DAT", dos::OpenMode::kReadWrite, b), dos::kOk);
  g_events.clear();
  std::uint32_t size = 0;
  ASSERT_EQ(dos::Size(reader, size), dos::kOk);
  ASSERT_EQ(dos::Size(a, size), dos::kOk);
  ASSERT_EQ(dos::Size(b, size), dos::kOk);
  ASSERT_EQ(dos::Close(a), dos::kOk);
  ASSERT_EQ(dos::Close(b), dos::kOk);
  ASSERT_EQ(dos::Close(reader), dos::kOk);
  EXPECT_EQ(FromLock(), (std::vector<std::string>{"lock USER.DAT", "unlock", "sync", "lock OTHER.DAT", "unlock", "sync",
                                                  "sync", "sync"}));
}

}  // namespace
