// A small DOS test program for the emulated PC: each scenario, named by its first parameter, exercises one service.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "gone_window.h"
#include "host/host_main.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/machine/clock.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/run_control.h"
#include "platform/machine/video_state.h"
#include "platform/mouse_driver.h"
#include "platform/system.h"
#include "platform/video_bios.h"
#include "virtual_pad.h"

namespace {

std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
  return text;
}

void WaitForEscape() {
  while (crt::ReadKey() != 27) {
  }
}

// Text cells, colours, window, scrolling and the cursor.
void Text() {
  crt::TextColor(14);
  crt::TextBackground(1);
  crt::GotoXY(5, 3);
  crt::Write("Yellow on blue");
  crt::TextColor(7);
  crt::TextBackground(0);
  crt::Window(10, 10, 19, 12);
  crt::Write("0123456789abcdefghij");  // wraps inside the window
  crt::WriteLn("XYZ");
  crt::WriteLn("scrolled");
  crt::Window(1, 1, 80, 25);
  crt::GotoXY(100, 1);  // outside: ignored
  crt::GotoXY(7, 20);
  bios::SetCursorShape(0, 14);
  WaitForEscape();
}

// Each key's BIOS word, as the keyboard delivered it.
void Keys() {
  while (true) {
    const auto word = platform::keyboard::Read();
    crt::WriteLn(Hex4(word) + " " + Hex4(platform::keyboard::ShiftFlags()));
    if (word == 0x011B) {
      return;
    }
  }
}

// Mouse ranges and the pointer position on each key press.
void Mouse() {
  const auto reset = mouse33::Call(0);
  crt::WriteLn("reset " + std::to_string(reset.ax != 0) + " " + std::to_string(reset.bx));
  mouse33::Call(7, 600, 100);
  mouse33::Call(8, 50, 150);
  while (crt::ReadKey() != 27) {
    const auto r = mouse33::Call(3);
    crt::WriteLn(std::to_string(r.cx) + " " + std::to_string(r.dx) + " " + std::to_string(r.bx));
  }
}

// The speaker and the bell.
void Tones() {
  crt::Sound(440);
  crt::Delay(100);
  crt::Delay(100);
  crt::Delay(50);
  crt::NoSound();
  crt::Delay(10);
  crt::Write("\a");
  crt::Sound(880);
  crt::Delay(30);
  crt::Sound(660);
  crt::Delay(20);
  crt::NoSound();
}

// Video modes drawn from their memory and palettes; Escape goes to the next.
void Modes() {
  bios::SetMode(4);
  // Line 0: colours 0..3 in runs of 80 pixels; line 1 (second bank): colour 3.
  std::array<std::uint8_t, 80> row{};
  for (std::size_t i = 0; i < 80; ++i) {
    row[i] = static_cast<std::uint8_t>((i / 20) * 0x55);
  }
  bios::PokeVideo(0xB800, 0, row);
  row.fill(0xFF);
  bios::PokeVideo(0xB800, 8192, row);
  bios::SetCgaColour(1, 0);
  bios::SetCgaColour(0, 1);
  WaitForEscape();
  bios::SetMode(0x13);
  std::array<std::uint8_t, 320> line{};
  for (std::size_t i = 0; i < 320; ++i) {
    line[i] = static_cast<std::uint8_t>(i);
  }
  bios::PokeVideo(0xA000, 0, line);
  const std::array<std::uint8_t, 6> dac{63, 0, 0, 0, 0, 63};
  bios::SetDacBlock(1, 2, dac);
  WaitForEscape();
  bios::SetMode(0x10);
  auto& v = platform::Video();
  for (int x = 0; x < 16; ++x) {
    platform::SetEgaPixel(v, x, 0, static_cast<std::uint8_t>(x));
  }
  std::array<std::uint8_t, 17> regs{0, 4, 2, 20, 1, 5, 3, 56, 7, 60, 58, 62, 57, 61, 59, 63, 0};
  bios::SetAllPaletteRegisters(regs);
  WaitForEscape();
}

// Exit procedures run last installed first; a halt inside one replaces the code.
sys::ExitProc g_saved_a = nullptr;
sys::ExitProc g_saved_b = nullptr;
void ExitA() {
  sys::SetExitProc(g_saved_a);
  crt::WriteLn("exit A with " + std::to_string(sys::ExitCode()));
}
void ExitB() {
  sys::SetExitProc(g_saved_b);
  crt::WriteLn("exit B with " + std::to_string(sys::ExitCode()));
  sys::Halt(7);
}
void Halts() {
  g_saved_a = sys::GetExitProc();
  sys::SetExitProc(ExitA);
  g_saved_b = sys::GetExitProc();
  sys::SetExitProc(ExitB);
  sys::Halt(3);
}

// Ctrl-Break reaches the handler at the next platform call.
sys::InterruptHandler g_old_break = nullptr;
void OnBreak() {
  crt::WriteLn("break at " + std::to_string(platform::Now() / 1000));
  sys::SetIntVec(0x1B, g_old_break);
  sys::Halt(5);
}
void Break() {
  g_old_break = sys::GetIntVec(0x1B);
  sys::SetIntVec(0x1B, OnBreak);
  while (true) {
    crt::Delay(1000);
  }
}

