// Fuzz target: the automation protocol's commands, run against a small program that reads keys and the mouse and switches video modes.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz/fuzz_machine.h"
#include "host/headless/headless_host.h"
#include "platform/console.h"
#include "platform/graphics_library.h"
#include "platform/machine/clock.h"
#include "platform/mouse_driver.h"
#include "platform/system.h"
#include "platform/video_bios.h"

namespace {

constexpr platform::Micros kRunLength = 3'000'000;  // the program ends itself after 3 emulated seconds

void BreakHalts() { sys::Halt(0); }

// Keys choose the video mode, so that every look command meets every mode.
void Program() {
  sys::SetIntVec(0x1B, BreakHalts);
  while (platform::Now() < kRunLength) {
    if (crt::KeyPressed()) {
      switch (crt::ReadKey()) {
        case '1':
          bios::SetMode(3);
          crt::Write("text");
          break;
        case '2': bios::SetMode(4); break;
        case '3': {
          int driver = bgi::kEGA;
          int mode = 1;
          bgi::initgraph(driver, mode, "");
          bgi::line(0, 0, 639, 349);
          break;
        }
        case '4': bios::SetMode(0x13); break;
        case 'q': sys::Halt(3); break;
        case '\a': crt::Write("\a"); break;
        case 's': crt::Sound(440); break;
        default: crt::NoSound(); break;
      }
    }
    mouse33::Call(3);
    crt::Delay(20);
  }
  sys::Halt(0);
}

// The protocol may write screenshots: only ever into the process's own
// directory, and one a run (the picture's encoding would take all the time).
// Any line that holds "shot" at all is rewritten, whatever blanks of
// whatever kind come before or inside it.
std::string Script(std::string_view input) {
  std::string script;
  bool shot_taken = false;
  std::size_t at = 0;
  while (at <= input.size()) {
    auto end = input.find('\n', at);
    if (end == std::string_view::npos) end = input.size();
    std::string line(input.substr(at, end - at));
    if (line.find("shot") != std::string::npos) {
      line = shot_taken ? "time" : "shot " + (fuzz::GameDirectory() / "shot.png").string();
      shot_taken = true;
    }
    script += line;
    script += '\n';
    at = end + 1;
  }
  return script;
}

bool Answer(const std::string& line) {
  for (const char* start : {"ok", "exited ", "error ", "mode ", "|", "tone ", "bell "}) {
    if (line.rfind(start, 0) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FreshMachine();
  std::istringstream in(Script(std::string_view(reinterpret_cast<const char*>(data), size)));
  std::ostringstream out;
  platform::InstallHost(host::headless::Start(in, out));
  int status = -1;
  try {
    platform::Host().sync(platform::SyncReason::kStart);
    Program();
  } catch (const platform::RunEnded& end) {
    status = end.status;
  }
  fuzz::Check(status == 0 || status == 1 || status == 3 || status == 124, "a run ended with a status it cannot have");
  std::istringstream answers(out.str());
  for (std::string line; std::getline(answers, line);) {
    fuzz::Check(Answer(line), "an answer line the protocol does not have");
  }
  return 0;
}
