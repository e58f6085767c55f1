// Tests of the emulated DOS files and directories on host-mounted drives.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/machine/clock.h"
#include "platform/machine/drives.h"
#include "platform/machine/power_on.h"
#include "platform/private/dos_path.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using dos::Handle;
using dos::OpenMode;

// ---- Path text and names ------------------------------------------------------

struct NameCase {
  // The name as a program writes it; the field dos is the expected result and is compared only
  // when valid is true.
  const char* written;
  bool valid;
  const char* dos;
};

// Letters become capitals, the name part is cut to eight characters and the extension to three:
// TAVELONXY.LIBRARY loses its Y and RARY. An empty name part, a second full stop, a blank, a
// wildcard or a code above 127 makes the name invalid.
TEST(DosPathTest, NamesAsDosTakesThem) {
  const NameCase cases[] = {
      {"tavelon.lib", true, "TAVELON.LIB"},
      {"TAVELON.1FO", true, "TAVELON.1FO"},
      {"pilotes.1FO", true, "PILOTES.1FO"},
      {"TAVELONXY.LIBRARY", true, "TAVELONX.LIB"},  // DOS cuts long parts
      {"FOO.", true, "FOO"},
      {"A-B_C~1!.$$$", true, "A-B_C~1!.$$$"},
      {".1FO", false, ""},
      {"", false, ""},
      {"A.B.C", false, ""},
      {"A B.ICO", false, ""},
      {"A*.ICO", false, ""},
      {"A?.ICO", false, ""},
      {"A+B", false, ""},
      {"A:B", false, ""},
      {"\x82T\x82.ICO", false, ""},
      {"...", false, ""},
  };
  for (const NameCase& c : cases) {
    // Filled with text that no case expects, so a call that returns true without setting the name
    // is noticed.
    std::string dos_name = "junk";
    EXPECT_EQ(dos::NormalizeName(c.written, dos_name), c.valid) << c.written;
    if (c.valid) {
      EXPECT_EQ(dos_name, c.dos) << c.written;
    }
  }
}

struct HostNameCase {
  const char* host;
  bool visible;
  const char* dos;
  // True when the host name began with a full stop, which the DOS name leaves out: .x.ico is X.ICO
  // and hidden.
  bool hidden;
};

// This direction is stricter than NormalizeName. There FOO. becomes FOO and long parts are cut;
// here foo. and longername.ico have no DOS name at all, so a host file never appears under a
// shortened name.
TEST(DosPathTest, HostNamesVisibleToDos) {
  const HostNameCase cases[] = {
      {"tavelon.lib", true, "TAVELON.LIB", false},
      {"B.ICO", true, "B.ICO", false},
      {"README", true, "README", false},
      {".x.ico", true, "X.ICO", true},
      {".profile", true, "PROFILE", true},
      {"longername.ico", false, "", false},  // no cutting of host names
      {"a.icon", false, "", false},
      {"a b.ico", false, "", false},
      {"a.b.c", false, "", false},
      {"foo.", false, "", false},
      {"..x", false, "", false},
      {".", false, "", false},
      {"", false, "", false},
      {"caf\xc3\xa9.ico", false, "", false},
  };
  for (const HostNameCase& c : cases) {
    std::string dos_name;
    bool hidden = false;
    EXPECT_EQ(dos::HostNameToDos(c.host, dos_name, hidden), c.visible) << c.host;
    // The name and the hidden flag are compared only for visible names; for the others the return
    // value is the whole answer.
    if (c.visible) {
      EXPECT_EQ(dos_name, c.dos) << c.host;
      EXPECT_EQ(hidden, c.hidden) << c.host;
    }
  }
}

struct PatternCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(DosPathTest, PatternMatching) {
  const PatternCase cases[] = {
      {"*.ICO", "FOO.ICO", true},
      {"*.ICO", "FOOICO", false},
      {"*.ICO", "FOO.IC", false},
      {"*.ICO", "FOO.ICOX", true},  // only three extension characters exist
      {"*.ico", "FOO.ICO", true},
      {"*.*", "FOO", true},
      {"*.*", "FOO.ICO", true},
      {"*", "FOO", true},
      {"*", "FOO.ICO", false},
      {"?OO.ICO", "FOO.ICO", true},
      {"?OO.ICO", "OO.ICO", false},
      {"FOO?.ICO", "FOO.ICO", true},  // "?" matches the padding blank
      {"FOO?.ICO", "FOO1.ICO", true},
      {"F*X.ICO", "FOO.ICO", true},  // nothing after "*" counts
      {"*.I*", "FOO.ICO", true},
      {"*.I*", "FOO", false},
      {"A.ICO", "A.ICO", true},
      {"A.ICO", "AB.ICO", false},
      {"TAVELONXY.*", "TAVELONX.LIB", true},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*.ICO", "..", false},
  };
  for (const PatternCase& c : cases) {
    dos::FcbName pattern;
    // An ASSERT, because matching against a pattern that was refused would say nothing.
    ASSERT_TRUE(dos::PatternToFcb(c.pattern, pattern)) << c.pattern;
    EXPECT_EQ(dos::FcbMatches(pattern, dos::NameToFcb(c.name)), c.matches) << c.pattern << " / " << c.name;
  }
  dos::FcbName pattern;
  // Apart from the wildcards, a pattern follows the rules for names: no blank and no second full
  // stop.
  EXPECT_FALSE(dos::PatternToFcb("A B.*", pattern));
  EXPECT_FALSE(dos::PatternToFcb("A.B.C", pattern));
}

// Only the text is examined here; no directory has to exist. Both slashes separate, several in a
// row count as one, and the parts keep their letter case.
TEST(DosPathTest, SplitsPaths) {
  dos::PathText path;
  ASSERT_EQ(dos::SplitPathText("c:\\GAMES/sub\\\\X.ICO", path), dos::PathTextError::kOk);
  // Drives are numbered from 0 for A, so C is 2 and D is 3 further down.
  EXPECT_EQ(path.drive, 2);
  EXPECT_TRUE(path.absolute);
  EXPECT_FALSE(path.trailing_separator);
  EXPECT_EQ(path.parts, (std::vector<std::string>{"GAMES", "sub", "X.ICO"}));

  ASSERT_EQ(dos::SplitPathText("D:games\\", path), dos::PathTextError::kOk);
  EXPECT_EQ(path.drive, 3);
  EXPECT_FALSE(path.absolute);
  EXPECT_TRUE(path.trailing_separator);
  EXPECT_EQ(path.parts, (std::vector<std::string>{"games"}));

  // The length of 5 is given so that the view carries the NUL and the text after it; without it
  // the literal would end at the NUL.
  ASSERT_EQ(dos::SplitPathText(std::string_view("\\A\0\\B", 5), path), dos::PathTextError::kOk);
  EXPECT_EQ(path.parts, (std::vector<std::string>{"A"}));  // the text ends at the NUL

  // The limit is 79 characters for the whole text. One part of 79 letters passes, so the eight and
  // three places of a DOS name are not checked at this stage.
  EXPECT_EQ(dos::SplitPathText(std::string(79, 'A'), path), dos::PathTextError::kOk);
  EXPECT_EQ(dos::SplitPathText(std::string(80, 'A'), path), dos::PathTextError::kTooLong);
  EXPECT_EQ(dos::SplitPathText("1:\\X", path), dos::PathTextError::kBadDrive);
}

