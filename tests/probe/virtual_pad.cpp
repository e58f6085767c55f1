// A probe's virtual gamepad: SDL's virtual game controller plugged in, pressed and unplugged by a test's commands.
#include "virtual_pad.h"

#ifdef TAVELON_HAVE_SDL
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#endif

namespace test_support {

#ifdef TAVELON_HAVE_SDL
namespace {

// Only the thread that runs Serve uses these two, so they need no lock of their own.
SDL_Joystick* g_joystick = nullptr;
// Outlives g_joystick: Detach still needs it to find the device after closing the handle.
SDL_JoystickID g_id = -1;

// Whether done() comes true within ten seconds (the window's thread does the work).
bool WaitFor(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// After a failed wait at the end, g_joystick stays set, so another attach is refused until a
// detach.
std::string Attach() {
  if (g_joystick != nullptr) return "attached already";
  // The thread starts before the host does, so a command can arrive before SDL is initialised.
  if (!WaitFor([] { return SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0; })) return "no game controllers in the window";
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "TAVELON test pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) return std::string("attach: ") + SDL_GetError();
  g_joystick = SDL_JoystickOpen(index);
  if (g_joystick == nullptr) return std::string("open: ") + SDL_GetError();
  g_id = SDL_JoystickInstanceID(g_joystick);
  // Opening the joystick above does not make this non-null; only opening it as a game controller
  // does.
  if (!WaitFor([] { return SDL_GameControllerFromInstanceID(g_id) != nullptr; })) return "the window did not open it";
  return "ok";
}

std::string Detach() {
  if (g_joystick == nullptr) return "not attached";
  SDL_JoystickClose(g_joystick);
  g_joystick = nullptr;
  // Detaching takes a device index, which can shift as devices come and go, so the index is looked
  // up by instance id.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == g_id && SDL_JoystickDetachVirtual(i) == 0) {
      const SDL_JoystickID id = g_id;
      return WaitFor([id] { return SDL_GameControllerFromInstanceID(id) == nullptr; }) ? "ok" : "the window kept it";
    }
  }
  return "no such joystick";
}

std::string Set(const std::string& what, int n, int value) {
  if (g_joystick == nullptr) return "not attached";
  if (what == "button") {
    // This only stores the state; SDL's next joystick update makes it readable and queues the
    // event, hence the wait.
    SDL_JoystickSetVirtualButton(g_joystick, n, static_cast<Uint8>(value));
    return WaitFor([n, value] { return SDL_JoystickGetButton(g_joystick, n) == value; }) ? "ok" : "not seen";
  }
  // A value outside 16 bits is cut by the cast, so 40000 is set as -25536, never matches and ends
  // as "not seen".
  SDL_JoystickSetVirtualAxis(g_joystick, n, static_cast<Sint16>(value));
  return WaitFor([n, value] { return SDL_JoystickGetAxis(g_joystick, n) == value; }) ? "ok" : "not seen";
}

void Serve(std::string path) {
  // Opening a FIFO blocks until its other end is opened, so the test must open PATH.in before
  // PATH.out.
  std::ifstream in(path + ".in");
  std::ofstream out(path + ".out");
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string command;
    int n = 0, value = 0;
    // Absent numbers leave 0: "button 3" releases button 3.
    words >> command >> n >> value;
    const std::string answer = command == "attach"                        ? Attach()
                               : command == "detach"                      ? Detach()
                               : command == "button" || command == "axis" ? Set(command, n, value)
                                                                          : "unknown command " + command;
    // The flush matters, as the test waits for this line.
    out << answer << std::endl;
  }
}

}  // namespace

void StartVirtualPad() {
  const char* path = std::getenv("TAVELON_TEST_PAD");
  if (path == nullptr) return;
  // Detached, so a thread blocked on a FIFO cannot hold up the process's end.
  std::thread(Serve, std::string(path)).detach();
}
#else
void StartVirtualPad() {}
#endif

}  // namespace test_support
