// The configuration step: setting files first, then the command-line options in their order, the bitmap font, the start picture, the adapter check.
#include "shell/configuration.h"

#include <string>

#include "graphics/adapter.h"
#include "graphics/bitmap_text.h"
#include "graphics/language.h"
#include "images/full_screen_pictures.h"
#include "mouse/mouse.h"
#include "platform/system.h"
#include "shell/main_line.h"
#include "toolkit/keys.h"
#include "toolkit/settings.h"
#include "toolkit/text_helpers.h"
#include "toolkit/toolkit_startup.h"

void ReadConfiguration() {
  AdapterCode = 1;
  SetTextCursor(false);
  ReadSetting(LanguageCode, StartDirectory + "\\" + ProgramName, "FR");
  AdapterCode = ChooseDriver(StartDirectory, DetectAdapter());
  // The options override the setting files, and a later option an earlier one.
  for (int i = 1; i <= sys::ParamCount(); ++i) {
    const std::string option = UpperCase(sys::ParamStr(i));
    if (option == "/CGA") {
      AdapterCode = 1;
    } else if (option == "/EGA") {
      AdapterCode = 3;
    } else if (option == "/VGA") {
      AdapterCode = 9;
    } else if (option == "/FR") {
      LanguageCode = "FR";
    } else if (option == "/GR") {
      LanguageCode = "GR";
    } else if (option == "/?") {
      sys::Halt(0);
    }
  }
  if (MouseInstalled) {
    // The game draws its own hand pointer.
    ShowDriverCursor(false);
  }
  UseGreekFont = LanguageCode == "GR";
  // The start picture is the CGA form on every adapter.
  ShowCgaPicture(ProgramName + ".PCZ");
  CheckAdapterCode(AdapterCode);
  if (AdapterCode == 9) {
    ResetVgaTextScreen();
  }
}
