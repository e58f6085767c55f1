// The configuration end to end: language and adapter from the setting files, the directory pointer file and the options; the unknown-driver messages.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "support/named_cases.h"

namespace {

using test_support::PrintTo;

using e2e::FindLine;
using e2e::TempDir;

// Row 13 of the first text screen of a run: a message inside its frame, or
// else row 1 (what the configuration probe writes), trimmed.
std::string ShownText(const e2e::RunResult& r) {
  const std::size_t at = FindLine(r, "mode 3");
  if (at == std::string::npos) return "(no text screen)";
  const auto rows = e2e::ScreenRows(r, at);
  if (rows.size() != 25) return "(no text screen)";
  const auto trim = [](std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  };
  const std::string& row = rows[12];
  const auto left = row.find("\u2551");
  const auto right = row.rfind("\u2551");
  if (left != std::string::npos && right != left) return trim(row.substr(left + 3, right - left - 3));
  return trim(rows[0]);
}

std::string Settled(const std::string& language, int adapter, bool greek) {
  return "LanguageCode=[" + language + "] AdapterCode=" + std::to_string(adapter) +
         " UseGreekFont=" + (greek ? "1" : "0");
}

struct SettingCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // host path in the game directory, bytes
  std::vector<std::string> host_options;                   // --adapter, --start-dir
  std::vector<std::string> parameters;
  std::string shown;  // what the configuration settled, or the message that ended the run
};

class Configuration : public ::testing::TestWithParam<SettingCase> {};

TEST_P(Configuration, SettingFilesThenOptionsInTheirOrder) {
  const SettingCase& c = GetParam();
  const TempDir dir;
  for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
  std::vector<std::string> args = {"--dir", dir.path.string()};
  args.insert(args.end(), c.host_options.begin(), c.host_options.end());
  args.insert(args.end(), {"--", "CONFIG"});
  args.insert(args.end(), c.parameters.begin(), c.parameters.end());
  const auto r = e2e::RunProgramProbe(args, "idle\nscreen\nkey enter\nidle\n");
  EXPECT_EQ(ShownText(r), c.shown);
  ASSERT_FALSE(r.out.empty());
  // An unknown driver is a failure: its message left with Enter ends with 1.
  const int status = c.shown.rfind("LanguageCode=", 0) == 0 ? 0 : 1;
  EXPECT_EQ(r.out.back(), "exited " + std::to_string(status));
  EXPECT_EQ(r.status, status);
}

const std::string kHundred = "GR" + std::string(88, ' ') + "xxxxxxxxxx";

