// The configuration step of the main line: language and adapter from the setting files and the command line, then the start picture.
#pragma once

// Sets LanguageCode, AdapterCode and the bitmap font, shows the start picture
// and leaves a text screen. Ends the program with "/?" (after the driver
// choice) and when the adapter named is unknown.
void ReadConfiguration();

// The start or exit picture in its CGA form, or its 256-colour form (vga):
// with the English texts their own picture, ProgramName + ".PCE", and
// ProgramName + ".PCZ" when that cannot be shown; in the other languages
// ProgramName + ".PCZ".
void ShowLanguagePicture(bool vga);
