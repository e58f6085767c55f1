// The calls into web/results.js (window.tavelonResults); a page without it keeps nothing and shows nothing.
#include "host/web/web_results.h"

#include <emscripten.h>

// clang-format off
EM_ASYNC_JS(int, tavelon_js_stored_results_size, (), {
  const keeper = window.tavelonResults;
  Module.tavelonStoredResults = (keeper ? await keeper.load() : "") || "";
  return lengthBytesUTF8(Module.tavelonStoredResults);
});
EM_JS(void, tavelon_js_stored_results_copy, (char* buffer, int size), {
  stringToUTF8(Module.tavelonStoredResults, buffer, size);
  Module.tavelonStoredResults = null;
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
  const int size = tavelon_js_stored_results_size();
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  tavelon_js_stored_results_copy(text.data(), size + 1);
  text.resize(static_cast<std::size_t>(size));
  return text;
}

void StoreResult(const std::string& line) { tavelon_js_store_result(line.c_str()); }

void ShowProgressLine(const std::string& line) { tavelon_js_progress(line.c_str()); }

}  // namespace host::web