// Files on the mounted drive: names in any case, attributes, read-only.
void Files() {
  dos::Handle h = 0;
  std::uint32_t n = 0;
  crt::WriteLn("open " + std::to_string(dos::Open("c:\\games\\tavelon.lib", dos::OpenMode::kRead, h)));
  char buffer[8] = {};
  dos::Read(h, buffer, 5, n);
  crt::WriteLn("read " + std::to_string(n) + " " + std::string(buffer, n));
  dos::Close(h);
  crt::WriteLn("write ro " + std::to_string(dos::Open("C:\\GAMES\\LOCKED.DAT", dos::OpenMode::kReadWrite, h)));
  crt::WriteLn("create ro " + std::to_string(dos::Create("C:\\GAMES\\LOCKED.DAT", h)));
  std::uint8_t attributes = 0;
  const int attr_error = dos::GetAttributes("C:\\GAMES\\LOCKED.DAT", attributes);
  crt::WriteLn("attr " + std::to_string(attr_error) + " " + std::to_string(attributes));
  crt::WriteLn("missing " + std::to_string(dos::Open("C:\\GAMES\\NONE.DAT", dos::OpenMode::kRead, h)));
  crt::WriteLn("no dir " + std::to_string(dos::Open("C:\\NODIR\\X.DAT", dos::OpenMode::kRead, h)));
  const int cd_error = dos::ChangeDirectory("c:\\Games");
  crt::WriteLn("cd " + std::to_string(cd_error) + " " + dos::CurrentDirectory());
  dos::SearchRecord r;
  for (int e = dos::FindFirst("*.*", 0x3F, r); e == 0; e = dos::FindNext(r)) {
    crt::WriteLn("found " + r.name);
  }
}

// Each key sounds 440 Hz for 100 ms; Escape ends.
void Beeps() {
  while (crt::ReadKey() != 27) {
    crt::Sound(440);
    crt::Delay(100);
    crt::NoSound();
  }
}

// Each key appends a 512-byte record to TAVELON.USR as the icon import does
// (opened or created, extended at its end, closed again); Escape ends.
void Append() {
  for (int count = 0; crt::ReadKey() != 27; ++count) {
    dos::Handle h = 0;
    if (dos::Open("TAVELON.USR", dos::OpenMode::kReadWrite, h) != dos::kOk &&
        dos::Create("TAVELON.USR", h) != dos::kOk) {
      crt::WriteLn("cannot open");
      return;
    }
    std::uint32_t size = 0;
    std::uint32_t n = 0;
    dos::Size(h, size);
    dos::Seek(h, size);
    std::array<char, 512> record{};
    record.fill(static_cast<char>('A' + count % 26));
    dos::Write(h, record.data(), static_cast<std::uint32_t>(record.size()), n);
    dos::Close(h);
    crt::WriteLn("appended " + std::to_string(size + n));
  }
}

// Each key paints the whole EGA screen in the next colour (for measuring how
// soon a key shows); Escape ends. "FLASH POLL" waits as a menu does, polling
// the mouse and the keyboard; otherwise the key read blocks.
void Flash() {
  const bool poll = sys::ParamStr(2) == "POLL";
  bios::SetMode(0x10);
  auto& v = platform::Video();
  std::uint8_t colour = 1;
  while (true) {
    for (int p = 0; p < 4; ++p) {
      std::fill(v.planes[p].begin(), v.planes[p].end(), (colour >> p) & 1 ? 0xFF : 0x00);
    }
    v.dirty = true;
    if (poll) {
      while (!crt::KeyPressed()) {
        mouse33::Call(3);
      }
    }
    const char c = crt::ReadKey();
    if (c == 27) {
      return;
    }
    if (c == 0) {
      crt::ReadKey();
    }
    colour = static_cast<std::uint8_t>(colour % 15 + 1);
  }
}

// A delay, then a mode set (one 20 ms operation) and a wait for Escape.
void ModeSet() {
  crt::Delay(10);
  bios::SetMode(0x10);
  WaitForEscape();
}

void Probe() {
  const std::string scenario = sys::ParamStr(1);
  if (scenario == "TEXT") Text();
  if (scenario == "KEYS") Keys();
  if (scenario == "MOUSE") Mouse();
  if (scenario == "TONES") Tones();
  if (scenario == "MODES") Modes();
  if (scenario == "HALTS") Halts();
  if (scenario == "BREAK") Break();
  if (scenario == "FILES") Files();
  if (scenario == "FLASH") Flash();
  if (scenario == "APPEND") Append();
  if (scenario == "BEEPS") Beeps();
  if (scenario == "MODESET") ModeSet();
}

}  // namespace

int main(int argc, char** argv) {
  test_support::StartVirtualPad();
  test_support::StartGoneWindowMessage();
  return host::HostMain(argc, argv, Probe);
}
