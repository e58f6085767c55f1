// The BIOS keyboard: the 15-key type-ahead buffer, the shift flags and Ctrl-Break.
#include "platform/machine/keyboard.h"

#include <array>

#include "platform/dos_services.h"
#include "platform/machine/clock.h"
#include "platform/machine/host_interface.h"
#include "platform/machine/power_on.h"
#include "platform/machine/run_control.h"
#include "platform/private/assist_buttons.h"
#include "platform/private/assist_keys.h"
#include "platform/video_bios.h"

namespace platform::keyboard {
namespace {

constexpr std::size_t kSlots = 16;  // one slot stays free: 15 keys fit
constexpr KeyWord kEscape = MakeKey(0x01, 27);

std::array<KeyWord, kSlots> g_buffer{};
// When each key was typed, counted from power-on, for the assist's queue to keep its place among them.
std::array<std::uint64_t, kSlots> g_order{};
std::uint64_t g_typed = 0;
std::size_t g_head = 0;
std::size_t g_tail = 0;
std::uint8_t g_flags = 0;

bool Empty() { return g_head == g_tail; }

}  // namespace

void PressKey(KeyWord key) {
  ++g_typed;
  if (assist::KeepKey(key, g_typed)) {
    return;
  }
  const std::size_t next = (g_tail + 1) % kSlots;
  if (next == g_head) {
    Host().bell();  // buffer full: the BIOS beeps and drops the key
    return;
  }
  g_buffer[g_tail] = key;
  g_order[g_tail] = g_typed;
  g_tail = next;
}

std::optional<std::uint64_t> OldestOrder() {
  if (Empty()) {
    return std::nullopt;
  }
  return g_order[g_head];
}

std::optional<TypedKey> TakeFirst() {
  if (Empty()) {
    return std::nullopt;
  }
  const TypedKey first{g_buffer[g_head], g_order[g_head]};
  g_head = (g_head + 1) % kSlots;
  return first;
}

bool PutFirst(const TypedKey& key) {
  const std::size_t before = (g_head + kSlots - 1) % kSlots;
  if (before == g_tail) {
    return false;
  }
  g_head = before;
  g_buffer[g_head] = key.key;
  g_order[g_head] = key.order;
  return true;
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
  assist::HandKeptKey();
  NoteInputPoll(!Empty());
  // A key the host typed while the program waited at this poll is found by it.
  assist::HandKeptKey();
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
  g_typed = 0;
}

}  // namespace platform::keyboard

namespace dos {

void FlushKeyboard() {
  platform::Charge(platform::Speed().dos_call);
  platform::keyboard::g_head = platform::keyboard::g_tail = 0;
  assist::KeyboardFlushed();
}

}  // namespace dos