// ---- Drives on temporary host directories ----------------------------------------

class DosFilesTest : public ::testing::Test {
 protected:
  // The DOS state and the clock are global, so both are reset before C is mounted; otherwise
  // drives, directories or handles of an earlier test could show through.
  void SetUp() override {
    dos::ResetDos();
    platform::ResetClock();
    fs::create_directories(root_);
    dos::Mount('C', root_.string());
  }

  // Runs before the members are destroyed, so DOS lets go of the directory while temp_ still
  // exists.
  void TearDown() override { dos::ResetDos(); }

  // Writes through the host, not through DOS, so a test can make names DOS cannot see, and files
  // outside the drive by giving another base. Missing directories on the way are made.
  void Put(const std::string& relative, const std::string& content, const fs::path& base = {}) {
    const fs::path path = (base.empty() ? root_ : base) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
  }

  // Reads the host file directly, to check what is really stored and not what the emulated DOS
  // reports.
  static std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // The whole content of a DOS file, read through a handle.
  static std::string ReadAll(std::string_view dos_path) {
    Handle handle = -1;
    if (dos::Open(dos_path, OpenMode::kRead, handle) != dos::kOk) {
      // Differs from every content the tests expect, so a failed open shows up plainly in the
      // comparison.
      return "<not opened>";
    }
    std::string content;
    char buffer[64];
    std::uint32_t got = 0;
    // Reading at the end of a file is no error but gives 0 bytes, so the count has to end the
    // loop. A file of 10 bytes takes two reads: 10, then 0.
    while (dos::Read(handle, buffer, sizeof buffer, got) == dos::kOk && got > 0) {
      content.append(buffer, got);
    }
    dos::Close(handle);
    return content;
  }

  // Keeps the names in the order in which the search delivers them, without sorting, so tests can
  // check that order. Any result but kOk ends the loop, so a refused pattern gives an empty list
  // just as a search without matches does.
  static std::vector<std::string> Find(std::string_view pattern, std::uint8_t mask,
                                       std::vector<std::uint8_t>* attributes = nullptr) {
    std::vector<std::string> names;
    dos::SearchRecord record;
    // The record holds the state of the search, so FindNext must get the same one that FindFirst
    // filled.
    for (int result = dos::FindFirst(pattern, mask, record); result == dos::kOk; result = dos::FindNext(record)) {
      names.push_back(record.name);
      if (attributes != nullptr) {
        attributes->push_back(record.attributes);
      }
    }
    return names;
  }

  // The order of these three members matters: they are initialized as declared, top_ from temp_
  // and root_ from top_. The drive is one level below the temporary directory, so that top_ can
  // hold things that lie outside it.
  test_support::TempDir temp_{"dos"};
  const fs::path top_ = temp_.path;
  const fs::path root_ = top_ / "c";
};

TEST_F(DosFilesTest, LookupsIgnoreLetterCase) {
  Put("tavelon.lib", "library");
  Put("Games/Sub/data.1fo", "GR");
  EXPECT_EQ(ReadAll("TAVELON.LIB"), "library");
  EXPECT_EQ(ReadAll("c:\\Tavelon.Lib"), "library");
  EXPECT_EQ(ReadAll("C:/GAMES/SUB/DATA.1FO"), "GR");
  EXPECT_EQ(ReadAll("\\games\\sub\\Data.1fo"), "GR");
  // The host path has the spelling found on the disk, not the capitals that were asked for.
  EXPECT_EQ(dos::HostPath("C:\\GAMES\\SUB\\DATA.1FO"), (root_ / "Games" / "Sub" / "data.1fo").string());
}

// Needs a host file system that tells capitals from small letters; otherwise the three spellings
// of AB.TXT would be one file.
TEST_F(DosFilesTest, SeveralHostNamesForOneDosName) {
  Put("AB.TXT", "upper");
  Put("Ab.txt", "mixed");
  Put("ab.txt", "lower");
  Put(".cd.txt", "hidden");
  Put("cd.txt", "plain");
  EXPECT_EQ(ReadAll("Ab.txt"), "mixed");  // the name exactly as written
  EXPECT_EQ(ReadAll("ab.txt"), "lower");
  // No host name is spelled aB.TxT, so byte order decides: AB.TXT comes before Ab.txt and ab.txt,
  // as capitals have the lower codes.
  EXPECT_EQ(ReadAll("aB.TxT"), "upper");  // else the first in byte order
  EXPECT_EQ(ReadAll("CD.TXT"), "plain");  // a visible name before a hidden one
  // A search shows each DOS name once.
  EXPECT_EQ(Find("*.TXT", 0x3F), (std::vector<std::string>{"CD.TXT", "AB.TXT"}));
}

TEST_F(DosFilesTest, NamesAreReportedInUpperCase) {
  Put("games/lower.ico", "x");
  ASSERT_EQ(dos::ChangeDirectory("games"), dos::kOk);
  EXPECT_EQ(dos::CurrentDirectory(), "C:\\GAMES");
  EXPECT_EQ(Find("*.*", 0), (std::vector<std::string>{"LOWER.ICO"}));
}

// Read-only must hold although the tests run as root, who may write anything.
TEST_F(DosFilesTest, ReadOnlyHoldsEvenForRoot) {
  Put("CARDS.LIB", "original");
  ASSERT_EQ(dos::SetAttributes("CARDS.LIB", dos::kReadOnly), dos::kOk);
  // The attribute is kept on the host as a missing write permission of the owner.
  EXPECT_EQ(fs::status(root_ / "CARDS.LIB").permissions() & fs::perms::owner_write, fs::perms::none);
  std::uint8_t attributes = 0;
  ASSERT_EQ(dos::GetAttributes("cards.lib", attributes), dos::kOk);
  // Archive is reported too, although only read-only was set.
  EXPECT_EQ(attributes, dos::kReadOnly | dos::kArchive);

  Handle handle = -1;
  EXPECT_EQ(dos::Open("CARDS.LIB", OpenMode::kWrite, handle), dos::kAccessDenied);
  EXPECT_EQ(dos::Open("CARDS.LIB", OpenMode::kReadWrite, handle), dos::kAccessDenied);
  EXPECT_EQ(dos::Create("CARDS.LIB", handle), dos::kAccessDenied);
  // Create empties an existing file, so its refusal has to come before the content is touched.
  EXPECT_EQ(Slurp(root_ / "CARDS.LIB"), "original");
  EXPECT_EQ(ReadAll("CARDS.LIB"), "original");

  // The given attributes replace the old ones: archive without read-only makes the file writable
  // again.
  ASSERT_EQ(dos::SetAttributes("CARDS.LIB", dos::kArchive), dos::kOk);
  ASSERT_EQ(dos::Open("CARDS.LIB", OpenMode::kWrite, handle), dos::kOk);
  std::uint32_t written = 0;
  EXPECT_EQ(dos::Write(handle, "NEW", 3, written), dos::kOk);
  EXPECT_EQ(dos::Close(handle), dos::kOk);
  // Opening for writing does not empty the file: NEW replaces the first three characters of
  // original and ginal stays.
  EXPECT_EQ(Slurp(root_ / "CARDS.LIB"), "NEWginal");
}

