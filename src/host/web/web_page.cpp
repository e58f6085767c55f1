// The calls from the browser back end into the page's script (web/page.js provides Module.tavelonPage).
#include "host/web/web_page.h"

#include <emscripten.h>

// clang-format off
EM_ASYNC_JS(void, tavelon_js_wait, (double ms), {
  await Module.tavelonPage.wait(ms);
});
EM_JS(void, tavelon_js_draw, (const std::uint8_t* rgba, int width, int height), {
  Module.tavelonPage.draw(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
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
EM_ASYNC_JS(int, tavelon_js_command, (char* buffer, int size), {
  const line = await Module.tavelonPage.nextCommand();
  if (line === null) return 0;
  stringToUTF8(line, buffer, size);
  return 1;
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
// clang-format on

namespace host::web {

void WaitForInputOrTime(double ms) { tavelon_js_wait(ms); }

void DrawOnCanvas(const std::uint8_t* rgba, int width, int height) { tavelon_js_draw(rgba, width, height); }

void ShowPagePointer(bool shown) { tavelon_js_pointer(shown ? 1 : 0); }

bool AutomationWanted() { return tavelon_js_automation() != 0; }

void SendAnswerLine(const char* line) { tavelon_js_answer(line); }

bool NextCommandLine(char* buffer, int size) { return tavelon_js_command(buffer, size) != 0; }

void WakeSound() { tavelon_js_wake_sound(); }

void SaveGameDirectory() { tavelon_js_save(); }

void NoteRunEnded(int status) { tavelon_js_ended(status); }

}  // namespace host::web
