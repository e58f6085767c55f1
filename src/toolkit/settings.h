// One-line setting files (".1FO"): the first non-empty line, or a default.
#pragma once

#include <string>
#include <string_view>

// result := the value of the setting file name + ".1FO", or default_value
// when the file is missing, unreadable or holds no non-empty line. A name
// with a drive letter is used as it is; one beginning with "\" is taken on
// the start drive; any other name in the start drive's root.
void ReadSetting(std::string& result, std::string_view name, std::string_view default_value);
