// The configuration step: setting files first, then the command-line options in their order, the bitmap font, the start picture, the adapter check.
#include "shell/configuration.h"

#include <array>
#include <string>

#include "graphics/adapter.h"
#include "graphics/bitmap_text.h"
#include "graphics/language.h"
#include "images/full_screen_pictures.h"
#include "mouse/mouse.h"
#include "platform/screen_events.h"
#include "platform/system.h"
#include "shell/main_line.h"
#include "toolkit/keys.h"
#include "toolkit/settings.h"
#include "toolkit/text_helpers.h"
#include "toolkit/toolkit_startup.h"

namespace {

// The language options and the codes they set.
struct LanguageOption {
  const char* option;
  const char* code;
};
constexpr std::array<LanguageOption, 3> kLanguageOptions = {{{"/FR", "FR"}, {"/GR", "GR"}, {"/EN", "EN"}}};

std::string Option(int i) { return UpperCase(sys::ParamStr(i)); }

}  // namespace

void ReadConfiguration() {
  AdapterCode = 1;
  SetTextCursor(false);
  ReadSetting(LanguageCode, StartDirectory + "\\" + ProgramName, "FR");
  // The options override the setting files, and a later option an earlier
  // one. The language is settled before the driver choice, so that its
  // message is in the language the player asked for.
  for (int i = 1; i <= sys::ParamCount(); ++i) {
    for (const LanguageOption& language : kLanguageOptions) {
      if (Option(i) == language.option) LanguageCode = language.code;
    }
  }
  AdapterCode = ChooseDriver(StartDirectory, DetectAdapter());
  for (int i = 1; i <= sys::ParamCount(); ++i) {
    const std::string option = Option(i);
    if (option == "/CGA") {
      AdapterCode = 1;
    } else if (option == "/EGA") {
      AdapterCode = 3;
    } else if (option == "/VGA") {
      AdapterCode = 9;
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
  platform::screen_events::PictureShown(false, TextLanguageCode());
  ShowLanguagePicture(false);
  CheckAdapterCode(AdapterCode);
  if (AdapterCode == 9) {
    ResetVgaTextScreen();
  }
}

void ShowLanguagePicture(bool vga) {
  const auto show = [vga](const std::string& name) { return vga ? ShowVgaPicture(name) : ShowCgaPicture(name); };
  if (TextLanguage() == Language::kEnglish && show(ProgramName + ".PCE")) {
    return;
  }
  show(ProgramName + ".PCZ");
}
