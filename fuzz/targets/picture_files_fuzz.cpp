// Fuzz target: a picture file of the player's decoded and made into a card icon.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "host/common/picture_file.h"
#include "host/common/picture_icon.h"

// Byte 0: the settings (bit 0 the framing, bits 1-2 the dithering, bits 4-7
// the background colour); the rest: the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  host::picture::Settings settings;
  settings.framing = (data[0] & 1) != 0 ? host::picture::Framing::kFit : host::picture::Framing::kCentre;
  settings.dither = static_cast<host::picture::Dither>(((data[0] >> 1) & 3) % 3);
  settings.background = data[0] >> 4;
  host::picture::Rgba picture;
  std::string why;
  if (!host::picture::Decode(std::span(data + 1, size - 1), picture, why)) {
    if (why.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  const host::picture::Icon icon = host::picture::Convert(picture, settings);
  for (const std::uint8_t c : icon.pixels) {
    if (c > 15) __builtin_trap();
  }
  return 0;
}
