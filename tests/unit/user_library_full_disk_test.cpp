// Appending to the user library on a full disk: the write fails and TAVELON.USR keeps exactly its old bytes.
#include <gtest/gtest.h>

#include <string>

#include "library/library_files.h"
#include "platform/machine/drives.h"
#include "platform/machine/power_on.h"
#include "platform/machine/run_control.h"
#include "support/file_size_limit.h"
#include "toolkit_machine.h"

namespace {

using test_support::FileSizeLimit;

class FullDiskTest : public program_test::Machine {};

TEST_F(FullDiskTest, ARecordThatDoesNotFitLeavesNoPieceBehind) {
  IconRecord record{};
  record.fill(0x5A);
  struct Case {
    std::size_t old_size;
    rlim_t room;  // the file may grow to this
  };
  // A whole library, one ending in a piece of a record, an empty one; room for part of a record or none.
  for (const Case c : {Case{1024, 1300}, Case{700, 1000}, Case{0, 100}, Case{512, 512}}) {
    std::string old(c.old_size, '\0');
    for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>('a' + i % 26);
    WriteFile("TAVELON.USR", old);
    int status = -1;
    {
      const FileSizeLimit limit(c.room);
      ASSERT_TRUE(limit.ok());
      status = StatusOf([&] { AppendUserIcon(record); });
    }
    EXPECT_NE(status, -1) << "a failed write ends the program";
    EXPECT_TRUE(sys::ErrorPending());
    EXPECT_EQ(ReadFile("TAVELON.USR"), old) << c.old_size << " bytes, room for " << c.room;
    dos::ResetDos();
    dos::Mount('C', dir.string());
    sys::ResetSystem();
  }
  // With room, the same append succeeds.
  AppendUserIcon(record);
  EXPECT_EQ(ReadFile("TAVELON.USR").size(), 512u + 512u);
}

}  // namespace
