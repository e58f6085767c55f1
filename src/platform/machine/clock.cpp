// Emulated machine time, the speed profiles, the millisecond delay and the DOS clock.
#include "platform/machine/clock.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

#include "platform/machine/host_files.h"
#include "platform/machine/host_interface.h"
#include "platform/machine/power_on.h"
#include "platform/machine/run_control.h"

namespace platform {
namespace {

// A period AT-class PC: a dealt card (one 512-byte read and 4,096 pixel
// writes) takes about 27 ms, one turn of a menu's polling loop (a mouse read
// and a keyboard test) about 2.4 ms.
constexpr SpeedProfile kDefaultProfile{
    .put_pixel = 6,
    .line_base = 20,
    .line_per_pixel = 1.0,
    .fill_per_pixel = 0.05,
    .image_per_pixel = 0.1,
    .image_base = 30,
    .text_per_stroke = 15,
    .graph_call = 5,
    .init_graph = 20000,
    .bios_call = 40,
    .bios_palette = 15000,
    .set_mode = 20000,
    .video_per_byte = 0.5,
    .key_poll = 600,
    .key_read = 200,
    .mouse_call = 1800,
    .console_char = 40,
    .dos_call = 200,
    .file_open = 3000,
    .file_seek = 300,
    .file_io_base = 1000,
    .file_per_byte = 1.0,
    .speaker_call = 20,
};

SpeedProfile Scaled(double factor) {
  auto scale = [factor](auto value) {
    using T = decltype(value);
    if constexpr (std::is_integral_v<T>) {
      return static_cast<T>(std::llround(static_cast<double>(value) / factor));
    } else {
      return value / factor;
    }
  };
  const SpeedProfile& d = kDefaultProfile;
  return SpeedProfile{
      scale(d.put_pixel),       scale(d.line_base),     scale(d.line_per_pixel),  scale(d.fill_per_pixel),
      scale(d.image_per_pixel), scale(d.image_base),    scale(d.text_per_stroke), scale(d.graph_call),
      scale(d.init_graph),      scale(d.bios_call),     d.bios_palette,           scale(d.set_mode),
      scale(d.video_per_byte),  scale(d.key_poll),      scale(d.key_read),        scale(d.mouse_call),
      scale(d.console_char),    scale(d.dos_call),      scale(d.file_open),       scale(d.file_seek),
      scale(d.file_io_base),    scale(d.file_per_byte), scale(d.speaker_call),
  };
}

constexpr double kTicksPerSecond = 1193182.0 / 65536.0;  // 18.2065
constexpr std::uint32_t kTicksPerDay = 0x1800B0;
constexpr dos::TimeOfDay kDefaultStart{12, 0, 0, 0};

Micros& g_now = clock_state::g_timeline.now;
Micros& g_sync_at = clock_state::g_timeline.sync_at;
SpeedProfile& g_speed = clock_state::g_speed;
bool g_last_poll_empty = false;
std::uint32_t g_start_ticks = 0;
std::uint32_t g_start_centiseconds = 0;
bool g_start_set = false;

// Set by RequestHostSync, possibly from a signal handler.
constinit std::atomic<bool> g_host_asked{false};

// Every hand-over to the host: a file being written lets its lock go first,
// so that no other process waits on this one while the host waits for input.
void SyncHost(SyncReason reason) {
  dos::LetLocksGo();
  Host().sync(reason);
}

void SyncIfDue() {
  const bool asked = g_host_asked.exchange(false, std::memory_order_relaxed);
  if (g_now >= g_sync_at || asked) {
    SyncHost(SyncReason::kTime);
  }
}

std::uint32_t TicksAtStart() {
  if (!g_start_set) {
    SetClockStart(kDefaultStart);
  }
  return g_start_ticks;
}

}  // namespace

bool SelectSpeed(std::string_view name) {
  if (name == "default" || name == "at") {
    g_speed = kDefaultProfile;
    return true;
  }
  if (name == "xt") {
    g_speed = Scaled(0.4);
    return true;
  }
  if (name == "fast") {
    g_speed = Scaled(4.0);
    return true;
  }
  // A plain decimal number (no sign, no exponent), read without the locale.
  if (name.empty() || name.find_first_not_of("0123456789.") != std::string_view::npos) {
    return false;
  }
  std::istringstream text{std::string(name)};
  text.imbue(std::locale::classic());
  double factor = 0;
  text >> factor;
  if (text.fail() || text.peek() != std::char_traits<char>::eof() || !(factor >= 0.01 && factor <= 1000.0)) {
    return false;
  }
  g_speed = Scaled(factor);
  return true;
}

namespace clock_state {

constinit Timeline g_timeline{};
constinit SpeedProfile g_speed = kDefaultProfile;

void ChargeSlow(Micros cost) {
  SyncIfDue();
  g_timeline.interrupt_pending = false;
  sys::DeliverInterrupts();
  Advance(cost);
}

}  // namespace clock_state

void NoteInterruptPending() { clock_state::g_timeline.interrupt_pending = true; }

void Charge(double cost) { Charge(static_cast<Micros>(std::llround(cost))); }

void ChargeFileOperation(double cost) {
  auto& pending = clock_state::g_timeline.interrupt_pending;
  // A break or a close is delivered as at any operation; a sync the host
  // asked for waits, with the flag left up, for the next other operation.
  if (pending.load(std::memory_order_relaxed) && !g_host_asked.load(std::memory_order_relaxed)) {
    pending = false;
    sys::DeliverInterrupts();
  }
  Advance(static_cast<Micros>(std::llround(cost)));
}

void RequestHostSync() {
  g_host_asked.store(true, std::memory_order_relaxed);
  clock_state::g_timeline.interrupt_pending.store(true, std::memory_order_relaxed);
}

void DelayMs(int ms) {
  SyncIfDue();
  sys::DeliverInterrupts();
  g_last_poll_empty = false;
  if (sys::Closing()) {
    return;
  }
  Micros remaining = static_cast<Micros>(std::max(ms, 0)) * 1000;
  while (remaining > 0) {
    // Stop at the host's sync point so a long delay can be cut by a wait.
    Micros step = remaining;
    if (g_sync_at > g_now) {
      step = std::min(step, g_sync_at - g_now);
    }
    g_now += step;
    remaining -= step;
    SyncIfDue();
    sys::DeliverInterrupts();
    if (sys::Closing()) {
      return;
    }
  }
}

void SetSyncAt(Micros at) { g_sync_at = at; }

void NoteInputPoll(bool found_input) {
  if (!found_input && g_last_poll_empty) {
    SyncHost(SyncReason::kIdle);
  }
  g_last_poll_empty = !found_input;
}

void NoteBlockingWait() {
  SyncHost(SyncReason::kIdle);
  g_last_poll_empty = true;
}

void SetClockStart(const dos::TimeOfDay& start) {
  g_start_centiseconds =
      static_cast<std::uint32_t>(start.hour * 360000 + start.minute * 6000 + start.second * 100 + start.hundredths);
  g_start_ticks = static_cast<std::uint32_t>(g_start_centiseconds / 100.0 * kTicksPerSecond) % kTicksPerDay;
  g_start_set = true;
}

namespace {

std::uint64_t TicksSinceStart() {
  return static_cast<std::uint64_t>(static_cast<double>(g_now) * kTicksPerSecond / 1e6);
}

}  // namespace

void ResetClock() {
  clock_state::g_timeline.interrupt_pending = false;
  g_host_asked = false;
  g_speed = kDefaultProfile;
  g_now = 0;
  g_sync_at = std::numeric_limits<Micros>::max();
  g_last_poll_empty = false;
  g_start_set = false;
}

}  // namespace platform

namespace dos {

TimeOfDay CurrentTimeOfDay() {
  platform::Charge(platform::g_speed.dos_call);  // DOS function 2Ch
  platform::TicksAtStart();
  // The time advances only when the timer ticks: 5 or 6 hundredths at a time.
  const auto elapsed =
      static_cast<std::uint64_t>(static_cast<double>(platform::TicksSinceStart()) * 100.0 / platform::kTicksPerSecond);
  const std::uint64_t centiseconds = (platform::g_start_centiseconds + elapsed) % 8640000;
  TimeOfDay t{};
  t.hundredths = static_cast<int>(centiseconds % 100);
  t.second = static_cast<int>((centiseconds / 100) % 60);
  t.minute = static_cast<int>((centiseconds / 6000) % 60);
  t.hour = static_cast<int>(centiseconds / 360000);
  return t;
}

}  // namespace dos
