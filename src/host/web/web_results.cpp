// The calls into web/results.js (window.tavelonResults); a page without it keeps nothing and shows nothing.
#include "host/web/web_results.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

// clang-format off
EM_ASYNC_JS(char*, tavelon_js_stored_results, (), {
  const keeper = window.tavelonResults;
  const text = keeper ? await keeper.load() : '';
  return allocateUTF8(text || "");
});
EM_JS(void, tavelon_js_store_result, (const char* line), {
  if (window.tavelonResults) window.tavelonResults.add(UTF8ToString(line));
});
EM_JS(void, tavelon_js_progress, (const char* line), {
  if (window.tavelonResults) window.tavelonResults.show(UTF8ToString(line));
});
// clang-format on

namespace host::web {

std::string StoredResults() {
  const std::unique_ptr<char, decltype(&std::free)> text(tavelon_js_stored_results(), &std::free);
  return text ? std::string(text.get()) : std::string();
}

void StoreResult(const std::string& line) { tavelon_js_store_result(line.c_str()); }

void ShowProgressLine(const std::string& line) { tavelon_js_progress(line.c_str()); }

}  // namespace host::web
