// Fuzz target: key names of the automation protocol, and the keys typed characters make.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_machine.h"
#include "host/common/key_spec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view spec(reinterpret_cast<const char*>(data), size);
  const auto key = host::ParseKeySpec(spec);
  if (key && key->toggles_insert) {
    fuzz::Check((key->word >> 8) == 0x52 || (key->word >> 8) == 0x92 || (key->word >> 8) == 0xA2,
                "only the Insert key toggles the Insert flag");
  }
  // A printable character named by itself is the key that types it.
  if (size == 1) {
    const auto typed = host::KeyForCharacter(data[0]);
    if (key) {
      fuzz::Check(typed && *typed == key->word, "a one-character key differs from the key typing it");
    }
  }
  for (std::size_t i = 0; i < size; ++i) {
    if (const auto typed = host::KeyForCharacter(data[i]); typed && data[i] < 128) {
      fuzz::Check((*typed & 0xFF) == data[i], "a typed character arrives as another ASCII code");
    }
  }
  return 0;
}
