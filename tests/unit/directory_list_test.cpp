// Tests of the sorted directory list: name order, the links both ways, entries by number, the listing of a directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/directory_list.h"
#include "toolkit/text_helpers.h"
#include "toolkit/toolkit_startup.h"
#include "toolkit_machine.h"

namespace {

// Each test gets a machine whose toolkit has just been started, so the shared list (EntryList,
// EntryCount) begins empty. Insert delivers names in a chosen order and Names walks the next
// links, so a test can compare arrival order with listed order. The listing tests write host files
// first and let ListDirectory fill the same list.
class DirectoryListTest : public program_test::Machine {
 protected:
  void SetUp() override {
    Machine::SetUp();
    StartToolkit();
  }

  static void Insert(const std::vector<std::string>& names) {
    for (const auto& name : names) {
      // Only the name is set, so nothing but the name and the arrival order can decide the place
      // in the list.
      dos::SearchRecord found;
      found.name = name;
      InsertEntry(found);
    }
  }

  // The names from the first entry on; checks the prev links on the way.
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    const DirEntry* before = nullptr;
    for (const DirEntry* e = EntryList; e != nullptr; e = e->next) {
      // The first entry must have a null prev, as before starts null; a wrong link is reported and
      // the walk goes on.
      EXPECT_EQ(e->prev, before) << e->found.name;
      names.push_back(e->found.name);
      before = e;
    }
    return names;
  }
};

struct OrderCase {
  std::vector<std::string> delivered;
  std::vector<std::string> listed;
};

TEST_F(DirectoryListTest, InsertionKeepsNameOrderAndBothLinks) {
  const OrderCase cases[] = {
      {{}, {}},
      {{"B.ICO", "A.ICO"}, {"A.ICO", "B.ICO"}},
      {{"A.ICO", "B.ICO"}, {"A.ICO", "B.ICO"}},
      // A full stop (2Eh) is below the digit 1 (31h); a name that begins another comes first.
      {{"FOO1.ICO", "FOO.ICO"}, {"FOO.ICO", "FOO1.ICO"}},
      {{"FOO.ICO", "FOO"}, {"FOO", "FOO.ICO"}},
      // In the middle, at both ends, equal names kept in arrival order after each other.
      {{"M.ICO", "Z.ICO", "A.ICO", "N.ICO", "B.ICO", "N.ICO"}, {"A.ICO", "B.ICO", "M.ICO", "N.ICO", "N.ICO", "Z.ICO"}},
      // Codes above 127 are greater than every letter.
      {{"\x82T.ICO", "Z.ICO", "_.ICO"}, {"Z.ICO", "_.ICO", "\x82T.ICO"}},
  };
  for (const auto& c : cases) {
    // The cases share one global list, so without this the names of the case before would be
    // listed and counted too.
    ClearEntryList();
    Insert(c.delivered);
    EXPECT_EQ(Names(), c.listed);
    EXPECT_EQ(EntryCount, static_cast<std::int16_t>(c.listed.size()));
  }
}

TEST_F(DirectoryListTest, NameLessComparesCodesThenLengths) {
  const auto less = [](const std::string& a, const std::string& b) {
    // Loose entries that are in no list: the comparison needs only their names.
    DirEntry x;
    DirEntry y;
    x.found.name = a;
    y.found.name = b;
    return NameLess(x, y);
  };
  EXPECT_TRUE(less("FOO.ICO", "FOO1.ICO"));
  EXPECT_FALSE(less("FOO1.ICO", "FOO.ICO"));
  EXPECT_TRUE(less("FOO", "FOO.ICO"));
  // A strict order: a name is not less than an equal one.
  EXPECT_FALSE(less("A.ICO", "A.ICO"));
  // As a signed char, 82h would be negative and sort before Z (5Ah), so codes must be compared as
  // unsigned.
  EXPECT_TRUE(less("Z", "\x82"));
  EXPECT_TRUE(less("", "A"));
}

TEST_F(DirectoryListTest, EntriesByNumber) {
  EXPECT_EQ(EntryAt(1), nullptr);
  EXPECT_EQ(EntryName(1), "");
  Insert({"C.ICO", "A.ICO", "B.ICO"});
  // The two ends differ: -5, 0 and 1 all give the first entry, but a number past the last gives
  // null and an empty name.
  EXPECT_EQ(EntryName(-5), "A.ICO") << "below 2: the first";
  EXPECT_EQ(EntryName(0), "A.ICO");
  EXPECT_EQ(EntryName(1), "A.ICO");
  EXPECT_EQ(EntryName(2), "B.ICO");
  EXPECT_EQ(EntryName(3), "C.ICO");
  EXPECT_EQ(EntryAt(4), nullptr);
  EXPECT_EQ(EntryName(4), "");
  EXPECT_EQ(EntryName(32767), "");
}

