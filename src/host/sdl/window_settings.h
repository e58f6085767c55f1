// The window's first size and full screen, and what the player left them at, kept for the next start.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/common/screen_fit.h"

namespace host {

// The window as the player left it: each part only once the player changed it.
struct RememberedWindow {
  std::optional<Size> size;  // out of full screen
  std::optional<bool> fullscreen;
  bool operator==(const RememberedWindow&) const = default;
};

// A window: its size out of full screen, and whether it is in full screen.
struct WindowChoice {
  Size size;
  bool fullscreen = false;
};

// The text of the settings file ("size 1280x960", "fullscreen yes", comment
// lines after "#"); nullopt when it is damaged: a known line that does not
// read, a size out of range, or more text than such a file ever holds.
// Unknown lines are passed over, for later versions.
std::optional<RememberedWindow> ParseWindowSettings(std::string_view text);
std::string FormatWindowSettings(const RememberedWindow& window);

// $XDG_CONFIG_HOME/tavelon/window.conf (default ~/.config/tavelon);
// empty when there is neither an absolute XDG_CONFIG_HOME nor a HOME.
std::filesystem::path WindowSettingsFile();

// Nothing remembered when the file is missing, unreadable or damaged.
RememberedWindow LoadWindowSettings(const std::filesystem::path& file);
// Replaces the file whole (written beside it, then renamed over the path
// itself: a link there becomes the file, what it led to is never written),
// making its directory. Anything but a regular file or a link to one (a FIFO,
// a device, a directory, a dangling link) is left alone, with one line on
// stderr. False when it cannot or may not.
bool SaveWindowSettings(const std::filesystem::path& file, const RememberedWindow& window);

// The first window: --scale N (at N times the monitor's 640 x 480, out of
// full screen unless --fullscreen too), else the remembered size (no larger
// than the desktop's usable area with room for a title bar), else the
// largest whole scale that fits; full screen when asked or remembered.
// usable_w and usable_h are the desktop's usable area (0: unknown).
WindowChoice FirstWindow(int scale_option, bool fullscreen_option, bool square_pixels,
                         const RememberedWindow& remembered, int usable_w, int usable_h);

// What to keep at the end of a run: what the player changed since the
// window opened, over what was remembered before (so a --scale or
// --fullscreen the player kept changes nothing for the next start).
RememberedWindow ToRemember(const RememberedWindow& before, const WindowChoice& opened, const WindowChoice& left);

}  // namespace host
