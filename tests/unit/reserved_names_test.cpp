// Tests of the names Windows keeps for its devices.
#include "host/os/reserved_names.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowsReservedNames, DevicesWithAnyExtensionAndNamesWindowsWouldCut) {
  // The device name is matched in either case and up to the first dot, so Con.tar.gz counts as
  // CON; X. counts for its ending alone.
  for (const char* name : {"CON", "con", "CON.ICO", "Con.tar.gz", "PRN", "AUX.DAT", "NUL", "nul.txt", "COM1",
                           "COM9.ICO", "com0", "LPT1", "lpt9.x", "CON .ICO", "X.", "X ", "TAVELON.USR."}) {
    EXPECT_TRUE(host::os::WindowsReservedName(name)) << name;
  }
  // COM and LPT need one digit, no more.
  for (const char* name :
       {"", "CONS", "ACON", "CON_", "COM", "COM10", "LPT", "NULL.ICO", "X.ICO", "TAVELON.USR", ".CON", "COMA", "C0N"}) {
    EXPECT_FALSE(host::os::WindowsReservedName(name)) << name;
  }
}

}  // namespace
