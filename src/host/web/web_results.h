// The page's keeping of finished games (web/results.js): the games kept before, a game to keep, the line under the picture.
#pragma once

#include <string>

namespace host::web {

// The results lines the browser's storage holds (empty when none or no storage); waits until they are read.
std::string StoredResults();

// Keeps one results line (newline included) in the browser's storage.
void StoreResult(const std::string& line);

// The line under the picture.
void ShowProgressLine(const std::string& line);

}  // namespace host::web
