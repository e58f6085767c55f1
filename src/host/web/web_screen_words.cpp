// The picture in words: named from the video mode, a text screen read out whole.
#include "host/web/web_screen_words.h"

#include <cstddef>

#include "host/common/text_screen.h"
#include "platform/machine/video_state.h"

namespace host::web {
namespace {

// A screen reader reads no more than this of a text screen.
constexpr std::size_t kMaxWords = 600;

}  // namespace

std::string ScreenInWords(std::string_view game) {
  switch (platform::Video().mode) {
    case bios::kText80x25: {
      std::string text = "TAVELON, a text screen";
      const auto rows = FinalTextRows();
      for (std::size_t i = 0; i < rows.size() && text.size() < kMaxWords; ++i) {
        text += (i == 0 ? ": " : " / ") + rows[i];
      }
      return text.size() > kMaxWords ? text.substr(0, kMaxWords) : text;
    }
    case bios::kCga320x200:
    case bios::kVga320x200: return "TAVELON, the start picture: Enter goes on";
    default:
      if (!game.empty()) {
        return "TAVELON, the game's picture: a game of " + std::string(game);
      }
      return "TAVELON, the game's picture: the title, a menu or a board of cards";
  }
}

}  // namespace host::web
