// The picture in words: named from the video mode, a text screen read out whole, in the game's language.
#include "host/web/web_screen_words.h"

#include <cstddef>

#include "host/common/text_screen.h"
#include "host/common/variant_names.h"
#include "platform/machine/video_state.h"

namespace host::web {
namespace {

// A screen reader reads no more than this of a text screen.
constexpr std::size_t kMaxWords = 600;

struct Words {
  std::string_view text_screen;
  std::string_view start_picture;
  std::string_view game_picture;
  std::string_view no_game;
};

// UTF-8, as the page shows it.
constexpr Words kFrench{"TAVELON, un écran de texte", "TAVELON, l'image de départ : Entrée continue",
                        "TAVELON, l'image du jeu : ", "le titre, un menu ou un plateau de cartes"};
constexpr Words kGreek{"TAVELON, οθόνη κειμένου", "TAVELON, η αρχική εικόνα: το Enter συνεχίζει",
                       "TAVELON, η εικόνα του παιχνιδιού: ", "ο τίτλος, ένα μενού ή ένα ταμπλό με κάρτες"};
constexpr Words kEnglish{"TAVELON, a text screen", "TAVELON, the start picture: Enter goes on",
                         "TAVELON, the game's picture: ", "the title, a menu or a board of cards"};

// The game being played in words; English says the player's line whole.
std::string GameInWords(std::string_view language, const progress::Standing& game, std::string_view line) {
  const std::string variant = VariantPathText(game.variant);
  const std::string turn = std::to_string(game.turn);
  const std::string found = std::to_string(game.groups_found), groups = std::to_string(game.groups);
  if (language == "fr") {
    return "partie " + variant + ", tour " + turn + ", " + found + " groupes trouvés sur " + groups;
  }
  if (language == "el") {
    return "παρτίδα " + variant + ", γύρος " + turn + ", " + found + " από " + groups + " ομάδες βρέθηκαν";
  }
  return "a game of " + std::string(line);
}

}  // namespace

std::string ScreenInWords(std::string_view language, const std::optional<progress::Standing>& game,
                          std::string_view line) {
  const Words& words = language == "fr" ? kFrench : language == "el" ? kGreek : kEnglish;
  switch (platform::Video().mode) {
    case bios::kText80x25: {
      std::string text(words.text_screen);
      const auto rows = FinalTextRows();
      for (std::size_t i = 0; i < rows.size() && text.size() < kMaxWords; ++i) {
        text += (i == 0 ? ": " : " / ") + rows[i];
      }
      if (text.size() <= kMaxWords) {
        return text;
      }
      std::size_t cut = kMaxWords;
      while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;  // not inside a character
      }
      return text.substr(0, cut);
    }
    case bios::kCga320x200:
    case bios::kVga320x200: return std::string(words.start_picture);
    default:
      return std::string(words.game_picture) + (game ? GameInWords(language, *game, line) : std::string(words.no_game));
  }
}

}  // namespace host::web
