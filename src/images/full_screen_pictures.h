// The full-screen PCX picture (320x200, 256 colours) in its CGA form and its 256-colour form.
#pragma once

#include <string>

// Mode 4: the picture reduced to four colours, then the palette and
// background cycle until Enter, Escape or Space (with the assist, a click
// too); returns in 80x25 colour text
// mode. A file that cannot be opened for reading and writing (missing or
// read-only) shows nothing and leaves the display as it was. Whether the
// picture was shown.
bool ShowCgaPicture(const std::string& name);
// Mode 13h with the file's own palette, until Enter, Escape or Space (with
// the assist, a click too); the
// mode stays on. Shows nothing, as for a file that cannot be opened, when the
// header's line length does not fit the line buffer. Whether the picture
// was shown.
bool ShowVgaPicture(const std::string& name);