TEST_F(DosFilesTest, ReadOnlySetOnTheHostCounts) {
  Put("R.ICO", "r");
  // Set with no DOS call at all, so the attribute must be read from the host's permissions.
  fs::permissions(root_ / "R.ICO", fs::perms::owner_write, fs::perm_options::remove);
  Handle handle = -1;
  EXPECT_EQ(dos::Create("R.ICO", handle), dos::kAccessDenied);
  EXPECT_EQ(Slurp(root_ / "R.ICO"), "r");
}

// A dangling link is invisible to DOS, and creating its name must not
// create the link's target, which may lie outside the drive.
TEST_F(DosFilesTest, CreateNeverFollowsADanglingLink) {
  fs::create_symlink(top_ / "outside.dat", root_ / "LINK.DAT");
  Handle handle = -1;
  std::uint8_t attributes = 0;
  EXPECT_EQ(dos::GetAttributes("LINK.DAT", attributes), dos::kFileNotFound);
  // DOS does not see the name, yet it is taken on the host, so Create is refused. Had the link
  // been followed, outside.dat would now exist.
  EXPECT_EQ(dos::Create("LINK.DAT", handle), dos::kAccessDenied);
  EXPECT_FALSE(fs::exists(top_ / "outside.dat"));
}

// No DOS path leads out of the drive's directory: a link is there for DOS
// only when its target lies inside.
TEST_F(DosFilesTest, LinksLeadingOutOfTheDriveAreInvisible) {
  Put("outside.txt", "secret", top_);
  fs::create_directories(top_ / "elsewhere");
  Put("elsewhere/SECRET.TXT", "secret", top_);
  Put("INSIDE.TXT", "inside");
  Put("SUB/DEEP.TXT", "deep");
  // Four links lead out: by a full path, by a relative one, to a directory beside the drive, and
  // to the directory that holds the drive.
  fs::create_symlink(top_ / "outside.txt", root_ / "OUT.TXT");
  fs::create_symlink("../outside.txt", root_ / "REL.TXT");
  fs::create_symlink(top_ / "elsewhere", root_ / "OUTDIR");
  fs::create_symlink(top_, root_ / "UP");
  // The next three links stay inside and must go on working. The one in SUB climbs with .. but
  // only as far as the drive's root.
  fs::create_symlink(root_ / "INSIDE.TXT", root_ / "SAME.TXT");
  fs::create_symlink("../INSIDE.TXT", root_ / "SUB" / "BACK.TXT");
  fs::create_symlink("SUB", root_ / "ALIAS");
  EXPECT_EQ(Find("*.*", 0x3F), (std::vector<std::string>{"SUB", "SAME.TXT", "INSIDE.TXT", "ALIAS"}));
  struct OpenCase {
    const char* path;
    int result;
  };
  // The place of the link decides the code: as the last part it is a missing file, as a directory
  // on the way it is a missing path.
  const OpenCase cases[] = {
      {"OUT.TXT", dos::kFileNotFound},
      {"REL.TXT", dos::kFileNotFound},
      {"OUTDIR\\SECRET.TXT", dos::kPathNotFound},
      {"UP\\OUTSIDE.TXT", dos::kPathNotFound},
      {"SAME.TXT", dos::kOk},
      {"SUB\\BACK.TXT", dos::kOk},
      {"ALIAS\\DEEP.TXT", dos::kOk},
  };
  for (const OpenCase& c : cases) {
    Handle handle = -1;
    EXPECT_EQ(dos::Open(c.path, OpenMode::kReadWrite, handle), c.result) << c.path;
    if (c.result == dos::kOk) dos::Close(handle);
  }
  EXPECT_EQ(dos::ChangeDirectory("OUTDIR"), dos::kPathNotFound);
  EXPECT_EQ(dos::ChangeDirectory("UP"), dos::kPathNotFound);
  // Nothing is written through a link that leads out, nor its attributes changed.
  Handle handle = -1;
  // As with a dangling link, the name is taken on the host though DOS cannot see it, so the answer
  // is access denied and not a new file.
  EXPECT_EQ(dos::Create("OUT.TXT", handle), dos::kAccessDenied);
  EXPECT_EQ(dos::Create("OUTDIR\\NEW.TXT", handle), dos::kPathNotFound);
  EXPECT_EQ(dos::SetAttributes("OUT.TXT", dos::kReadOnly), dos::kFileNotFound);
  EXPECT_EQ(Slurp(top_ / "outside.txt"), "secret");
  EXPECT_FALSE(fs::exists(top_ / "elsewhere" / "NEW.TXT"));
  EXPECT_EQ(ReadAll("SUB\\BACK.TXT"), "inside");
}

// A check made only when the directory is entered would not be enough. ALIAS leads inside when it
// becomes current and is then replaced by a link that leads out; from then on each path relative
// to it must fail.
TEST_F(DosFilesTest, ACurrentDirectoryWhoseLinkTurnsOutwardsIsLeft) {
  Put("SUB/DEEP.TXT", "deep");
  // The same file name in both places, so that a link followed by mistake would open a file and
  // not just miss one.
  Put("elsewhere/DEEP.TXT", "secret", top_);
  fs::create_symlink("SUB", root_ / "ALIAS");
  ASSERT_EQ(dos::ChangeDirectory("ALIAS"), dos::kOk);
  EXPECT_EQ(ReadAll("DEEP.TXT"), "deep");
  fs::remove(root_ / "ALIAS");
  fs::create_symlink(top_ / "elsewhere", root_ / "ALIAS");
  Handle handle = -1;
  EXPECT_EQ(dos::Open("DEEP.TXT", OpenMode::kRead, handle), dos::kPathNotFound);
  EXPECT_EQ(dos::Create("NEW.TXT", handle), dos::kPathNotFound);
  EXPECT_FALSE(fs::exists(top_ / "elsewhere" / "NEW.TXT"));
}

