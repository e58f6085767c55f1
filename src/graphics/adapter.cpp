// Registration of the linked-in drivers and fonts, adapter detection and check, the game palette.
#include "graphics/adapter.h"

#include <array>

#include "graphics/bitmap_text.h"
#include "platform/console.h"
#include "platform/graphics_library.h"
#include "platform/system.h"

std::int16_t DetectedAdapter = 0;
std::int16_t AdapterCode = 0;
std::int16_t CurrentDriver = 0;
std::int16_t CurrentMode = -1;
std::int16_t FontNumbers[4] = {0, 0, 0, 0};

namespace {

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
  sys::Halt(0);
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
