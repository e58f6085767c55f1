// The window's own icon: the desktop icon, decoded from the copy built into the program (SDL inside only).
#include "host/sdl/window_icon.h"

#include <SDL.h>
#include <png.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace host::sdl {

// The PNG file's bytes (made at build time from packaging/icons).
extern const std::uint8_t kWindowIconPng[];
extern const std::size_t kWindowIconPng_size;

namespace {

struct FreeSurface {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

}  // namespace

void SetWindowIcon(SDL_Window* window) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, kWindowIconPng, kWindowIconPng_size) == 0) {
    return;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return;
  }
  const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  const std::unique_ptr<SDL_Surface, FreeSurface> icon(
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32));
  if (icon) {
    SDL_SetWindowIcon(window, icon.get());
  }
}

}  // namespace host::sdl
