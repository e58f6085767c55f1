// Code pages 437 and 737 as Unicode, and UTF-8 text for the host.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The character a code shows on screen. Codes 1-31 and 127 are the glyphs the
// text-mode font draws for them (☺ ☻ ♥ ... ⌂), code 0 is a blank (U+0020).
char32_t Cp437ToUnicode(std::uint8_t code);
char32_t Cp737ToUnicode(std::uint8_t code);

// UTF-8 of one code point; surrogates and values past U+10FFFF become U+FFFD.
std::string ToUtf8(char32_t c);
// Code page 437 bytes (a text-screen row, say) as UTF-8.
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace platform
