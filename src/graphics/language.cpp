// The language of the menus, read by the shell and the game alike.
#include "graphics/language.h"

std::string LanguageCode = "FR";
