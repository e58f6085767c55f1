// The window's first size and full screen, and the small file that keeps what the player left them at.
#include "host/sdl/window_settings.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

#include "host/common/game_directory.h"
#include "host/common/replacing_copies.h"

namespace host {
namespace fs = std::filesystem;

namespace {

// A file of a few lines; anything much longer is not ours.
constexpr std::size_t kMaxFileBytes = 4096;
constexpr int kMinWidth = 320, kMinHeight = 240, kMaxSide = 16384;

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// A whole decimal number within [low, high], digits only.
std::optional<int> Number(std::string_view s, int low, int high) {
  if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  int value = 0;
  std::from_chars(s.data(), s.data() + s.size(), value);
  if (value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::optional<Size> ParseSize(std::string_view s) {
  const std::size_t x = s.find('x');
  if (x == std::string_view::npos) {
    return std::nullopt;
  }
  const auto w = Number(s.substr(0, x), kMinWidth, kMaxSide);
  const auto h = Number(s.substr(x + 1), kMinHeight, kMaxSide);
  if (!w || !h) {
    return std::nullopt;
  }
  return Size{*w, *h};
}

std::optional<bool> ParseYesNo(std::string_view s) {
  if (s == "yes") return true;
  if (s == "no") return false;
  return std::nullopt;
}

}  // namespace

std::optional<RememberedWindow> ParseWindowSettings(std::string_view text) {
  if (text.size() > kMaxFileBytes || text.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  RememberedWindow window;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.empty() || line.front() == '#') {
      continue;
    }
    const std::size_t space = line.find_first_of(" \t");
    const std::string_view key = line.substr(0, space);
    const std::string_view value = space == std::string_view::npos ? std::string_view{} : Trim(line.substr(space));
    if (key == "size") {
      window.size = ParseSize(value);
      if (!window.size) return std::nullopt;
    } else if (key == "fullscreen") {
      window.fullscreen = ParseYesNo(value);
      if (!window.fullscreen) return std::nullopt;
    }
  }
  return window;
}

std::string FormatWindowSettings(const RememberedWindow& window) {
  std::string text = "# TAVELON's window as the player left it, for the next start (rewritten at exit).\n";
  if (window.size) {
    text += "size " + std::to_string(window.size->w) + "x" + std::to_string(window.size->h) + "\n";
  }
  if (window.fullscreen) {
    text += std::string("fullscreen ") + (*window.fullscreen ? "yes" : "no") + "\n";
  }
  return text;
}

fs::path WindowSettingsFile() {
  const fs::path dir = PlayerConfigDirectory();
  return dir.empty() ? dir : dir / "window.conf";
}

RememberedWindow LoadWindowSettings(const fs::path& file) {
  std::error_code ec;
  // Not a fifo or a device, which a read could hang on or never finish.
  if (file.empty() || !fs::is_regular_file(file, ec)) {
    return {};
  }
  std::ifstream in(file, std::ios::binary);
  std::string text(kMaxFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return ParseWindowSettings(text).value_or(RememberedWindow{});
}

bool SaveWindowSettings(const fs::path& file, const RememberedWindow& window) {
  if (file.empty()) {
    return false;
  }
  std::error_code ec;
  // Only a regular file (or a link to one) is replaced; a FIFO, a device, a
  // directory or a link to one of them (or to nothing) is left as it is.
  const fs::file_status here = fs::symlink_status(file, ec);
  if (fs::exists(here) && !fs::is_regular_file(fs::status(file, ec))) {
    std::fprintf(stderr, "tavelon: %s is not a regular file; the window's size is not saved there\n",
                 file.string().c_str());
    return false;
  }
  // Directories made here are the player's alone, as the XDG base directory rules ask.
  std::vector<fs::path> missing;
  for (fs::path dir = file.parent_path(); !dir.empty() && !fs::exists(dir, ec); dir = dir.parent_path()) {
    missing.push_back(dir);
    if (dir == dir.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (fs::create_directory(*it, ec)) {
      fs::permissions(*it, fs::perms::owner_all, ec);
    }
  }
  RemoveStaleCopies(file.parent_path());
  // Written beside the path and renamed over the path itself (a link there
  // becomes the file; what it led to is never written): a run that ends
  // half-way through leaves the old file, never half of the new one.
  const fs::path partial = ReplacingCopyOf(file);
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << FormatWindowSettings(window);
    out.close();
    if (!out) {
      fs::remove(partial, ec);
      return false;
    }
  }
  return PutInPlace(partial, file);
}

WindowChoice FirstWindow(int scale_option, bool fullscreen_option, bool square_pixels,
                         const RememberedWindow& remembered, int usable_w, int usable_h) {
  WindowChoice choice;
  if (scale_option > 0) {
    choice.size = WindowSize(scale_option, square_pixels, usable_w, usable_h);
    choice.fullscreen = fullscreen_option;
    return choice;
  }
  choice.fullscreen = fullscreen_option || remembered.fullscreen.value_or(false);
  if (!remembered.size) {
    choice.size = WindowSize(0, square_pixels, usable_w, usable_h);
    return choice;
  }
  // A size left on a larger desktop than this one is brought inside it.
  Size size = *remembered.size;
  if (usable_w > 0 && usable_h > 0) {
    size.w = std::max(kMinWidth, std::min(size.w, usable_w));
    size.h = std::max(kMinHeight, std::min(size.h, usable_h - kTitleBarRoom));
  }
  choice.size = size;
  return choice;
}

RememberedWindow ToRemember(const RememberedWindow& before, const WindowChoice& opened, const WindowChoice& left) {
  RememberedWindow after = before;
  if (!(left.size == opened.size) && left.size.w >= kMinWidth && left.size.h >= kMinHeight) {
    after.size = Size{std::min(left.size.w, kMaxSide), std::min(left.size.h, kMaxSide)};
  }
  if (left.fullscreen != opened.fullscreen) {
    after.fullscreen = left.fullscreen;
  }
  return after;
}

}  // namespace host
