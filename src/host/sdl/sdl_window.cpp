// SDL2 window: by default the picture scaled sharply on the CPU into the window's own pixels (no GL), or through the GPU renderer's textures.
#include "host/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "host/os/system.h"
#include "host/sdl/margin_line.h"
#include "host/sdl/sharp_scaler.h"
#include "host/sdl/window_icon.h"
#include "host/sdl/x11_desktop.h"

namespace host::sdl {
namespace {

struct DestroyWindow {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct DestroyRenderer {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct DestroyTexture {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

struct Screen {
  std::unique_ptr<SDL_Window, DestroyWindow> window;
  // The GPU path: a renderer and its textures.
  std::unique_ptr<SDL_Renderer, DestroyRenderer> renderer;
  std::unique_ptr<SDL_Texture, DestroyTexture> source;  // the mode's pixels
  std::unique_ptr<SDL_Texture, DestroyTexture> sharp;   // enlarged by whole factors
  int source_w = 0, source_h = 0;
  int sharp_w = 0, sharp_h = 0;
  bool square_pixels = false;
  bool pointer_shown = true;
  // Sizes as of the last drawing (asking the window costs a round trip to the display).
  int win_w = 0, win_h = 0, out_w = 0, out_h = 0;
  // The software path: the frame last shown, scaled into the window surface.
  const platform::Frame* frame = nullptr;
  host::SharpScaler scaler;
  host::ScaledRuns runs;                 // the scaled picture as colour numbers, for palette changes
  SDL_Surface* scaled_into = nullptr;    // the surface the scaler's tables were made for
  std::vector<std::uint32_t> converted;  // rows for a surface of another pixel format
  // The window as it opened, and its size the last time it was out of full screen.
  host::WindowChoice opened;
  host::Size windowed;
  // With no window manager to obey a request for full screen, the window
  // covers the screen itself, and goes back to where it was.
  bool window_manager = true;
  bool covers_screen = false;
  SDL_Point windowed_at{0, 0};
  // The progress line beside the picture in full screen, and its pixels as
  // last lettered (for the margin of that size and picture).
  std::string margin_line;
  host::MarginLayout margin;
  std::vector<std::uint32_t> margin_rgb;
  std::string margin_made_for;
  std::unique_ptr<SDL_Texture, DestroyTexture> margin_texture;
  bool margin_texture_current = false;
};

std::unique_ptr<Screen> g_screen;

// The display connection is gone: nothing more may be asked of it (SDL's
// clean-up would wait for the dead server's answers for ever).
bool g_display_lost = false;
void (*g_on_display_lost)() = nullptr;

// Xlib's handler of a lost connection (its own ends the process at once,
// through the static clean-up that then waits on the dead connection).
int DisplayConnectionLost(void* /*display*/) {
  g_display_lost = true;
  if (g_on_display_lost != nullptr) {
    g_on_display_lost();
  }
  std::_Exit(1);
}

// Xlib's handler, set as soon as SDL has its connection to an X display.
// The X library SDL has loaded is asked for by name: no build-time tie to X.
void WatchXDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (g_on_display_lost == nullptr || driver == nullptr || std::string_view(driver) != "x11") {
    return;
  }
  void* x11 = os::OpenLibrary("libX11.so.6", true);
  if (x11 == nullptr) {
    return;
  }
  using Handler = int (*)(void*);
  using SetHandler = Handler (*)(Handler);
  if (auto* set = reinterpret_cast<SetHandler>(os::LibraryFunction(x11, "XSetIOErrorHandler")); set != nullptr) {
    set(DisplayConnectionLost);
  }
}

void UpdateSizes() {
  Screen& s = *g_screen;
  SDL_GetWindowSize(s.window.get(), &s.win_w, &s.win_h);
  if (SDL_GetRendererOutputSize(s.renderer.get(), &s.out_w, &s.out_h) != 0) {
    s.out_w = s.win_w;
    s.out_h = s.win_h;
  }
}

std::unique_ptr<SDL_Texture, DestroyTexture> MakeTexture(int access, int w, int h, SDL_ScaleMode mode) {
  std::unique_ptr<SDL_Texture, DestroyTexture> t(
      SDL_CreateTexture(g_screen->renderer.get(), SDL_PIXELFORMAT_RGB888, access, w, h));
  if (t) {
    SDL_SetTextureScaleMode(t.get(), mode);
  }
  return t;
}

bool Fullscreen() {
  const Screen& s = *g_screen;
  return (SDL_GetWindowFlags(s.window.get()) & SDL_WINDOW_FULLSCREEN) != 0 || s.covers_screen;
}

// The margin beside the picture pic in an output of out_w x out_h, lettered
// anew only when the line or the sizes changed: whether it has any.
bool LetterMargin(int out_w, int out_h, const host::Rect& pic) {
  Screen& s = *g_screen;
  const std::string line = Fullscreen() ? s.margin_line : std::string();
  const std::string key = line + '\n' + std::to_string(out_w) + ' ' + std::to_string(out_h) + ' ' +
                          std::to_string(pic.x) + ' ' + std::to_string(pic.y) + ' ' + std::to_string(pic.w) + ' ' +
                          std::to_string(pic.h);
  if (key != s.margin_made_for) {
    s.margin_made_for = key;
    s.margin = host::LayOutMargin(line, out_w, out_h, pic);
    s.margin_rgb = host::DrawMargin(s.margin);
    s.margin_texture_current = false;
  }
  return s.margin.area.w > 0 && s.margin.area.h > 0;
}

// The GPU path: the margin's own texture, drawn beside the picture.
void DrawGpuMargin(int out_w, int out_h, const host::Rect& pic) {
  Screen& s = *g_screen;
  if (!LetterMargin(out_w, out_h, pic)) {
    return;
  }
  const host::Rect& a = s.margin.area;
  int w = 0, h = 0;
  if (!s.margin_texture || SDL_QueryTexture(s.margin_texture.get(), nullptr, nullptr, &w, &h) != 0 || w != a.w ||
      h != a.h) {
    s.margin_texture = MakeTexture(SDL_TEXTUREACCESS_STATIC, a.w, a.h, SDL_ScaleModeNearest);
    s.margin_texture_current = false;
  }
  if (!s.margin_texture) {
    return;
  }
  if (!s.margin_texture_current) {
    SDL_UpdateTexture(s.margin_texture.get(), nullptr, s.margin_rgb.data(), a.w * 4);
    s.margin_texture_current = true;
  }
  const SDL_Rect dest{a.x, a.y, a.w, a.h};
  SDL_RenderCopy(s.renderer.get(), s.margin_texture.get(), nullptr, &dest);
}

void DrawGpu() {
  Screen& s = *g_screen;
  SDL_Renderer* r = s.renderer.get();
  SDL_SetRenderTarget(r, nullptr);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  UpdateSizes();
  if (s.source) {
    const host::Rect pic = host::FitPicture(s.out_w, s.out_h, s.source_w, s.source_h, s.square_pixels);
    const SDL_Rect dest{pic.x, pic.y, pic.w, pic.h};
    const host::Prescale pre = host::SharpPrescale(pic, s.source_w, s.source_h);
    const bool whole = pre.x * s.source_w == pic.w && pre.y * s.source_h == pic.h;
    if (whole || !SDL_RenderTargetSupported(r)) {
      SDL_RenderCopy(r, s.source.get(), nullptr, &dest);
    } else {
      const int w = s.source_w * pre.x, h = s.source_h * pre.y;
      if (!s.sharp || s.sharp_w != w || s.sharp_h != h) {
        s.sharp = MakeTexture(SDL_TEXTUREACCESS_TARGET, w, h, SDL_ScaleModeLinear);
        s.sharp_w = w;
        s.sharp_h = h;
      }
      if (s.sharp && SDL_SetRenderTarget(r, s.sharp.get()) == 0) {
        SDL_RenderCopy(r, s.source.get(), nullptr, nullptr);
        SDL_SetRenderTarget(r, nullptr);
        SDL_RenderCopy(r, s.sharp.get(), nullptr, &dest);
      } else {
        SDL_SetRenderTarget(r, nullptr);
        SDL_RenderCopy(r, s.source.get(), nullptr, &dest);
      }
    }
    DrawGpuMargin(s.out_w, s.out_h, pic);
  }
  SDL_RenderPresent(r);
}

// 0xRRGGBB in 32 bits: the frame's own layout.
bool FrameLayout(std::uint32_t format) {
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

// Writes output rows [rows.first, rows.last) of the picture into the surface.
void ScaleIntoSurface(SDL_Surface* surface, host::OutputRows rows) {
  Screen& s = *g_screen;
  const host::Rect& pic = s.scaler.picture;
  const std::uint32_t format = surface->format->format;
  auto* base = static_cast<std::uint8_t*>(surface->pixels);
  if (FrameLayout(format)) {
    // Written in place.
    auto* out = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(pic.y) * surface->pitch) + pic.x;
    host::ScaleRows(s.scaler, s.frame->rgb.data(), out, surface->pitch / 4, rows);
    return;
  }
  s.converted.resize(static_cast<std::size_t>(pic.w) * static_cast<std::size_t>(rows.last - rows.first));
  host::ScaleRows(s.scaler, s.frame->rgb.data(), s.converted.data() - static_cast<std::ptrdiff_t>(rows.first) * pic.w,
                  pic.w, rows);
  const int bytes = surface->format->BytesPerPixel;
  SDL_ConvertPixels(pic.w, rows.last - rows.first, SDL_PIXELFORMAT_RGB888, s.converted.data(), pic.w * 4, format,
                    base + static_cast<std::ptrdiff_t>(pic.y + rows.first) * surface->pitch + pic.x * bytes,
                    surface->pitch);
}

// The software path: the margin's letters into the surface (locked, if it must be); whether it has any.
bool MarginIntoSurface(SDL_Surface* surface, const host::Rect& pic) {
  Screen& s = *g_screen;
  if (!LetterMargin(surface->w, surface->h, pic)) {
    return false;
  }
  const host::Rect& a = s.margin.area;
  SDL_ConvertPixels(a.w, a.h, SDL_PIXELFORMAT_RGB888, s.margin_rgb.data(), a.w * 4, surface->format->format,
                    static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(a.y) * surface->pitch +
                        static_cast<std::ptrdiff_t>(a.x) * surface->format->BytesPerPixel,
                    surface->pitch);
  return true;
}

// The software path: the source rows [top, bottom) changed (or everything,
// when full); recoloured: only the palette did, the colour numbers are the same.
void DrawSoftware(int top, int bottom, bool full, bool recoloured = false) {
  Screen& s = *g_screen;
  SDL_Surface* surface = SDL_GetWindowSurface(s.window.get());
  if (surface == nullptr) {
    return;
  }
  SDL_GetWindowSize(s.window.get(), &s.win_w, &s.win_h);
  s.out_w = surface->w;
  s.out_h = surface->h;
  if (s.frame == nullptr || s.frame->width <= 0) {
    SDL_FillRect(surface, nullptr, 0);
    SDL_UpdateWindowSurface(s.window.get());
    return;
  }
  const host::Rect pic = host::FitPicture(s.out_w, s.out_h, s.frame->width, s.frame->height, s.square_pixels);
  const host::Rect& had = s.scaler.picture;
  if (surface != s.scaled_into || s.scaler.source_w != s.frame->width || s.scaler.source_h != s.frame->height ||
      had.x != pic.x || had.y != pic.y || had.w != pic.w || had.h != pic.h) {
    host::SetUpScaler(s.scaler, s.frame->width, s.frame->height, pic);
    host::SetUpRuns(s.runs, s.scaler);
    s.scaled_into = surface;
    full = true;
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
    return;
  }
  if (full) {
    SDL_FillRect(surface, nullptr, 0);
    top = 0;
    bottom = s.frame->height;
  }
  const host::OutputRows rows = host::RowsReached(s.scaler, top, bottom);
  const bool indexed = s.frame->indices.size() == s.frame->rgb.size();
  if (recoloured && !full && indexed && FrameLayout(surface->format->format)) {
    // The same picture in new colours: the runs are looked up again, nothing is scaled.
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                 static_cast<std::ptrdiff_t>(pic.y) * surface->pitch) +
                pic.x;
    host::Recolour(s.scaler, s.runs, s.frame->indices.data(), s.frame->palette, out, surface->pitch / 4);
  } else if (rows.last > rows.first) {
    ScaleIntoSurface(surface, rows);
    host::ForgetRuns(s.runs, top, bottom);
  }
  if (full) {
    MarginIntoSurface(surface, pic);
  }
  if (SDL_MUSTLOCK(surface)) {
    SDL_UnlockSurface(surface);
  }
  if (full) {
    SDL_UpdateWindowSurface(s.window.get());
  } else if (rows.last > rows.first) {
    // Only the band that changed goes to the display.
    const SDL_Rect band{pic.x, pic.y + rows.first, pic.w, rows.last - rows.first};
    SDL_UpdateWindowSurfaceRects(s.window.get(), &band, 1);
  }
}

void Draw() {
  if (g_screen->renderer) {
    DrawGpu();
  } else {
    DrawSoftware(0, 0, true);
  }
}

}  // namespace

bool OpenWindow(const WindowSettings& settings, std::string& error) {
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // SIGINT and SIGTERM stay the host's own (they close the window as the button does), not SDL's quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's own pixels, not a texture SDL would draw them through (a GL context for a 16-colour picture).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  ForgiveMessagesToGoneWindows();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  WatchXDisplay();
  ForgiveMessagesToGoneWindows();
  // A driver that shows nothing is only right when it was asked for.
  const std::string_view driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && std::getenv("SDL_VIDEODRIVER") == nullptr) {
    error = "no display";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  g_screen = std::make_unique<Screen>();
  g_screen->square_pixels = settings.square_pixels;
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  const host::WindowChoice first = host::FirstWindow(settings.scale, settings.fullscreen, settings.square_pixels,
                                                     settings.remembered, usable.w, usable.h);
  const host::Size size = first.size;
  g_screen->opened = first;
  g_screen->windowed = size;
  g_screen->window_manager = WindowManagerRuns();
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (first.fullscreen && g_screen->window_manager) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  // A GPU renderer made for a window without OpenGL would replace the
  // window with a new one, which the desktop shows as a window that goes and
  // comes back; without OpenGL at all the window is made as for the processor.
  if (settings.gpu) {
    g_screen->window.reset(SDL_CreateWindow("TAVELON", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                                            flags | SDL_WINDOW_OPENGL));
  }
  if (!g_screen->window) {
    g_screen->window.reset(
        SDL_CreateWindow("TAVELON", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h, flags));
  }
  if (!g_screen->window) {
    error = SDL_GetError();
    g_screen.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_SetWindowMinimumSize(g_screen->window.get(), 320, 240);
  SetWindowIcon(g_screen->window.get());
  if (first.fullscreen && !g_screen->window_manager) {
    ToggleFullscreen();
  }
  if (settings.gpu) {
    // No vertical sync: the program's own flow must never block in a present;
    // the host limits frames to the refresh rate itself.
    g_screen->renderer.reset(SDL_CreateRenderer(g_screen->window.get(), -1, SDL_RENDERER_ACCELERATED));
    if (!g_screen->renderer) {
      g_screen->renderer.reset(SDL_CreateRenderer(g_screen->window.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!g_screen->renderer) {
      error = SDL_GetError();
      g_screen.reset();
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return false;
    }
  } else if (SDL_GetWindowSurface(g_screen->window.get()) == nullptr) {
    error = SDL_GetError();
    g_screen.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  Draw();
  return true;
}

void CloseWindow() {
  if (g_display_lost) {
    // Left to the process's end: destroying them would talk to the dead display.
    if (g_screen) {
      static_cast<void>(g_screen->sharp.release());
      static_cast<void>(g_screen->source.release());
      static_cast<void>(g_screen->renderer.release());
      static_cast<void>(g_screen->window.release());
    }
    static_cast<void>(g_screen.release());
    return;
  }
  g_screen.reset();
  SDL_Quit();
}

void WatchDisplay(void (*lost)()) { g_on_display_lost = lost; }

void HideWindow() {
  if (g_screen && !g_display_lost) {
    SDL_HideWindow(g_screen->window.get());
  }
}

void SetWindowTitle(const std::string& title) {
  if (g_screen) {
    SDL_SetWindowTitle(g_screen->window.get(), title.c_str());
  }
}

void SetMarginLine(const std::string& line) {
  if (!g_screen || g_display_lost || g_screen->margin_line == line) {
    return;
  }
  Screen& s = *g_screen;
  s.margin_line = line;
  if (!Fullscreen()) {
    return;
  }
  if (s.renderer) {
    DrawGpu();
    return;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(s.window.get());
  if (surface == nullptr || s.frame == nullptr || s.frame->width <= 0 || surface != s.scaled_into) {
    return;  // the next whole drawing letters it
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
    return;
  }
  const bool drawn = MarginIntoSurface(surface, s.scaler.picture);
  if (SDL_MUSTLOCK(surface)) {
    SDL_UnlockSurface(surface);
  }
  if (drawn) {
    const SDL_Rect band{s.margin.area.x, s.margin.area.y, s.margin.area.w, s.margin.area.h};
    SDL_UpdateWindowSurfaceRects(s.window.get(), &band, 1);
  }
}

void Present(const platform::Frame& frame, platform::RowSpan changed, bool recoloured) {
  if (!g_screen || frame.width <= 0 || frame.height <= 0) {
    return;
  }
  Screen& s = *g_screen;
  if (!s.renderer) {
    const bool full = s.frame != &frame || s.scaler.source_w != frame.width || s.scaler.source_h != frame.height;
    s.frame = &frame;
    DrawSoftware(changed.top, changed.bottom, full, recoloured);
    return;
  }
  bool whole = false;
  if (!s.source || s.source_w != frame.width || s.source_h != frame.height) {
    s.source = MakeTexture(SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height, SDL_ScaleModeNearest);
    s.source_w = frame.width;
    s.source_h = frame.height;
    whole = true;
  }
  if (s.source) {
    const int top = whole ? 0 : std::clamp(changed.top, 0, frame.height);
    const int bottom = whole ? frame.height : std::clamp(changed.bottom, top, frame.height);
    if (bottom > top) {
      const SDL_Rect rows{0, top, frame.width, bottom - top};
      SDL_UpdateTexture(s.source.get(), &rows, frame.rgb.data() + static_cast<std::size_t>(top * frame.width),
                        frame.width * 4);
    }
  }
  DrawGpu();
}

void Redraw() {
  if (g_screen) {
    Draw();
  }
}

namespace {

void CoverScreen(bool cover) {
  Screen& s = *g_screen;
  SDL_Window* w = s.window.get();
  if (cover) {
    SDL_Rect screen{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(w), 0), &screen) != 0) {
      return;
    }
    SDL_GetWindowSize(w, &s.windowed.w, &s.windowed.h);
    SDL_GetWindowPosition(w, &s.windowed_at.x, &s.windowed_at.y);
    SDL_SetWindowBordered(w, SDL_FALSE);
    SDL_SetWindowPosition(w, screen.x, screen.y);
    SDL_SetWindowSize(w, screen.w, screen.h);
  } else {
    SDL_SetWindowSize(w, s.windowed.w, s.windowed.h);
    SDL_SetWindowPosition(w, s.windowed_at.x, s.windowed_at.y);
    SDL_SetWindowBordered(w, SDL_TRUE);
  }
  s.covers_screen = cover;
}

}  // namespace

void ToggleFullscreen() {
  if (!g_screen) {
    return;
  }
  if (!g_screen->window_manager) {
    CoverScreen(!g_screen->covers_screen);
    return;
  }
  SDL_Window* w = g_screen->window.get();
  const bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full) {
    g_screen->windowed = WindowNow().size;
  }
  SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

host::WindowChoice WindowOpened() { return g_screen ? g_screen->opened : host::WindowChoice{}; }

host::WindowChoice WindowNow() {
  if (!g_screen) {
    return host::WindowChoice{};
  }
  SDL_Window* w = g_screen->window.get();
  host::WindowChoice now;
  now.fullscreen = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0 || g_screen->covers_screen;
  if (!now.fullscreen) {
    SDL_GetWindowSize(w, &g_screen->windowed.w, &g_screen->windowed.h);
  }
  now.size = g_screen->windowed;
  return now;
}

long long RefreshIntervalUs() {
  SDL_DisplayMode mode{};
  const int display = g_screen ? SDL_GetWindowDisplayIndex(g_screen->window.get()) : 0;
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate >= 24) {
    return 1000000LL / mode.refresh_rate;
  }
  return 16667;
}

host::Rect PictureInWindow(int width, int height) {
  if (!g_screen) {
    return host::Rect{};
  }
  const int win_w = g_screen->win_w, win_h = g_screen->win_h, out_w = g_screen->out_w, out_h = g_screen->out_h;
  const host::Rect pic = host::FitPicture(out_w, out_h, width, height, g_screen->square_pixels);
  if (out_w <= 0 || out_h <= 0) {
    return pic;
  }
  // Output pixels (more than window points on a high-density display) to points.
  return host::Rect{pic.x * win_w / out_w, pic.y * win_h / out_h, pic.w * win_w / out_w, pic.h * win_h / out_h};
}

bool HasMouseFocus() { return g_screen && SDL_GetMouseFocus() == g_screen->window.get(); }

void WarpPointer(int x, int y) {
  if (g_screen) {
    SDL_WarpMouseInWindow(g_screen->window.get(), x, y);
  }
}

void ShowPointer(bool shown) {
  if (g_screen && g_screen->pointer_shown != shown) {
    g_screen->pointer_shown = shown;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
  }
}

}  // namespace host::sdl
