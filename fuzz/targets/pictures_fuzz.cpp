// Fuzz target: the full-screen PCX picture in its CGA and 256-colour forms, against a plain model of the decoder.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_machine.h"
#include "images/full_screen_pictures.h"
#include "platform/machine/video_state.h"
#include "tests/support/pcx_files.h"

namespace {

constexpr int kLines = 200;
constexpr int kWidth = 320;

// The decoder as the picture format and its reading rules say: blocks of
// the file through a buffer, runs that may cross line ends, the last pixel
// of a line copied from the one before. Empty when the decoding would read
// bytes the file does not have (what the buffer then holds is the reader's own).
std::optional<std::vector<std::uint8_t>> ModelPicture(std::string_view file, std::size_t start, std::size_t block,
                                                      std::size_t line_length) {
  std::vector<std::uint8_t> buffer(block);
  std::size_t got = 0;
  std::size_t counter = block;
  std::size_t position = start;
  std::uint8_t current = 0;
  bool beyond = false;
  const auto next = [&] {
    if (counter == block) {
      got = position < file.size() ? std::min(block, file.size() - position) : 0;
      std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(std::min(position, file.size())), got, buffer.begin());
      position += got;
      counter = 0;
    }
    if (counter >= got) beyond = true;
    current = buffer[counter++];
  };
  std::vector<std::uint8_t> line(std::max<std::size_t>(line_length, kWidth) + 64, 0);
  std::vector<std::uint8_t> picture;
  std::size_t carry = 0;
  for (int y = 0; y < kLines; ++y) {
    std::fill_n(line.begin(), carry, current);
    std::size_t p = carry;
    while (p < line_length) {
      next();
      if (beyond) return std::nullopt;
      if ((current & 0xC0) == 0xC0) {
        const std::size_t n = current & 0x3F;
        next();
        if (beyond) return std::nullopt;
        std::fill_n(line.begin() + static_cast<std::ptrdiff_t>(p), n, current);
        p += n;
      } else {
        line[p++] = current;
      }
    }
    carry = p - line_length;
    line[kWidth - 1] = line[kWidth - 2];
    picture.insert(picture.end(), line.begin(), line.begin() + kWidth);
  }
  return picture;
}

std::array<std::uint8_t, 0x4000 * 2> g_cga_screen{};
bool g_cga_seen = false;
// When the program first waited for a key: the picture was whole by then.
std::optional<platform::Micros> g_first_wait;

// The host sees the CGA picture while its colour cycle waits for a key.
void WatchPicture(platform::SyncReason reason) {
  if (reason == platform::SyncReason::kIdle && !g_first_wait) {
    g_first_wait = platform::Now();
  }
  if (platform::Video().mode == 4) {
    std::copy_n(platform::Video().b800.begin(), g_cga_screen.size(), g_cga_screen.begin());
    g_cga_seen = true;
  }
  fuzz::AnswerWaits(reason);
}
constexpr platform::HostInterface kWatchingHost{WatchPicture, fuzz::NoSpeaker, fuzz::CountBell, fuzz::Ended};

}  // namespace

// Byte 0: even for the CGA picture, odd for the 256-colour one; the rest: TAVELON.PCZ.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool vga = (data[0] & 1) != 0;
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  fuzz::FreshMachine();
  fuzz::WriteGameFile("TAVELON.PCZ", file);
  platform::InstallHost(&kWatchingHost);
  g_cga_seen = false;
  g_first_wait.reset();
  const platform::Micros start = platform::Now();
  const int status = fuzz::StatusOf([&] {
    if (vga) {
      ShowVgaPicture("TAVELON.PCZ");
    } else {
      ShowCgaPicture("TAVELON.PCZ");
    }
  });
  fuzz::Check(status == -1, "a damaged picture ended the program");
  // Reading the file itself, a block at a time, then at most about two
  // seconds of the buffer's old bytes coming round again.
  fuzz::Check(!g_first_wait || *g_first_wait - start <= 2'500'000 + 2 * static_cast<platform::Micros>(size),
              "a damaged picture held the program for minutes");
  const platform::VideoState& v = platform::Video();
  if (!vga) {
    fuzz::Check(v.mode == 3, "the CGA picture returns in another mode than text");
    fuzz::Check(g_cga_seen, "the CGA picture was never shown");
    const auto model = ModelPicture(file, 128, 8192, kWidth);
    if (!model) return 0;
    for (int y = 0; y < kLines; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const std::size_t at = static_cast<std::size_t>((y & 1) * 8192 + (y / 2) * 80 + x / 4);
        const int shown = (g_cga_screen[at] >> (6 - 2 * (x % 4))) & 3;
        fuzz::Check(shown == pcx::CgaColourOf((*model)[static_cast<std::size_t>(y * kWidth + x)]),
                    "a CGA picture pixel differs from the model");
      }
    }
    return 0;
  }
  // Planes times bytes per line, a 16-bit value: a line that does not fit the
  // 4,002-byte line buffer with a run's overrun is refused, nothing shown.
  const auto byte = [&file](std::size_t at) { return at < file.size() ? static_cast<std::uint8_t>(file[at]) : 0; };
  const auto length = static_cast<std::int16_t>(byte(65) * (byte(66) | (byte(67) << 8)));
  if (length <= 0 || length > 3940) {
    fuzz::Check(v.mode == 3, "a picture whose lines do not fit was shown");
    return 0;
  }
  fuzz::Check(v.mode == 0x13, "the 256-colour picture is not left in its mode");
  if (file.size() >= 769 && static_cast<std::uint8_t>(file[file.size() - 769]) == 12) {
    for (std::size_t i = 0; i < 768; ++i) {
      fuzz::Check(v.dac[i / 3][i % 3] == (static_cast<std::uint8_t>(file[file.size() - 768 + i]) >> 2),
                  "a colour register differs from the file's palette");
    }
  }
  const auto line_length = static_cast<std::size_t>(length);
  const auto model = ModelPicture(file, 128, 4096, line_length);
  if (!model) return 0;
  fuzz::Check(std::equal(model->begin(), model->end(), v.a000.begin()), "a 256-colour pixel differs from the model");
  return 0;
}
