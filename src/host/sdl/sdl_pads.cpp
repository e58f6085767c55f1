// SDL game controllers to the pad table: hot-plugging, the playing pad, buttons and the left stick as the standard gamepad's.
#include "host/sdl/sdl_pads.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "host/common/gamepad.h"
#include "host/common/recorder.h"

namespace host::sdl {
namespace {

struct Pad {
  SDL_JoystickID id = -1;
  SDL_GameController* controller = nullptr;
};

struct Pads {
  bool open = false;
  // Connected pads in the order they came.
  std::vector<Pad> connected;
  // The playing pad's stick as last given to the table.
  int stick_x = 0, stick_y = 0;
};

Pads g_pads;

// The pad whose buttons play: the first one connected. (A game of two would
// choose here by whose turn it is.)
bool Plays(SDL_JoystickID id) { return !g_pads.connected.empty() && g_pads.connected.front().id == id; }

std::optional<pad::Button> ButtonOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return pad::Button::kA;
    case SDL_CONTROLLER_BUTTON_B: return pad::Button::kB;
    case SDL_CONTROLLER_BUTTON_X: return pad::Button::kX;
    case SDL_CONTROLLER_BUTTON_Y: return pad::Button::kY;
    case SDL_CONTROLLER_BUTTON_START: return pad::Button::kStart;
    case SDL_CONTROLLER_BUTTON_BACK: return pad::Button::kBack;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return pad::Button::kUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return pad::Button::kDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return pad::Button::kLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return pad::Button::kRight;
    default: return std::nullopt;
  }
}

// An axis value (-32768..32767) in the table's hundredths.
int Hundredths(Sint16 value) {
  return std::clamp((value * pad::kStickMax + (value < 0 ? -16383 : 16383)) / 32767, -pad::kStickMax, pad::kStickMax);
}

void Connected(int device_index) {
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (controller == nullptr) {
    return;
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  for (const Pad& p : g_pads.connected) {
    if (p.id == id) {
      SDL_GameControllerClose(controller);  // already ours: opened once
      return;
    }
  }
  g_pads.connected.push_back({id, controller});
}

void Gone(SDL_JoystickID id) {
  const auto at =
      std::find_if(g_pads.connected.begin(), g_pads.connected.end(), [id](const Pad& p) { return p.id == id; });
  if (at == g_pads.connected.end()) {
    return;
  }
  if (at == g_pads.connected.begin()) {
    // What the playing pad held is let go; the next one connected plays on.
    LetGoOfPads();
  }
  SDL_GameControllerClose(at->controller);
  g_pads.connected.erase(at);
}

bool ButtonEvent(const SDL_ControllerButtonEvent& e) {
  const auto button = ButtonOf(e.button);
  if (!button || !Plays(e.which)) {
    return false;
  }
  const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
  host::recorder::Pad(std::string(pad::NameOf(*button)) + (down ? " down" : " up"));
  pad::Press(*button, down);
  return true;
}

void AxisEvent(const SDL_ControllerAxisEvent& e) {
  if (!Plays(e.which) || (e.axis != SDL_CONTROLLER_AXIS_LEFTX && e.axis != SDL_CONTROLLER_AXIS_LEFTY)) {
    return;
  }
  int x = g_pads.stick_x, y = g_pads.stick_y;
  (e.axis == SDL_CONTROLLER_AXIS_LEFTX ? x : y) = Hundredths(e.value);
  if (x == g_pads.stick_x && y == g_pads.stick_y) {
    return;  // no change the table would see
  }
  g_pads.stick_x = x;
  g_pads.stick_y = y;
  host::recorder::Pad("stick " + std::to_string(x) + " " + std::to_string(y));
  pad::Stick(x, y);
}

}  // namespace

void OpenPads() { g_pads.open = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

bool HandlePadEvent(const SDL_Event& e) {
  if (!g_pads.open) {
    return false;
  }
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: Connected(e.cdevice.which); return false;
    case SDL_CONTROLLERDEVICEREMOVED: Gone(e.cdevice.which); return false;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: return ButtonEvent(e.cbutton);
    case SDL_CONTROLLERAXISMOTION: AxisEvent(e.caxis); return false;
    default: return false;
  }
}

void LetGoOfPads() {
  for (int b = 0; b < pad::kButtonCount; ++b) {
    if (pad::Held(static_cast<pad::Button>(b))) {
      host::recorder::Pad(std::string(pad::NameOf(static_cast<pad::Button>(b))) + " up");
    }
  }
  if (g_pads.stick_x != 0 || g_pads.stick_y != 0) {
    host::recorder::Pad("stick 0 0");
  }
  g_pads.stick_x = 0;
  g_pads.stick_y = 0;
  pad::LetGo();
}

}  // namespace host::sdl
