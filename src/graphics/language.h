// The language of the menus: "FR" (the default) or "GR", compared exactly.
#pragma once

#include <string>

extern std::string LanguageCode;