TEST_F(DirectoryListTest, StartToolkitEmptiesTheList) {
  Insert({"A.ICO", "B.ICO"});
  // Checked first, since an empty list after the restart proves nothing if it was empty before.
  ASSERT_EQ(EntryCount, 2);
  StartToolkit();
  EXPECT_EQ(EntryList, nullptr);
  EXPECT_EQ(EntryCount, 0);
}

TEST_F(DirectoryListTest, BaseNameIsThePartBeforeTheFirstFullStop) {
  EXPECT_EQ(BaseName("FOO.ICO"), "FOO");
  EXPECT_EQ(BaseName("FOO"), "FOO");
  EXPECT_EQ(BaseName(".ICO"), "");
  // The first full stop ends the name, not the last, so the result is not A.B.
  EXPECT_EQ(BaseName("A.B.C"), "A");
  EXPECT_EQ(BaseName(""), "");
  EXPECT_EQ(BaseName(std::string(100, 'N')), std::string(90, 'N')) << "cut to 90 characters";
}

TEST_F(DirectoryListTest, ListsFilesOnlyHiddenAndReadOnlyToo) {
  WriteFile("B.ICO", "b");
  WriteFile("A.ICO", "a");
  WriteFile("FOO1.ICO", "f1");
  WriteFile("FOO.ICO", "f");
  // The leading full stop makes the file hidden for DOS and is dropped from the name, so it is
  // listed as SECRET.ICO.
  WriteFile(".SECRET.ICO", "hidden");
  WriteFile("LOCKED.ICO", "read-only");
  std::filesystem::permissions(dir / "LOCKED.ICO", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  WriteFile("X.ICO/INSIDE.ICO", "in a directory named like an icon");
  WriteFile("NOTE.TXT", "not an icon");
  WriteFile("ICO", "no extension");
  // No listing can give -1, so the check below shows that the call sets count.
  std::int16_t count = -1;
  ListDirectory(StartDirectory, "ICO", count);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.ICO", "B.ICO", "FOO.ICO", "FOO1.ICO", "LOCKED.ICO", "SECRET.ICO"}));
  EXPECT_EQ(count, 6);
  EXPECT_EQ(EntryCount, 6);
  const DirEntry* hidden = EntryAt(6);
  ASSERT_NE(hidden, nullptr);
  EXPECT_NE(hidden->found.attributes & dos::kHidden, 0);
  EXPECT_NE(EntryAt(5)->found.attributes & dos::kReadOnly, 0);
  EXPECT_EQ(EntryAt(1)->found.size, 1u) << "the found record is kept whole";
}

TEST_F(DirectoryListTest, TheDirectoryBecomesCurrent) {
  WriteFile("ICONS/ONE.ICO", "1");
  WriteFile("ICONS/SUB/TWO.ICO", "2");
  WriteFile("ROOT.ICO", "r");
  // A bare drive means its root, even when the drive's current directory is elsewhere.
  ASSERT_EQ(dos::ChangeDirectory("C:\\ICONS\\SUB"), dos::kOk);
  std::int16_t count = 0;
  ListDirectory("C:", "ICO", count);
  EXPECT_EQ(Names(), std::vector<std::string>{"ROOT.ICO"});
  EXPECT_EQ(dos::CurrentDirectory(), "C:\\");

  // Emptied so that the second listing is checked on its own.
  ClearEntryList();
  // The extension is given in lower case and still matches; TWO.ICO is absent because
  // subdirectories are not searched.
  ListDirectory("C:\\ICONS", "ico", count);
  EXPECT_EQ(Names(), std::vector<std::string>{"ONE.ICO"});
  EXPECT_EQ(count, 1);
  EXPECT_EQ(dos::CurrentDirectory(), "C:\\ICONS") << "left current";
}

TEST_F(DirectoryListTest, ADirectoryThatCannotBeMadeCurrentListsNothing) {
  WriteFile("ROOT.ICO", "r");
  // Starts at 7 so that the 0 must come from the call.
  std::int16_t count = 7;
  ListDirectory("C:\\MISSING", "ICO", count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(EntryList, nullptr);
  ListDirectory("Q:\\", "ICO", count);
  EXPECT_EQ(count, 0);
}

}  // namespace
