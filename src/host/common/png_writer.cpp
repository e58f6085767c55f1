// PNG output of frames through libpng's simplified API.
#include "host/common/png_writer.h"

#include <png.h>

#include <cstdint>
#include <vector>

namespace host {

bool WritePng(const platform::Frame& frame, const std::string& path) {
  // The C library would end the name at a NUL: another file would be written.
  if (frame.width <= 0 || frame.height <= 0 || path.find('\0') != std::string::npos) {
    return false;
  }
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(frame.width * frame.height) * 3);
  for (std::size_t i = 0; i < frame.rgb.size(); ++i) {
    rgb[i * 3] = static_cast<std::uint8_t>(frame.rgb[i] >> 16);
    rgb[i * 3 + 1] = static_cast<std::uint8_t>(frame.rgb[i] >> 8);
    rgb[i * 3 + 2] = static_cast<std::uint8_t>(frame.rgb[i]);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB;
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}

}  // namespace host
