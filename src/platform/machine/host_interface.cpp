// The installed host back end; a silent one until the entry point installs its own.
#include "platform/machine/host_interface.h"

#include <limits>

#include "platform/machine/clock.h"

namespace platform {
namespace {

// Runs the machine freely (tests that drive the platform directly).
void NullSync(SyncReason) { SetSyncAt(std::numeric_limits<Micros>::max()); }
void NullSpeaker(bool, int) {}
void NullBell() {}
int NullEnded(int code) { return code; }

constexpr HostInterface kNullHost{NullSync, NullSpeaker, NullBell, NullEnded};
const HostInterface* g_host = &kNullHost;

}  // namespace

void InstallHost(const HostInterface* host) { g_host = host != nullptr ? host : &kNullHost; }

const HostInterface& Host() { return *g_host; }

}  // namespace platform
