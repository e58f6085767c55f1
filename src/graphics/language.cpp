// The language of the menus.
#include "graphics/language.h"

std::string LanguageCode = "FR";
