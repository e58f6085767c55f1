// Fuzz target: the window's settings file, read back from what it writes, and the first window it gives.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_machine.h"
#include "host/sdl/window_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto remembered = host::ParseWindowSettings(text);
  if (!remembered) {
    return 0;
  }
  if (remembered->size) {
    fuzz::Check(remembered->size->w >= 320 && remembered->size->h >= 240 && remembered->size->w <= 16384 &&
                    remembered->size->h <= 16384,
                "a remembered size out of range");
  }
  // What is written reads back the same.
  const auto again = host::ParseWindowSettings(host::FormatWindowSettings(*remembered));
  fuzz::Check(again && *again == *remembered, "the settings written do not read back the same");
  // The first window, on desktops of a few sizes, unknown included.
  for (const auto& [w, h] : {std::pair{0, 0}, std::pair{1920, 1080}, std::pair{800, 600}, std::pair{100, 80}}) {
    for (const int scale : {0, 1, 3}) {
      const host::WindowChoice first = host::FirstWindow(scale, false, (size & 1) != 0, *remembered, w, h);
      fuzz::Check(first.size.w > 0 && first.size.h > 0, "a first window without a size");
      fuzz::Check(first.size.w <= 16384 && first.size.h <= 16384, "a first window larger than any screen");
    }
  }
  return 0;
}
