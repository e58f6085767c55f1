// Reports of the screens, handed straight to the host.
#include "platform/screen_events.h"

#include "platform/machine/host_interface.h"

namespace platform::screen_events {

// Puts each happening into one event record, with the kind and the fields that belong to it, and
// passes it to the host in the same call; fields not named keep their default values. Nothing is
// stored here. The language and line arguments are views, so the caller's strings must live until
// the call returns.
void PictureShown(bool at_exit, std::string_view language) {
  Host().screen_event({.kind = ScreenEventKind::kPicture, .at_exit = at_exit, .language = language});
}

void TitleWaits(std::string_view language) {
  Host().screen_event({.kind = ScreenEventKind::kTitle, .language = language});
}

void MenuShown(int menu, std::span<const std::string> lines, std::string_view language) {
  Host().screen_event({.kind = ScreenEventKind::kMenu, .language = language, .menu = menu, .lines = lines});
}

void HandOnOption(int option) { Host().screen_event({.kind = ScreenEventKind::kMenuHand, .option = option}); }

void HandOnCard(int slot) { Host().screen_event({.kind = ScreenEventKind::kBoardHand, .slot = slot}); }

void CardRevealed(int slot, int record) {
  Host().screen_event({.kind = ScreenEventKind::kRevealed, .slot = slot, .record = record});
}

void GameOverWaits() { Host().screen_event({.kind = ScreenEventKind::kGameOver}); }

}  // namespace platform::screen_events
