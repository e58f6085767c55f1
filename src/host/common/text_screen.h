// The text screen as lines of UTF-8, and the rows a DOS prompt would have left in view.
#pragma once

#include <string>
#include <vector>

namespace host {

// The 25 rows of 80 cells, each cell's character in UTF-8 (code page 437).
std::vector<std::string> TextScreenRows();

// The non-blank rows, trimmed, when the display is in text mode (else none).
std::vector<std::string> FinalTextRows();

// Copies FinalTextRows to the host's stderr; when the program ended with a
// failure (a status other than 0), the last message screen's line first.
void CopyFinalTextToStderr(bool failed);

}  // namespace host
