// The line of the last message screen the program showed, for the host to repeat when the run fails.
#pragma once

#include <string>

namespace platform {

// UTF-8; empty when no message screen has been shown since the start (or ForgetLastMessage).
const std::string& LastMessage();
void ForgetLastMessage();

}  // namespace platform
