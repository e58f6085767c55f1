// The host's file services the DOS files use, as the back end installed them.
#include "platform/machine/host_files.h"

namespace platform {
namespace {

const HostFiles* g_host_files = nullptr;

}  // namespace

void InstallHostFiles(const HostFiles* files) { g_host_files = files; }

const HostFiles* InstalledHostFiles() { return g_host_files; }

}  // namespace platform
