// Registration of the linked-in drivers and fonts, adapter detection and check, the game palette.
#include "graphics/adapter.h"

#include <array>

#include "graphics/bitmap_text.h"
#include "graphics/language.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/graphics_library.h"
#include "platform/system.h"
#include "platform/video_bios.h"
#include "toolkit/message_screen.h"
#include "toolkit/settings.h"
#include "toolkit/text_helpers.h"
#include "toolkit/toolkit_startup.h"

std::int16_t DetectedAdapter = 0;
std::int16_t AdapterCode = 0;
std::int16_t CurrentDriver = 0;
std::int16_t CurrentMode = -1;
std::int16_t FontNumbers[4] = {0, 0, 0, 0};

namespace {

constexpr PerLanguage<NamedMessage> kUnknownDriver = {
    {{"Pilote ", " inconnu"}, {"Pilote ", " inconnu"}, {"Driver ", " unknown"}}};

// One attempt to open the library's graphics with the drivers found at path.
bool OpenGraphics(int driver, int mode, const std::string& path) {
  int d = driver;
  int m = mode;
  bgi::initgraph(d, m, path);
  crt::Delay(1);
  return bgi::graphresult() == bgi::grOk;
}

// A directory change that fails ends the program as the run-time's I/O check does.
void ChangeDirectoryOrStop(const std::string& directory) {
  if (const int error = dos::ChangeDirectory(directory); error != dos::kOk) {
    sys::RunError(error);
  }
}

std::string WithoutTrailingBackslash(std::string path) {
  if (!path.empty() && path.back() == '\\') {
    path.pop_back();
  }
  return path;
}

[[noreturn]] void RegistrationFailed(const char* name) {
  crt::Write(name);
  crt::Write(": ");
  crt::WriteLn(bgi::grapherrormsg(bgi::graphresult()));
  sys::Halt(1);
}

}  // namespace

void RegisterDriversAndFonts() {
  if (bgi::registerbgidriver(bgi::LinkedDriver::kCGA) < 0) {
    RegistrationFailed("Driver CGA");
  }
  if (bgi::registerbgidriver(bgi::LinkedDriver::kEGAVGA) < 0) {
    RegistrationFailed("Driver EGA/VGA");
  }
  constexpr std::array<bgi::LinkedFont, 4> kFonts{bgi::LinkedFont::kSansSerif, bgi::LinkedFont::kSmall,
                                                  bgi::LinkedFont::kTriplex, bgi::LinkedFont::kScript};
  for (std::size_t i = 0; i < kFonts.size(); ++i) {
    FontNumbers[i] = static_cast<std::int16_t>(bgi::registerbgifont(kFonts[i]));
  }
  constexpr std::array<const char*, 4> kNames{"SansSerifFont", "SmallFont", "TriplexFont", "ScribeFont"};
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (FontNumbers[i] < 0) {
      RegistrationFailed(kNames[i]);
    }
  }
}

void ResetGraphicsState() {
  CurrentDriver = 0;
  CurrentMode = -1;
}

std::uint8_t DetectAdapter() {
  int driver = bgi::kDetect;
  int mode = 0;
  bgi::detectgraph(driver, mode);
  return static_cast<std::uint8_t>(driver >= 1 && driver <= 10 ? driver : 0);
}

void StartAdapterModule() {
  BitmapTextColour = 2;
  UseGreekFont = true;
  int driver = bgi::kDetect;
  int mode = 0;
  bgi::detectgraph(driver, mode);
  DetectedAdapter = static_cast<std::int16_t>(driver);
  CheckAdapterCode(DetectedAdapter);
}

void CheckAdapterCode(int code) {
  if (code == 1 || code == 3 || code == 7 || code == 9) {
    return;
  }
  crt::WriteLn("Unknow Graphic Card : CGA, EGA or VGA expected");
  sys::Halt(1);
}

std::int16_t ChooseDriver(const std::string& directory, int detected) {
  // Normally there is no such file and GRPILOTE.1FO sits in the directory itself.
  std::string base;
  ReadSetting(base, directory, directory);
  const char* fallback = detected == 9 ? "VGA" : detected == 3 ? "EGA" : detected == 1 ? "CGA" : "???";
  std::string choice;
  ReadSetting(choice, base + "\\GRPILOTE", fallback);
  if (choice == "VGA") {
    return 9;
  }
  if (choice == "EGA") {
    return 3;
  }
  if (choice == "CGA") {
    return 1;
  }
  ShowMessage(0, NamedText(kUnknownDriver, choice));
  sys::Halt(1);
}

void ResetVgaTextScreen() {
  bios::SelectCharacterBlocks(0);
  bios::SetMode(bios::kText80x25);
}

void StartGraphics(int driver) {
  constexpr int kMode = 1;  // EGAHI: 640 x 350, 16 colours
  if (CurrentMode >= 0 && driver == CurrentDriver) {
    // Same driver: the mode is set again, which clears the screen and puts
    // every library setting back to its default.
    bgi::setgraphmode(CurrentMode);
    crt::Delay(1);
    return;
  }
  CurrentDriver = static_cast<std::int16_t>(driver);
  if (OpenGraphics(driver, kMode, "..") || OpenGraphics(driver, kMode, ".")) {
    CurrentMode = kMode;
    return;
  }
  // Third place: the driver directory named by pilotes.1FO on the start drive.
  const std::string saved = WithoutTrailingBackslash(dos::CurrentDirectory());
  const std::string drive = DriveOfPath(StartDirectory);
  std::string directory;
  ReadSetting(directory, "pilotes", "C:\\kolbrin");
  directory = UpperCase(directory);
  ChangeDirectoryOrStop(directory == drive ? drive + "\\" : directory);
  int d = driver;
  int m = kMode;
  bgi::initgraph(d, m, directory);
  crt::Delay(1);
  const int error = bgi::graphresult();
  if (error == bgi::grOk) {
    ChangeDirectoryOrStop(saved == drive ? drive + "\\" : saved);
    CurrentMode = kMode;
    return;
  }
  CurrentMode = -1;
  ShowMessage(static_cast<std::int16_t>(error), bgi::grapherrormsg(error));
  sys::Halt(1);
}

void SetGamePalette() {
  // Bits 0 and 2 of the colour number exchanged, and 7 and 8: the colour
  // order of 16-colour Windows icons.
  constexpr std::array<int, 16> kPerm{0, 4, 2, 6, 1, 5, 3, 8, 7, 12, 10, 14, 9, 13, 11, 15};
  bgi::PaletteType defaults{};
  bgi::getdefaultpalette(defaults);
  bgi::PaletteType palette{};
  palette.size = 16;
  for (std::size_t j = 0; j < 16; ++j) {
    palette.colors[j] = defaults.colors[static_cast<std::size_t>(kPerm[j])];
  }
  bgi::setallpalette(palette);
}
