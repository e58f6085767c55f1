// The recorder's key commands: every key word a key name gives is written as a name that gives it back; others as keyword.
#include "host/common/recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/key_spec.h"

namespace {

TEST(RecorderKeys, EveryNamedKeyIsWrittenAsANameThatGivesItBack) {
  std::vector<std::string> specs = {"enter", "esc", "space", "tab",  "backspace", "up",  "down", "left", "right",
                                    "home",  "end", "pgup",  "pgdn", "ins",       "del", "f1",   "f10",  "f12"};
  for (char c = 33; c < 127; ++c) specs.emplace_back(1, c);
  int checked = 0;
  for (const std::string prefix : {"", "shift+", "ctrl+", "alt+"}) {
    for (const std::string& spec : specs) {
      const auto key = host::ParseKeySpec(prefix + spec);
      if (!key) continue;
      const std::string command = host::recorder::KeyCommand(key->word, key->toggles_insert);
      ASSERT_EQ(command.rfind("key ", 0), 0u) << prefix + spec << " -> " << command;
      const auto back = host::ParseKeySpec(command.substr(4));
      ASSERT_TRUE(back.has_value()) << command;
      EXPECT_EQ(back->word, key->word) << prefix + spec << " -> " << command;
      EXPECT_EQ(back->toggles_insert, key->toggles_insert) << prefix + spec << " -> " << command;
      ++checked;
    }
  }
  EXPECT_GT(checked, 300);
}

// Words no name gives (a letter with the scan code of another layout's key, Alt+keypad entry) keep their exact value.
TEST(RecorderKeys, OtherWordsAreWrittenAsTheirHexadecimalWord) {
  EXPECT_EQ(host::recorder::KeyCommand(0x1082, false), "keyword 1082");
  EXPECT_EQ(host::recorder::KeyCommand(0x0000, true), "keyword 0000 ins");
}

}  // namespace
