// The calls from the browser back end into the page's script (web/page.js provides Module.tavelonPage).
#include "host/web/web_page.h"

#include <emscripten.h>

// clang-format off
EM_ASYNC_JS(void, tavelon_js_wait, (double ms), {
  await Module.tavelonPage.wait(ms);
});
// The subarray is a view of the program's memory, not a copy: it holds the whole frame (320 x 200
// gives 256000 bytes), while top and bottom name the rows to draw. Later writes to the buffer show
// through it, and growth of the heap would detach it.
EM_JS(void, tavelon_js_draw, (const std::uint8_t* rgba, int width, int height, int top, int bottom), {
  Module.tavelonPage.draw(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, top, bottom);
});
EM_JS(void, tavelon_js_describe, (const char* words), {
  Module.tavelonPage.describe(UTF8ToString(words));
});
EM_JS(void, tavelon_js_say, (const char* sentence), {
  Module.tavelonPage.say(UTF8ToString(sentence));
});
EM_JS(void, tavelon_js_pointer, (int shown), {
  Module.tavelonPage.showPointer(shown !== 0);
});
EM_JS(int, tavelon_js_automation, (), {
  return Module.tavelonPage.automation ? 1 : 0;
});
EM_JS(void, tavelon_js_answer, (const char* line), {
  Module.tavelonPage.answer(UTF8ToString(line));
});
// Parks the awaited command on Module so that the copy call can fetch it once C++ has made room.
// The size is in UTF-8 bytes, not JavaScript characters, and -1 marks the end of commands, which
// keeps an empty line (0) distinct from it.
EM_ASYNC_JS(int, tavelon_js_command_size, (), {
  Module.tavelonCommand = await Module.tavelonPage.nextCommand();
  return Module.tavelonCommand === null ? -1 : lengthBytesUTF8(Module.tavelonCommand);
});
EM_JS(void, tavelon_js_command_copy, (char* buffer, int size), {
  stringToUTF8(Module.tavelonCommand, buffer, size);
  Module.tavelonCommand = null;
});
EM_JS(void, tavelon_js_wake_sound, (), {
  Module.tavelonPage.wakeSound();
});
EM_ASYNC_JS(void, tavelon_js_save, (), {
  await Module.tavelonPage.save();
});
EM_JS(void, tavelon_js_ended, (int status), {
  Module.tavelonPage.ended(status);
});
EM_JS(void, tavelon_js_in_game, (int playing), {
  Module.tavelonPage.inGame(playing !== 0);
});
EM_JS(int, tavelon_js_language, (char* buffer, int size), {
  return stringToUTF8(document.documentElement.lang || "", buffer, size);
});
EM_JS(int, tavelon_js_journal_kept, (), {
  const journal = Module.tavelonPage.journal;
  return journal && journal.kept() ? 1 : 0;
});
// what picks the operation: 0 replaces, 1 appends, anything else clears. The explicit size matters
// because the text comes from a string_view, which need not end in NUL. A page without a journal
// answers 0.
EM_JS(int, tavelon_js_journal, (int what, const char* text, int size), {
  const journal = Module.tavelonPage.journal;
  if (!journal) return 0;
  const words = UTF8ToString(text, size);
  return (what === 0 ? journal.replace(words) : what === 1 ? journal.append(words) : journal.clear()) ? 1 : 0;
});
EM_JS(void, tavelon_js_journal_set_aside, (), {
  if (Module.tavelonPage.journal) Module.tavelonPage.journal.setAside();
});
// clang-format on

namespace host::web {

// The C++ stack is suspended until the page's promise settles. Event handlers can call the
// exported input functions meanwhile, so callers must read input state again afterwards.
void WaitForInputOrTime(double ms) { tavelon_js_wait(ms); }

void DrawOnCanvas(const std::uint8_t* rgba, int width, int height, int top, int bottom) {
  tavelon_js_draw(rgba, width, height, top, bottom);
}

void DescribeOnPage(const std::string& words) { tavelon_js_describe(words.c_str()); }

void SayOnPage(const std::string& sentence) { tavelon_js_say(sentence.c_str()); }

void ShowPagePointer(bool shown) { tavelon_js_pointer(shown ? 1 : 0); }

bool AutomationWanted() { return tavelon_js_automation() != 0; }

void SendAnswerLine(const char* line) { tavelon_js_answer(line); }

bool NextCommandLine(std::string& line) {
  const int size = tavelon_js_command_size();
  if (size < 0) {
    return false;
  }
  // One byte more than the text, for the NUL that stringToUTF8 writes: "quit" has size 4, so 5
  // bytes are filled and the resize drops the last.
  line.assign(static_cast<std::size_t>(size) + 1, '\0');
  tavelon_js_command_copy(line.data(), size + 1);
  line.resize(static_cast<std::size_t>(size));
  return true;
}

void WakeSound() { tavelon_js_wake_sound(); }

void SaveGameDirectory() { tavelon_js_save(); }

void NoteRunEnded(int status) { tavelon_js_ended(status); }

void NoteGameInProgress(bool playing) { tavelon_js_in_game(playing ? 1 : 0); }

std::string PageLanguage() {
  // Holds at most 15 bytes and the NUL; stringToUTF8 cuts a longer tag to fit.
  char language[16] = {};
  tavelon_js_language(language, sizeof language);
  return language;
}

bool JournalKept() { return tavelon_js_journal_kept() != 0; }

// Replace and append report whether the page's journal accepted the text; the result of clear is
// dropped.
journal::Store JournalStore() {
  return {
      [](std::string_view text) { return tavelon_js_journal(0, text.data(), static_cast<int>(text.size())) != 0; },
      [](std::string_view text) { return tavelon_js_journal(1, text.data(), static_cast<int>(text.size())) != 0; },
      [] { tavelon_js_journal(2, "", 0); },
  };
}

void JournalSetAside() { tavelon_js_journal_set_aside(); }

}  // namespace host::web
