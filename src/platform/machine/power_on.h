// Each device back to its power-on state, for tests and a new run.
#pragma once

namespace platform {
void ResetClock();  // time 0, default profile, default clock
namespace keyboard {
void ResetKeyboard();
}
namespace speaker {
void ResetSpeaker();
}
}  // namespace platform

namespace assist {
void ResetAssist();  // off, nothing waiting
}
namespace bgi {
void ResetLibrary();  // no graphics open
}
namespace crt {
void ResetConsole();
}
namespace dos {
void ResetDos();  // closes every handle and forgets the drives
}
namespace mouse33 {
void ResetMouse();
}
namespace sys {
void ResetSystem();
}

namespace platform {
// Every device above, the video state and the last message back to power-on;
// the mouse driver's presence stays as it was (the host sets it).
void PowerOn();
}  // namespace platform