// Whether a target lies inside must be judged by the place the mounted link leads to. Measured
// against the text of the link's own path, the resolved path of each file would seem to lie
// outside.
TEST_F(DosFilesTest, TheMountedDirectoryMayItselfBeALink) {
  Put("INSIDE.TXT", "inside");
  fs::create_symlink("INSIDE.TXT", root_ / "SAME.TXT");
  fs::create_symlink(root_, top_ / "alias");
  // Drops the drive from SetUp, so that C can be mounted again through the link.
  dos::ResetDos();
  dos::Mount('C', (top_ / "alias").string());
  EXPECT_EQ(Find("*.*", 0x3F), (std::vector<std::string>{"SAME.TXT", "INSIDE.TXT"}));
  EXPECT_EQ(ReadAll("C:\\SAME.TXT"), "inside");
}

// How the data-file open works: clear read-only, open read-write, put it back;
// the handle stays writable.
TEST_F(DosFilesTest, HandleOpenedBeforeReadOnlyStaysWritable) {
  Put("USER.LIB", "");
  ASSERT_EQ(dos::SetAttributes("USER.LIB", dos::kReadOnly), dos::kOk);
  std::uint8_t before = 0;
  ASSERT_EQ(dos::GetAttributes("USER.LIB", before), dos::kOk);
  ASSERT_EQ(dos::SetAttributes("USER.LIB", before & ~dos::kReadOnly), dos::kOk);
  Handle handle = -1;
  ASSERT_EQ(dos::Open("USER.LIB", OpenMode::kReadWrite, handle), dos::kOk);
  // Read-only is set again while the handle is open. The right to write is settled when a file is
  // opened, so the write below still succeeds.
  ASSERT_EQ(dos::SetAttributes("USER.LIB", before), dos::kOk);
  std::uint32_t written = 0;
  EXPECT_EQ(dos::Write(handle, "abc", 3, written), dos::kOk);
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(dos::Close(handle), dos::kOk);
  std::uint8_t after = 0;
  ASSERT_EQ(dos::GetAttributes("USER.LIB", after), dos::kOk);
  EXPECT_EQ(after, before);
  EXPECT_EQ(Slurp(root_ / "USER.LIB"), "abc");
}

TEST_F(DosFilesTest, FindIconsWithEveryAttribute) {
  // NOTICO and README.TXT do not match the pattern. The last three have no DOS name: one is too
  // long, one has a blank, one has two full stops.
  for (const char* name : {"B.ICO", "a.ico", "FOO1.ICO", "FOO.ICO", ".h.ico", "R.ICO", "NOTICO", "README.TXT",
                           "longername.ico", "a b.ico", "x.y.ico"}) {
    Put(name, std::string(10, 'i'));
  }
  // A directory that matches the pattern is found as well, because the mask 3Fh includes
  // directories; callers that want files only must look at the attributes.
  fs::create_directories(root_ / "X.ICO");
  fs::permissions(root_ / "R.ICO", fs::perms::owner_write, fs::perm_options::remove);

  std::vector<std::uint8_t> attributes;
  const auto names = Find("*.ICO", 0x3F, &attributes);
  // Descending name order, so that a caller's own sorting is really needed.
  EXPECT_EQ(names, (std::vector<std::string>{"X.ICO", "R.ICO", "H.ICO", "FOO1.ICO", "FOO.ICO", "B.ICO", "A.ICO"}));
  EXPECT_EQ(attributes,
            (std::vector<std::uint8_t>{dos::kDirectory, dos::kReadOnly | dos::kArchive, dos::kHidden | dos::kArchive,
                                       dos::kArchive, dos::kArchive, dos::kArchive, dos::kArchive}));
  // A hidden file is reached by its DOS name.
  EXPECT_EQ(ReadAll("H.ICO"), std::string(10, 'i'));
}

TEST_F(DosFilesTest, SearchEndsWithNoMoreFiles) {
  Put("ONE.ICO", "1");
  dos::SearchRecord record;
  ASSERT_EQ(dos::FindFirst("*.ICO", 0x3F, record), dos::kOk);
  EXPECT_EQ(record.name, "ONE.ICO");
  EXPECT_EQ(record.size, 1u);
  EXPECT_EQ(dos::FindNext(record), dos::kNoMoreFiles);
  // The end is lasting: asking again gives the same answer and does not start the search anew.
  EXPECT_EQ(dos::FindNext(record), dos::kNoMoreFiles);
  // A first search without a match reports no more files, not file not found, so callers can test
  // for one code.
  EXPECT_EQ(dos::FindFirst("*.PCX", 0x3F, record), dos::kNoMoreFiles);
  dos::SearchRecord fresh;
  // A record that no FindFirst has filled counts as a search that has ended.
  EXPECT_EQ(dos::FindNext(fresh), dos::kNoMoreFiles);
}

struct MaskCase {
  // The attributes given to FindFirst; names holds the expected entries in the order delivered.
  std::uint8_t mask;
  std::vector<std::string> names;
};

// The mask adds kinds of entries and does not filter by them. Plain and read-only files come even
// with mask 0, while hidden files and directories need their own bit. The volume label alone finds
// nothing here, yet takes nothing away within 3Fh.
TEST_F(DosFilesTest, AttributeMaskSelectsEntries) {
  Put("sub/PLAIN.DAT", "p");
  Put("sub/.hid.dat", "h");
  Put("sub/RO.DAT", "r");
  fs::create_directories(root_ / "sub" / "DIR.DAT");
  fs::permissions(root_ / "sub" / "RO.DAT", fs::perms::owner_write, fs::perm_options::remove);
  const MaskCase cases[] = {
      {0x00, {"RO.DAT", "PLAIN.DAT"}},
      {dos::kReadOnly | dos::kArchive, {"RO.DAT", "PLAIN.DAT"}},
      {dos::kHidden, {"RO.DAT", "PLAIN.DAT", "HID.DAT"}},
      {dos::kDirectory, {"RO.DAT", "PLAIN.DAT", "DIR.DAT"}},
      {dos::kVolumeLabel, {}},
      {0x3F, {"RO.DAT", "PLAIN.DAT", "HID.DAT", "DIR.DAT"}},
  };
  for (const MaskCase& c : cases) {
    // The braces turn the mask into an int; as a std::uint8_t it would be printed as a character.
    EXPECT_EQ(Find("C:\\SUB\\*.DAT", c.mask), c.names) << int{c.mask};
  }
  // A subdirectory lists "." and ".." first, for directory masks only.
  EXPECT_EQ(Find("\\sub\\*.*", dos::kDirectory),
            (std::vector<std::string>{".", "..", "RO.DAT", "PLAIN.DAT", "DIR.DAT"}));
  EXPECT_EQ(Find("\\sub\\*.*", 0), (std::vector<std::string>{"RO.DAT", "PLAIN.DAT"}));
  EXPECT_EQ(Find("*.*", dos::kDirectory), (std::vector<std::string>{"SUB"}));  // none in a root
}

