// The BIOS keyboard: the 15-key type-ahead buffer, the shift flags and Ctrl-Break.
#include "platform/machine/keyboard.h"

#include <array>

#include "platform/dos_services.h"
#include "platform/machine/clock.h"
#include "platform/machine/host_interface.h"
#include "platform/machine/power_on.h"
#include "platform/machine/run_control.h"
#include "platform/private/assist_buttons.h"
#include "platform/video_bios.h"

namespace platform::keyboard {
namespace {

constexpr std::size_t kSlots = 16;  // one slot stays free: 15 keys fit
constexpr KeyWord kEscape = MakeKey(0x01, 27);

std::array<KeyWord, kSlots> g_buffer{};
std::size_t g_head = 0;
std::size_t g_tail = 0;
std::uint8_t g_flags = 0;

bool Empty() { return g_head == g_tail; }

}  // namespace

void PressKey(KeyWord key) {
  const std::size_t next = (g_tail + 1) % kSlots;
  if (next == g_head) {
    Host().bell();  // buffer full: the BIOS beeps and drops the key
    return;
  }
  g_buffer[g_tail] = key;
  g_tail = next;
}

void ToggleInsert() { g_flags ^= bios::kInsertActive; }

void SetInsert(bool on) {
  g_flags = on ? (g_flags | bios::kInsertActive) : (g_flags & static_cast<std::uint8_t>(~bios::kInsertActive));
}

void PressBreak() {
  g_head = g_tail = 0;
  PressKey(0x0000);
  sys::RaiseBreak();
}

std::optional<KeyWord> Peek() {
  Charge(Speed().key_poll);
  if (sys::Closing()) {
    NoteInputPoll(true);
    return kEscape;
  }
  NoteInputPoll(!Empty());
  // A key the host typed while the program waited at this poll is found by it.
  if (Empty()) {
    return std::nullopt;
  }
  return g_buffer[g_head];
}

KeyWord Read() {
  Charge(Speed().key_read);
  while (true) {
    if (sys::Closing()) {
      return kEscape;
    }
    if (!Empty()) {
      const KeyWord key = g_buffer[g_head];
      g_head = (g_head + 1) % kSlots;
      return key;
    }
    // Nothing typed: the read blocks until a key arrives.
    NoteBlockingWait();
    Charge(Speed().key_poll);
  }
}

std::uint8_t ShiftFlags() { return g_flags; }

int BufferedCount() { return static_cast<int>((g_tail + kSlots - g_head) % kSlots); }

void ResetKeyboard() {
  g_head = g_tail = 0;
  g_flags = 0;
}

}  // namespace platform::keyboard

namespace dos {

void FlushKeyboard() {
  platform::Charge(platform::Speed().dos_call);
  platform::keyboard::g_head = platform::keyboard::g_tail = 0;
  assist::FlushClicks();
}

}  // namespace dos
