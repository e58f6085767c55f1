// The calls into web/results.js (window.tavelonResults); a page without it keeps nothing and shows nothing.
#include "host/web/web_results.h"

#include <emscripten.h>

#include <cstddef>
#include <vector>

// clang-format off
// The stored text is fetched, then copied into memory the program gives, in two
// calls: the runtime of the Emscripten at hand has no string allocator to export.
EM_ASYNC_JS(int, tavelon_js_fetch_results, (), {
  const keeper = window.tavelonResults;
  const text = keeper ? await keeper.load() : "";
  Module.tavelonFetchedResults = text || "";
  return lengthBytesUTF8(Module.tavelonFetchedResults);
});
EM_JS(void, tavelon_js_copy_results, (char* into, int size), {
  stringToUTF8(Module.tavelonFetchedResults || "", into, size);
  Module.tavelonFetchedResults = "";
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
  const int length = tavelon_js_fetch_results();
  if (length <= 0) {
    return std::string();
  }
  std::vector<char> text(static_cast<std::size_t>(length) + 1);
  tavelon_js_copy_results(text.data(), length + 1);
  return std::string(text.data(), static_cast<std::size_t>(length));
}

void StoreResult(const std::string& line) { tavelon_js_store_result(line.c_str()); }

void ShowProgressLine(const std::string& line) { tavelon_js_progress(line.c_str()); }

}  // namespace host::web