// Each record carries its own search, so two can run in turns without disturbing each other.
TEST_F(DosFilesTest, SearchesInterleaved) {
  Put("A/ONE.ICO", "");
  Put("A/TWO.ICO", "");
  Put("B/THREE.ICO", "");
  dos::SearchRecord first;
  dos::SearchRecord second;
  ASSERT_EQ(dos::FindFirst("A\\*.ICO", 0x3F, first), dos::kOk);
  // TWO comes before ONE, since names are delivered in descending order.
  EXPECT_EQ(first.name, "TWO.ICO");
  ASSERT_EQ(dos::FindFirst("B\\*.ICO", 0x3F, second), dos::kOk);
  EXPECT_EQ(second.name, "THREE.ICO");
  ASSERT_EQ(dos::ChangeDirectory("B"), dos::kOk);  // the search state holds the full directory
  ASSERT_EQ(dos::FindNext(first), dos::kOk);
  EXPECT_EQ(first.name, "ONE.ICO");
  EXPECT_EQ(dos::FindNext(first), dos::kNoMoreFiles);
  EXPECT_EQ(dos::FindNext(second), dos::kNoMoreFiles);
}

TEST_F(DosFilesTest, SearchRecordSizeAndTime) {
  Put("BIG.ICO", std::string(700, 'b'));
  std::tm local{};
  local.tm_year = 2021 - 1900;
  // The month counts from 0 in std::tm, so 5 is June.
  local.tm_mon = 5;
  local.tm_mday = 15;
  local.tm_hour = 13;
  local.tm_min = 45;
  local.tm_sec = 31;
  // Lets mktime find out whether summer time applies. The time is built as local time, which is
  // what a DOS time stamp holds.
  local.tm_isdst = -1;
  const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));
  fs::last_write_time(root_ / "BIG.ICO", std::chrono::file_clock::from_sys(when));
  dos::SearchRecord record;
  ASSERT_EQ(dos::FindFirst("BIG.ICO", 0, record), dos::kOk);
  EXPECT_EQ(record.size, 700u);
  // The upper half is the date: years since 1980 from bit 9, the month from 1 at bit 5, then the
  // day. 2021 gives 41 and June gives 6.
  EXPECT_EQ(record.time >> 16, (41u << 9) | (6u << 5) | 15u);
  // The lower half is the time, with seconds stored in steps of two: 31 becomes 15 and the odd
  // second is lost.
  EXPECT_EQ(record.time & 0xFFFF, (13u << 11) | (45u << 5) | 15u);
}

// In the root, .. stays in the root. So ..\OUTSIDE.TXT means C:\OUTSIDE.TXT, which does not exist,
// though a file of that name lies one level above on the host.
TEST_F(DosFilesTest, DotDotNeverLeavesTheDrive) {
  Put("outside.txt", "secret", top_);
  Put("INSIDE.TXT", "inside");
  EXPECT_EQ(dos::ChangeDirectory(".."), dos::kOk);
  EXPECT_EQ(dos::CurrentDirectory(), "C:\\");
  EXPECT_EQ(dos::ChangeDirectory("C:\\..\\.."), dos::kOk);
  EXPECT_EQ(dos::CurrentDirectory(), "C:\\");
  Handle handle = -1;
  EXPECT_EQ(dos::Open("..\\OUTSIDE.TXT", OpenMode::kRead, handle), dos::kFileNotFound);
  EXPECT_EQ(ReadAll("..\\..\\INSIDE.TXT"), "inside");
  // Allowed, but the file lands in the root of the drive; the two checks below show where it went
  // and where it did not.
  ASSERT_EQ(dos::Create("..\\ESCAPE.TXT", handle), dos::kOk);
  dos::Close(handle);
  EXPECT_TRUE(fs::exists(root_ / "ESCAPE.TXT"));
  EXPECT_FALSE(fs::exists(top_ / "ESCAPE.TXT"));
  EXPECT_EQ(dos::HostPath("C:\\..\\X.TXT"), (root_ / "X.TXT").string());
}

// A file-size limit stands for a full disk: the write that meets it reports
// what reached the file, and error 101.
TEST_F(DosFilesTest, AWriteThatMeetsTheLimitReportsWhatReachedTheFile) {
  struct LimitCase {
    std::uint32_t first, second;  // two writes from the start of a new file
    std::uint32_t limit;
    std::uint32_t second_written;
  };
  // In the first row 512 bytes are already in the file, so 1000 - 512 = 488 of the second write
  // fit. In the second row the file is full and the write brings 0 bytes and the error.
  const LimitCase cases[] = {
      {512, 512, 1000, 488},
      {1000, 1, 1000, 0},
      {0, 4096, 1000, 1000},
      {100, 100, 1000, 100},  // within the limit: all of it
  };
  const std::string bytes(8192, 'x');
  for (const LimitCase& c : cases) {
    Handle handle = -1;
    // Create empties the file of the case before, so each case counts from length 0.
    ASSERT_EQ(dos::Create("FULL.DAT", handle), dos::kOk);
    std::uint32_t first = 0, second = 0;
    int first_result = 0, second_result = 0;
    {
      // Only the two writes run under the limit. Their results are kept and checked after this
      // object is gone, so that the checks and the close do not meet the limit.
      const test_support::FileSizeLimit limit(c.limit);
      ASSERT_TRUE(limit.ok());
      first_result = dos::Write(handle, bytes.data(), c.first, first);
      second_result = dos::Write(handle, bytes.data(), c.second, second);
    }
    EXPECT_EQ(first_result, dos::kOk);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second_written) << c.first << "+" << c.second;
    EXPECT_EQ(second_result, c.second_written == c.second ? dos::kOk : dos::kDiskWriteError);
    std::uint32_t position = 0;
    dos::Position(handle, position);
    // The position moves by what was written, not by what was asked for: 512 + 488 = 1000 in the
    // first case.
    EXPECT_EQ(position, c.first + c.second_written);
    EXPECT_EQ(dos::Close(handle), dos::kOk);
    EXPECT_EQ(fs::file_size(root_ / "FULL.DAT"), c.first + c.second_written);
  }
}

