// Browser key events as BIOS words: the key's place by its code, letters by the layout, characters as the layout types them.
#include "host/web/dom_keys.h"

#include "host/common/key_places.h"
#include "host/common/key_translation.h"

namespace host {
namespace {

// The event as a key place and modifiers.
KeyPress PressOf(const DomKeyEvent& e) {
  KeyPress press;
  press.usage = UsageOfDomCode(e.code);
  const std::string_view k = e.key;
  if (k.size() == 1 && ((k[0] >= 'a' && k[0] <= 'z') || (k[0] >= 'A' && k[0] <= 'Z'))) {
    press.layout_letter = static_cast<char>(k[0] | 0x20);
  }
  // AltGr types characters; some systems report it as Ctrl and Alt held as well.
  press.shift = e.shift;
  press.ctrl = e.ctrl && !e.alt_graph;
  press.alt = e.alt && !e.alt_graph;
  press.num_lock = e.num_lock;
  return press;
}

}  // namespace

DomKeyResult TranslateDomKey(const DomKeyEvent& event) {
  DomKeyResult result;
  const KeyOutcome out = TranslateKeyDown(Describe(PressOf(event)));
  switch (out.action) {
    case KeyAction::kKey:
      result.action = DomKeyAction::kKey;
      result.word = out.key.word;
      result.toggles_insert = out.key.toggles_insert;
      break;
    case KeyAction::kBreak: result.action = DomKeyAction::kBreak; break;
    case KeyAction::kText: {
      // The event's key is the one character the layout types ("Dead" and other names type none).
      const auto typed = TextToCp437(event.key);
      if (typed.size() != 1 || event.key.size() > 4) {
        break;
      }
      if (const auto word = TranslateText(typed[0], out.text_scan)) {
        result.action = DomKeyAction::kKey;
        result.word = *word;
      }
      break;
    }
    case KeyAction::kNothing: break;
  }
  return result;
}

}  // namespace host