INSTANTIATE_TEST_SUITE_P(
    Cases, Configuration,
    ::testing::Values(
        SettingCase{"Defaults", {}, {}, {}, Settled("FR", 9, false)},
        // The language file: the first line not blank.
        SettingCase{
            "GreekAfterBlankLines", {{"TAVELON.1FO", "\r\n\r\n     \r\nGR\r\nFR\r\n"}}, {}, {}, Settled("GR", 9, true)},
        // Lower case gr is no language of its own: French texts in the Latin bitmap font.
        SettingCase{"LowerCaseGr", {{"TAVELON.1FO", "gr\r\n"}}, {}, {}, Settled("gr", 9, false)},
        // 100 characters: the first 90 count, their trailing blanks removed.
        SettingCase{"HundredCharacterLine", {{"TAVELON.1FO", kHundred + "\r\n"}}, {}, {}, Settled("GR", 9, true)},
        SettingCase{"LanguageFileInTheStartDirectory",
                    {{"TAVELON.1FO", "FR"}, {"GAMES/TAVELON.1FO", "GR"}},
                    {"--start-dir", "C:\\GAMES"},
                    {},
                    Settled("GR", 9, true)},
        // The adapter file.
        SettingCase{"EgaWithBlanks", {{"GRPILOTE.1FO", "EGA    \r\n"}}, {}, {}, Settled("FR", 3, false)},
        SettingCase{"CgaOnTheThirdLine", {{"GRPILOTE.1FO", "\r\n\r\nCGA\r\n"}}, {}, {}, Settled("FR", 1, false)},
        SettingCase{"LowerCaseVga", {{"GRPILOTE.1FO", "vga\r\n"}}, {}, {}, "Pilote vga inconnu"},
        // Read before the options, so no option can save it.
        SettingCase{"LowerCaseVgaWithAnOption", {{"GRPILOTE.1FO", "vga"}}, {}, {"/VGA"}, "Pilote vga inconnu"},
        SettingCase{"UnknownName", {{"GRPILOTE.1FO", "Hercules"}}, {}, {}, "Pilote Hercules inconnu"},
        // The directory pointer file: the start directory's name with .1FO, in its parent.
        SettingCase{"DirectoryPointer",
                    {{"GAMES.1FO", "C:\\DRIVERS\r\n"}, {"DRIVERS/GRPILOTE.1FO", "CGA"}, {"GAMES/GRPILOTE.1FO", "EGA"}},
                    {"--start-dir", "C:\\GAMES"},
                    {},
                    Settled("FR", 1, false)},
        SettingCase{"DirectoryPointerWithoutAdapterFile",
                    {{"GAMES.1FO", "C:\\DRIVERS"}, {"GAMES/GRPILOTE.1FO", "CGA"}},
                    {"--start-dir", "C:\\GAMES", "--adapter", "ega"},
                    {},
                    Settled("FR", 3, false)},
        SettingCase{"NoPointerFileTheStartDirectory",
                    {{"GAMES/GRPILOTE.1FO", "EGA"}, {"GRPILOTE.1FO", "CGA"}},
                    {"--start-dir", "C:\\GAMES"},
                    {},
                    Settled("FR", 3, false)},
        // The detected adapter when there is no adapter file.
        SettingCase{"DetectedEga", {}, {"--adapter", "ega"}, {}, Settled("FR", 3, false)},
        SettingCase{"DetectedCga", {}, {"--adapter", "cga"}, {}, Settled("FR", 1, false)},
        SettingCase{"HerculesWithoutAdapterFile", {}, {"--adapter", "hercules"}, {}, "Pilote ??? inconnu"},
        SettingCase{"HerculesWithAdapterFile",
                    {{"GRPILOTE.1FO", "EGA"}},
                    {"--adapter", "hercules"},
                    {},
                    Settled("FR", 3, false)},
        // The options, in any case, a later one over an earlier one, all over the setting files.
        SettingCase{"LowerCaseGreekOption", {}, {}, {"/gr"}, Settled("GR", 9, true)},
        SettingCase{"GreekThenFrench", {}, {}, {"/GR", "/FR"}, Settled("FR", 9, false)},
        SettingCase{"FrenchOverTheFile", {{"TAVELON.1FO", "GR"}}, {}, {"/Fr"}, Settled("FR", 9, false)},
        SettingCase{"VgaOverAnEgaFile", {{"GRPILOTE.1FO", "EGA"}}, {}, {"/VGA"}, Settled("FR", 9, false)},
        SettingCase{"CgaThenEga", {}, {}, {"/cga", "/ega"}, Settled("FR", 3, false)},
        SettingCase{"OtherParametersIgnored",
                    {},
                    {},
                    {"/DEMO", "GR", "/GREEK", "/VGA2", "/ENGLISH", "EN"},
                    Settled("FR", 9, false)},
        // English: "/EN" in any case, the last language option winning; "EN" exactly in the language file.
        SettingCase{"EnglishOption", {}, {}, {"/EN"}, Settled("EN", 9, false)},
        SettingCase{"LowerCaseEnglishOption", {}, {}, {"/en"}, Settled("EN", 9, false)},
        SettingCase{"EnglishThenFrench", {}, {}, {"/EN", "/FR"}, Settled("FR", 9, false)},
        SettingCase{"FrenchThenEnglish", {}, {}, {"/FR", "/EN"}, Settled("EN", 9, false)},
        SettingCase{"GreekThenEnglish", {}, {}, {"/GR", "/EN"}, Settled("EN", 9, false)},
        SettingCase{"EnglishAmongAdapterOptions", {}, {}, {"/EGA", "/EN", "/CGA"}, Settled("EN", 1, false)},
        SettingCase{"EnglishFile", {{"TAVELON.1FO", "EN\r\n"}}, {}, {}, Settled("EN", 9, false)},
        SettingCase{"LowerCaseEnglishFile", {{"TAVELON.1FO", "en\r\n"}}, {}, {}, Settled("en", 9, false)},
        SettingCase{"FrenchOverAnEnglishFile", {{"TAVELON.1FO", "EN"}}, {}, {"/fr"}, Settled("FR", 9, false)},
        // The driver's message in the language chosen, by the file or by the options, whatever their place.
        SettingCase{"UnknownDriverInEnglish", {{"GRPILOTE.1FO", "vga"}}, {}, {"/EN"}, "Driver vga unknown"},
        SettingCase{"UnknownDriverEnglishFile",
                    {{"GRPILOTE.1FO", "Hercules"}, {"TAVELON.1FO", "EN"}},
                    {},
                    {},
                    "Driver Hercules unknown"},
        SettingCase{"UnknownDriverFrenchOverEnglish",
                    {{"GRPILOTE.1FO", "vga"}, {"TAVELON.1FO", "EN"}},
                    {},
                    {"/FR"},
                    "Pilote vga inconnu"},
        SettingCase{"UnknownDriverInGreekIsFrench", {{"GRPILOTE.1FO", "vga"}}, {}, {"/GR"}, "Pilote vga inconnu"},
        SettingCase{"UnknownDriverLowerCaseEnFile",
                    {{"GRPILOTE.1FO", "vga"}, {"TAVELON.1FO", "en"}},
                    {},
                    {},
                    "Pilote vga inconnu"},
        SettingCase{
            "NoAdapterDetectedInEnglish", {}, {"--adapter", "hercules"}, {"/VGA", "/EN"}, "Driver ??? unknown"}),
    test_support::CaseNames());

// The real program: "/?" ends after the driver choice, so an unknown driver is still reported first.
TEST(ConfigurationRun, HelpOptionEndsAfterTheDriverChoice) {
  const TempDir dir;
  dir.Write("TAVELON.LIB", std::string(28 * 512, '\0'));
  const auto plain = e2e::RunTavelon({"--dir", dir.path.string(), "--", "/?"}, "idle\nscreen\n");
  ASSERT_FALSE(plain.out.empty());
  EXPECT_EQ(plain.out[0], "exited 0") << "nothing waits: no start picture file, no exit picture file";
  EXPECT_EQ(plain.err, "Thanks for playing TAVELON\n");

  dir.Write("GRPILOTE.1FO", "vga");
  const auto failed = e2e::RunTavelon({"--dir", dir.path.string(), "--", "/?"}, "idle\nscreen\nkey enter\nidle\n");
  EXPECT_EQ(ShownText(failed), "Pilote vga inconnu");
  EXPECT_EQ(failed.out.back(), "exited 1");
  EXPECT_EQ(failed.status, 1);
}

}  // namespace