TEST_F(DosFilesTest, DirectoriesPerDrive) {
  fs::create_directories(root_ / "GAMES" / "SUB");
  const fs::path d = top_ / "d";
  fs::create_directories(d / "x");
  Put("FILE.TXT", "on c", root_ / "GAMES");
  Put("FILE.TXT", "on d", d / "x");
  dos::Mount('d', d.string());

  struct Step {
    // Each step starts from where the one before it ended; current is what CurrentDirectory must
    // say afterwards, also when the step fails.
    const char* path;
    int result;
    const char* current;
  };
  // Each drive remembers its own directory, and naming a drive also makes it the current one.
  // After D:\X, the bare C: goes back to C:\GAMES and not to the root. The failing steps must
  // leave both drive and directory alone, so D:\X stays through all of them.
  const Step steps[] = {
      {"C:\\GAMES", dos::kOk, "C:\\GAMES"},
      {"SUB", dos::kOk, "C:\\GAMES\\SUB"},
      {"..", dos::kOk, "C:\\GAMES"},
      {"\\", dos::kOk, "C:\\"},
      {"games\\sub\\.", dos::kOk, "C:\\GAMES\\SUB"},
      {"\\GAMES", dos::kOk, "C:\\GAMES"},
      {"D:\\X", dos::kOk, "D:\\X"},
      {"C:", dos::kOk, "C:\\GAMES"},  // the drive keeps its own directory
      {"D:", dos::kOk, "D:\\X"},
      {"C:SUB", dos::kOk, "C:\\GAMES\\SUB"},  // relative to C's directory
      {"D:", dos::kOk, "D:\\X"},
      {"NOPE", dos::kPathNotFound, "D:\\X"},
      {"C:\\NOPE", dos::kPathNotFound, "D:\\X"},
      {"C:\\GAMES\\FILE.TXT", dos::kPathNotFound, "D:\\X"},
      {"E:\\", dos::kInvalidDrive, "D:\\X"},
      {"E:", dos::kInvalidDrive, "D:\\X"},
      {"1:\\", dos::kInvalidDrive, "D:\\X"},
      {"", dos::kPathNotFound, "D:\\X"},
      {"C:\\", dos::kOk, "C:\\"},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(dos::ChangeDirectory(step.path), step.result) << step.path;
    EXPECT_EQ(dos::CurrentDirectory(), step.current) << step.path;
  }
  // C becomes current while D stays in \X, so D:FILE.TXT, which has no leading backslash, means
  // the file in that directory.
  ASSERT_EQ(dos::ChangeDirectory("C:\\GAMES"), dos::kOk);
  EXPECT_EQ(ReadAll("FILE.TXT"), "on c");
  EXPECT_EQ(ReadAll("D:FILE.TXT"), "on d");
}

TEST_F(DosFilesTest, StartDirectory) {
  fs::create_directories(root_ / "games");
  EXPECT_EQ(dos::CurrentDirectory(), "C:\\");
  EXPECT_EQ(dos::SetStartDirectory("C:\\NOPE"), dos::kPathNotFound);
  // An unmounted drive is a path not found here, where ChangeDirectory reports an invalid drive.
  EXPECT_EQ(dos::SetStartDirectory("Q:\\"), dos::kPathNotFound);
  EXPECT_EQ(dos::CurrentDirectory(), "C:\\");
  EXPECT_EQ(dos::SetStartDirectory("C:\\GAMES"), dos::kOk);
  EXPECT_EQ(dos::CurrentDirectory(), "C:\\GAMES");
}

TEST_F(DosFilesTest, ReadWriteSeekSizePosition) {
  Handle handle = -1;
  ASSERT_EQ(dos::Create("new.dat", handle), dos::kOk);
  EXPECT_TRUE(fs::exists(root_ / "NEW.DAT"));  // created under its DOS name
  std::uint32_t count = 0;
  ASSERT_EQ(dos::Write(handle, "0123456789", 10, count), dos::kOk);
  EXPECT_EQ(count, 10u);
  std::uint32_t value = 0;
  EXPECT_EQ(dos::Position(handle, value), dos::kOk);
  EXPECT_EQ(value, 10u);

  char buffer[16] = {};
  ASSERT_EQ(dos::Seek(handle, 4), dos::kOk);
  // Six bytes are left from position 4 of 10, so 16 are asked for and 6 arrive.
  ASSERT_EQ(dos::Read(handle, buffer, 16, count), dos::kOk);  // short at the end: no error
  EXPECT_EQ(count, 6u);
  EXPECT_EQ(std::string(buffer, count), "456789");
  // At the end a read still succeeds; only the count of 0 tells a caller to stop.
  ASSERT_EQ(dos::Read(handle, buffer, 16, count), dos::kOk);
  EXPECT_EQ(count, 0u);

  // Seeking moves the position only: nothing can be read there and the size stays 10.
  ASSERT_EQ(dos::Seek(handle, 100), dos::kOk);  // past the end, as DOS allows
  ASSERT_EQ(dos::Read(handle, buffer, 4, count), dos::kOk);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(dos::Size(handle, value), dos::kOk);
  EXPECT_EQ(value, 10u);
  // Two places past the end: the write fills bytes 10 and 11 with zeros and puts AB at 12 and 13,
  // so the size becomes 14.
  ASSERT_EQ(dos::Seek(handle, 12), dos::kOk);
  ASSERT_EQ(dos::Write(handle, "AB", 2, count), dos::kOk);
  EXPECT_EQ(dos::Size(handle, value), dos::kOk);
  EXPECT_EQ(value, 14u);
  EXPECT_EQ(dos::Position(handle, value), dos::kOk);
  EXPECT_EQ(value, 14u);
  EXPECT_EQ(dos::Close(handle), dos::kOk);
  // The length is given because the expected text contains NULs, at which the string would
  // otherwise end.
  EXPECT_EQ(Slurp(root_ / "NEW.DAT"), std::string("0123456789\0\0AB", 14));

  ASSERT_EQ(dos::Create("NEW.DAT", handle), dos::kOk);  // empties it
  EXPECT_EQ(dos::Size(handle, value), dos::kOk);
  EXPECT_EQ(value, 0u);
  dos::Close(handle);
}

TEST_F(DosFilesTest, OpenModesLimitAccess) {
  Put("MODE.DAT", "abc");
  Handle reader = -1;
  Handle writer = -1;
  ASSERT_EQ(dos::Open("MODE.DAT", OpenMode::kRead, reader), dos::kOk);
  ASSERT_EQ(dos::Open("MODE.DAT", OpenMode::kWrite, writer), dos::kOk);
  EXPECT_NE(reader, writer);
  char buffer[4];
  // Starts at 7, so the 0 checked below shows that a refused write sets the count.
  std::uint32_t count = 7;
  EXPECT_EQ(dos::Write(reader, "x", 1, count), dos::kAccessDenied);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(dos::Read(writer, buffer, 1, count), dos::kAccessDenied);
  ASSERT_EQ(dos::Write(writer, "XY", 2, count), dos::kOk);
  // Each handle has its own position: the writer stands at 2, while the reader still begins at 0
  // and gets XY and the old c.
  ASSERT_EQ(dos::Read(reader, buffer, 3, count), dos::kOk);  // sees the other handle's write
  EXPECT_EQ(std::string(buffer, count), "XYc");
  dos::Close(reader);
  dos::Close(writer);
}

