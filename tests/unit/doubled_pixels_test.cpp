// Pixels at double size drawn a plane byte at a time are the four putpixel calls each stands for: the same pixels, the same time, the same machine at every host sync.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/graphics_library.h"
#include "platform/machine/clock.h"
#include "platform/machine/host_interface.h"
#include "platform/machine/video_state.h"
#include "support/named_cases.h"
#include "support/power_on.h"

namespace {

// What the host saw at each sync: the time and the planes.
struct Seen {
  platform::Micros at;
  std::array<std::array<std::uint8_t, 0x10000>, 4> planes;
  bool operator==(const Seen&) const = default;
};
std::vector<Seen> g_seen;
platform::Micros g_sync_every = 0;  // 0: never

void Look(platform::SyncReason) {
  g_seen.push_back({platform::Now(), platform::Video().planes});
  platform::SetSyncAt(g_sync_every > 0 ? platform::Now() + g_sync_every : std::numeric_limits<platform::Micros>::max());
}
void Silent(bool, int) {}
void NoBell() {}
int Ended(int code) { return code; }
constexpr platform::HostInterface kLooker{Look, Silent, NoBell, Ended};

using test_support::PrintTo;

struct DoubledCase {
  const char* name;
  int x, y, count;
  platform::Micros sync_every;  // host syncs this often (emulated), 0 never
  platform::Micros first_sync;  // the first sync point, from time 0
};

class DoubledPixels : public ::testing::TestWithParam<DoubledCase> {
 protected:
  // Draws the case's pixels either way from the same start and returns what the host saw, with the final state.
  std::vector<Seen> Draw(bool doubled) {
    test_support::ResetToPowerOn();
    platform::InstallHost(&kLooker);
    g_seen.clear();
    g_sync_every = GetParam().sync_every;
    platform::SetSyncAt(GetParam().first_sync);
    // Something under the pixels, so that the bits kept around them show.
    for (std::size_t p = 0; p < 4; ++p) platform::Video().planes[p].fill(static_cast<std::uint8_t>(0x5A + p));
    std::vector<std::uint8_t> colours(static_cast<std::size_t>(GetParam().count));
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<std::uint8_t>((i * 7 + 3) % 17);
    const DoubledCase c = GetParam();
    if (doubled) {
      bgi::putdoubledpixels(c.x, c.y, colours.data(), c.count);
    } else {
      for (int i = 0; i < c.count; ++i) {
        const int colour = colours[static_cast<std::size_t>(i)];
        bgi::putpixel(c.x + 2 * i, c.y, colour);
        bgi::putpixel(c.x + 2 * i + 1, c.y, colour);
        bgi::putpixel(c.x + 2 * i, c.y + 1, colour);
        bgi::putpixel(c.x + 2 * i + 1, c.y + 1, colour);
      }
    }
    g_seen.push_back({platform::Now(), platform::Video().planes});
    platform::InstallHost(nullptr);
    return g_seen;
  }
};

TEST_P(DoubledPixels, AreTheFourPutpixelCallsOfEachBlock) {
  const std::vector<Seen> each = Draw(false);
  const std::vector<Seen> doubled = Draw(true);
  ASSERT_EQ(doubled.size(), each.size()) << "the host synced as often";
  for (std::size_t i = 0; i < each.size(); ++i) {
    EXPECT_EQ(doubled[i].at, each[i].at) << "sync " << i;
    EXPECT_TRUE(doubled[i].planes == each[i].planes) << "sync " << i << (i + 1 == each.size() ? " (the end)" : "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DoubledPixels,
    ::testing::Values(DoubledCase{"ACardRowOnByteBounds", 64, 100, 32, 0, std::numeric_limits<platform::Micros>::max()},
                      DoubledCase{"ACardRowOffByteBounds", 93, 41, 32, 0, std::numeric_limits<platform::Micros>::max()},
                      DoubledCase{"OnePixel", 7, 0, 1, 0, std::numeric_limits<platform::Micros>::max()},
                      DoubledCase{"SyncsInside", 93, 41, 32, 100, 50},
                      DoubledCase{"ASyncJustAfter", 64, 100, 32, 0, 32 * 4 * 6},
                      DoubledCase{"ASyncAtTheLastWrite", 64, 100, 32, 0, 32 * 4 * 6 - 6},
                      DoubledCase{"ASyncAtTheFirstWrite", 64, 100, 32, 0, 0},
                      DoubledCase{"PastTheRightEdge", 630, 10, 8, 0, std::numeric_limits<platform::Micros>::max()},
                      DoubledCase{"PastTheBottom", 0, 349, 4, 0, std::numeric_limits<platform::Micros>::max()},
                      DoubledCase{"LeftOfTheScreen", -3, 10, 4, 0, std::numeric_limits<platform::Micros>::max()},
                      DoubledCase{"Nothing", 10, 10, 0, 0, std::numeric_limits<platform::Micros>::max()}),
    test_support::CaseNames());

}  // namespace
