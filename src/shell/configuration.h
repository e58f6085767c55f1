// The configuration step of the main line: language and adapter from the setting files and the command line, then the start picture.
#pragma once

// Sets LanguageCode, AdapterCode and the bitmap font, shows the start picture
// and leaves a text screen. Ends the program with "/?" (after the driver
// choice) and when the adapter named is unknown.
void ReadConfiguration();