// A host that keeps files elsewhere too saves them when a changed file is
// closed: each closed file counts once, whether written to or only created
// (emptied), and a file only read, or written with nothing, does not.
TEST_F(DosFilesTest, ClosingAChangedFileIsCounted) {
  Put("READ.DAT", "abc");
  struct Step {
    const char* what;
    // Opens or creates the file and leaves its handle in the argument. The result code is dropped,
    // so a failure shows as a handle still at -1.
    std::function<void(Handle&)> open;
    // A null pointer means that Write is not called; an empty text means a write of 0 bytes, which
    // must not count as a change.
    const char* data;  // written before closing, or none
    int counted;
  };
  const Step steps[] = {
      {"read only", [](Handle& h) { dos::Open("READ.DAT", OpenMode::kRead, h); }, nullptr, 0},
      {"opened to write, nothing written", [](Handle& h) { dos::Open("READ.DAT", OpenMode::kWrite, h); }, "", 0},
      {"written", [](Handle& h) { dos::Open("READ.DAT", OpenMode::kReadWrite, h); }, "xy", 1},
      {"created empty", [](Handle& h) { dos::Create("NEW.DAT", h); }, nullptr, 1},
      {"created and written", [](Handle& h) { dos::Create("USER.DAT", h); }, "record", 1},
  };
  for (const Step& step : steps) {
    // The counter is a running total, so only its growth during the step is compared.
    const std::uint64_t before = dos::WrittenFilesClosed();
    Handle handle = -1;
    step.open(handle);
    ASSERT_GE(handle, 0) << step.what;
    if (step.data != nullptr) {
      std::uint32_t count = 0;
      dos::Write(handle, step.data, static_cast<std::uint32_t>(std::string(step.data).size()), count);
    }
    EXPECT_EQ(dos::WrittenFilesClosed(), before) << step.what << ": counted before the close";
    EXPECT_EQ(dos::Close(handle), dos::kOk);
    EXPECT_EQ(dos::WrittenFilesClosed() - before, static_cast<std::uint64_t>(step.counted)) << step.what;
  }
}

// Every operation must refuse a number that stands for no open file: one already closed, one below
// zero, low ones that Open did not give out here, and ones far too large.
TEST_F(DosFilesTest, BadHandles) {
  Put("ONE.DAT", "1");
  Handle open = -1;
  ASSERT_EQ(dos::Open("ONE.DAT", OpenMode::kRead, open), dos::kOk);
  Handle closed = -1;
  ASSERT_EQ(dos::Open("ONE.DAT", OpenMode::kRead, closed), dos::kOk);
  ASSERT_EQ(dos::Close(closed), dos::kOk);
  char buffer[4];
  std::uint32_t value = 0;
  for (const Handle handle : {closed, Handle{-1}, Handle{0}, Handle{4}, Handle{20}, Handle{1000}}) {
    // Passes over a number that happens to be the open file's, which is valid.
    if (handle == open) {
      continue;
    }
    EXPECT_EQ(dos::Read(handle, buffer, 1, value), dos::kInvalidHandle) << handle;
    EXPECT_EQ(dos::Write(handle, buffer, 1, value), dos::kInvalidHandle) << handle;
    EXPECT_EQ(dos::Seek(handle, 0), dos::kInvalidHandle) << handle;
    EXPECT_EQ(dos::Size(handle, value), dos::kInvalidHandle) << handle;
    EXPECT_EQ(dos::Position(handle, value), dos::kInvalidHandle) << handle;
    EXPECT_EQ(dos::Close(handle), dos::kInvalidHandle) << handle;
  }
  // The refused calls must not have touched the file that really is open.
  EXPECT_EQ(dos::Close(open), dos::kOk);
}

TEST_F(DosFilesTest, TooManyOpenFiles) {
  Put("ONE.DAT", "1");
  std::vector<Handle> handles;
  Handle handle = -1;
  while (dos::Open("ONE.DAT", OpenMode::kRead, handle) == dos::kOk) {
    handles.push_back(handle);
    // Ends the test if no limit is met; without it the loop would go on opening files for ever.
    ASSERT_LE(handles.size(), 15u);
  }
  EXPECT_EQ(handles.size(), 15u);
  EXPECT_EQ(dos::Open("ONE.DAT", OpenMode::kRead, handle), dos::kTooManyOpenFiles);
  // Creating a file takes a handle too, so the same limit holds.
  EXPECT_EQ(dos::Create("TWO.DAT", handle), dos::kTooManyOpenFiles);
  ASSERT_EQ(dos::Close(handles.back()), dos::kOk);
  EXPECT_EQ(dos::Open("ONE.DAT", OpenMode::kRead, handle), dos::kOk);
  EXPECT_EQ(handle, handles.back());  // the freed handle is given again
}

// One path and the code that each of the three calls must give for it; what only names the case in
// messages.
struct ErrorCase {
  const char* what;
  std::string path;
  int open;    // Open for reading
  int create;  // Create
  int attributes;
};

