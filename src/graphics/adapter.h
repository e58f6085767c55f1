// Adapter detection and choice, graphics start-up and the game palette.
#pragma once

#include <cstdint>
#include <string>

extern std::int16_t DetectedAdapter;
extern std::int16_t AdapterCode;  // 1 CGA, 3 EGA, 9 VGA once chosen; 0 before
extern std::int16_t CurrentDriver;
extern std::int16_t CurrentMode;
// Numbers the library gave the SansSerif, Small, Triplex and Script fonts.
extern std::int16_t FontNumbers[4];

void RegisterDriversAndFonts();
void ResetGraphicsState();
void StartAdapterModule();
std::uint8_t DetectAdapter();
void CheckAdapterCode(int code);
// The adapter to work with (1, 3 or 9) from GRPILOTE.1FO, found in the
// directory that the setting file named after directory points to (directory
// itself by default); without GRPILOTE.1FO, from the detected adapter. Any
// other name is shown as an unknown driver and ends the program.
std::int16_t ChooseDriver(const std::string& directory, int detected);
// Character generator block 0 and 80x25 colour text mode again.
void ResetVgaTextScreen();
// Enters graphics mode with the driver (3: EGA, 640x350x16, mode 1), or sets
// the open mode again when that driver is already in use.
void StartGraphics(int driver);
void SetGamePalette();
