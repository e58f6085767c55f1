// The last message screen's line, kept for the host as UTF-8.
#include "platform/message_report.h"

#include "platform/machine/codepage.h"
#include "platform/machine/host_interface.h"
#include "platform/machine/last_message.h"

namespace platform {
namespace {

std::string g_last_message;

}  // namespace

namespace message_report {

void Shown(std::string_view line) {
  g_last_message = Cp437ToUtf8(line);
  Host().screen_event({.kind = ScreenEventKind::kMessage, .text = g_last_message});
}

}  // namespace message_report

const std::string& LastMessage() { return g_last_message; }

void ForgetLastMessage() { g_last_message.clear(); }

}  // namespace platform