TEST_F(DosFilesTest, ErrorCodes) {
  Put("FILE.TXT", "f");
  fs::create_directories(root_ / "GAMES");
  // A fault in the directory part is a path not found for all three calls. A last part that cannot
  // name a file is a file not found for Open and GetAttributes, but a path not found for Create.
  // The long path has 1 + 70 + 9 = 80 characters, one more than allowed.
  const ErrorCase cases[] = {
      {"existing file", "FILE.TXT", dos::kOk, dos::kOk, dos::kOk},
      {"missing file", "MISSING.TXT", dos::kFileNotFound, dos::kOk, dos::kFileNotFound},
      {"missing directory", "NODIR\\X.TXT", dos::kPathNotFound, dos::kPathNotFound, dos::kPathNotFound},
      {"file used as directory", "FILE.TXT\\X", dos::kPathNotFound, dos::kPathNotFound, dos::kPathNotFound},
      {"unmounted drive", "E:\\X.TXT", dos::kPathNotFound, dos::kPathNotFound, dos::kPathNotFound},
      {"not a drive", "*:\\X.TXT", dos::kPathNotFound, dos::kPathNotFound, dos::kPathNotFound},
      {"directory", "GAMES", dos::kAccessDenied, dos::kAccessDenied, dos::kOk},
      {"root", "C:\\", dos::kFileNotFound, dos::kPathNotFound, dos::kFileNotFound},
      {"empty", "", dos::kFileNotFound, dos::kPathNotFound, dos::kFileNotFound},
      {"wildcard", "F*.TXT", dos::kFileNotFound, dos::kPathNotFound, dos::kFileNotFound},
      {"bad character", "A|B.TXT", dos::kFileNotFound, dos::kPathNotFound, dos::kFileNotFound},
      {"no name part", ".1FO", dos::kFileNotFound, dos::kPathNotFound, dos::kFileNotFound},
      {"too long", "\\" + std::string(70, 'A') + "\\FILE.TXT", dos::kPathNotFound, dos::kPathNotFound,
       dos::kPathNotFound},
      {"ends at NUL", std::string("FILE.TXT\0junk", 13), dos::kOk, dos::kOk, dos::kOk},
  };
  for (const ErrorCase& c : cases) {
    Handle handle = -1;
    const int opened = dos::Open(c.path, OpenMode::kRead, handle);
    EXPECT_EQ(opened, c.open) << c.what;
    if (opened == dos::kOk) {
      dos::Close(handle);
    }
    // Starts at FFh so that the 0 expected after a failure must have been set by the call.
    std::uint8_t attributes = 0xFF;
    EXPECT_EQ(dos::GetAttributes(c.path, attributes), c.attributes) << c.what;
    if (c.attributes != dos::kOk) {
      EXPECT_EQ(attributes, 0) << c.what;
    }
    // Create comes last because it changes the drive: it makes MISSING.TXT, after which the other
    // two calls would find the file.
    const int created = dos::Create(c.path, handle);
    EXPECT_EQ(created, c.create) << c.what;
    if (created == dos::kOk) {
      dos::Close(handle);
    }
  }
  std::uint8_t attributes = 0;
  EXPECT_EQ(dos::GetAttributes("GAMES", attributes), dos::kOk);
  // A directory has attributes and can be asked for them, although opening it is refused.
  EXPECT_EQ(attributes, dos::kDirectory);
  EXPECT_EQ(dos::SetAttributes("MISSING.DAT", dos::kReadOnly), dos::kFileNotFound);
  EXPECT_EQ(dos::SetAttributes("NODIR\\X.DAT", dos::kReadOnly), dos::kPathNotFound);
}

// Parts that exist keep their host spelling, and the last part may be a file still to be made. A
// missing directory, an unmounted drive or a name with a wildcard gives an empty string.
TEST_F(DosFilesTest, HostPaths) {
  fs::create_directories(root_ / "Games");
  EXPECT_EQ(dos::HostPath("C:\\GAMES"), (root_ / "Games").string());
  EXPECT_EQ(dos::HostPath("C:\\GAMES\\NEW.USR"), (root_ / "Games" / "NEW.USR").string());
  EXPECT_EQ(dos::HostPath("E:\\X"), "");
  EXPECT_EQ(dos::HostPath("C:\\NODIR\\X"), "");
  EXPECT_EQ(dos::HostPath("C:\\A*B"), "");
}

// Whatever the text, nothing crashes and nothing outside the drive appears.
TEST_F(DosFilesTest, HostileInputIsHarmless) {
  const std::string texts[] = {
      std::string(10000, '\\'),
      std::string(10000, 'A'),
      std::string(5000, '.') + "\\X",
      std::string("\0\0\0", 3),
      "C:",
      ":",
      "::::",
      "C:\\\\\\\\",
      "\\..\\..\\..\\etc\\passwd",
      "/etc/passwd",
      "C:/../../../../tmp",
      std::string("\xff\xfe\x80\x01", 4),
      "CON",
      "*.*",
      "?",
      "C:\\GAMES\\..\\..\\*.*",
      "Z:",
      "a:b:c",
      ".\\.\\.\\",
      "....",
      std::string(79, 'B'),
  };
  // The codes are not checked, since some of these texts are valid paths and others are not. What
  // counts is that each call returns and where files appear.
  for (const std::string& text : texts) {
    Handle handle = -1;
    if (dos::Open(text, OpenMode::kReadWrite, handle) == dos::kOk) {
      dos::Close(handle);
    }
    if (dos::Create(text, handle) == dos::kOk) {
      dos::Close(handle);
    }
    std::uint8_t attributes = 0;
    dos::GetAttributes(text, attributes);
    dos::SetAttributes(text, 0);
    Find(text, 0x3F);
    dos::HostPath(text);
    dos::ChangeDirectory(text);
    dos::SetStartDirectory(text);
    // Some texts do change the directory, so each round ends in the root and the next starts from
    // the same place.
    dos::ChangeDirectory("C:\\");
  }
  // The drive's directory must be the only entry beside which nothing else has appeared. Files
  // made inside the drive are allowed and are not looked at.
  for (const auto& entry : fs::directory_iterator(top_)) {
    EXPECT_EQ(entry.path(), root_) << "created outside the drive: " << entry.path();
  }
}

struct CostCase {
  const char* what;
  std::function<void()> run;
  // The machine time the operation should add to the clock, taken from the speed profile in force
  // and not written as a fixed number.
  double cost;
};

TEST_F(DosFilesTest, OperationsChargeMachineTime) {
  Put("DATA.BIN", std::string(600, 'd'));
  const platform::SpeedProfile& speed = platform::Speed();
  Handle handle = -1;
  // Opened before the cases so that its own cost is not measured. Several cases share the handle,
  // so close must stay the last of them.
  ASSERT_EQ(dos::Open("DATA.BIN", OpenMode::kRead, handle), dos::kOk);
  char buffer[512];
  std::uint32_t value = 0;
  std::uint8_t attributes = 0;
  dos::SearchRecord record;
  // A failed open costs as much as a successful one, hence the missing file. The read starts at 0
  // in a file of 600 bytes, so all 512 bytes arrive and are charged.
  const CostCase cases[] = {
      {"open",
       [] {
         Handle h;
         dos::Open("MISSING", OpenMode::kRead, h);
       },
       double(speed.file_open)},
      {"read", [&] { dos::Read(handle, buffer, 512, value); }, double(speed.file_io_base) + speed.file_per_byte * 512},
      {"seek", [&] { dos::Seek(handle, 0); }, double(speed.file_seek)},
      {"size", [&] { dos::Size(handle, value); }, double(speed.file_seek)},
      {"attributes", [&] { dos::GetAttributes("DATA.BIN", attributes); }, double(speed.dos_call)},
      {"find", [&] { dos::FindFirst("*.*", 0x3F, record); }, double(speed.dos_call)},
      {"directory", [] { dos::CurrentDirectory(); }, double(speed.dos_call)},
      {"close", [&] { dos::Close(handle); }, double(speed.file_open)},
  };
  for (const CostCase& c : cases) {
    const platform::Micros before = platform::Now();
    c.run();
    // The difference of two clock readings is compared, so earlier charges do not matter; 1.0
    // leaves room for a cost that is not a whole number.
    EXPECT_NEAR(static_cast<double>(platform::Now() - before), c.cost, 1.0) << c.what;
  }
}

}  // namespace
