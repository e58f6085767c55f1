// Code pages 437 and 737 as Unicode, and UTF-8 text for the host.
#include "platform/machine/codepage.h"

#include <array>

namespace platform {
namespace {

// Codes 0-31: what the screen shows for them, not their control meaning.
constexpr std::array<char32_t, 32> kControlGlyphs = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',  // 00h
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',  // 10h
};

// Code 127 has a picture on the screen too. It stands apart because codes 32 to 126, between it
// and the control glyphs, need no table.
constexpr char32_t kHouse = U'⌂';  // code 127

// Indexed by the code less 80h, so E1h is entry 97, the ß. The last entry, FFh, is written as an
// escape because a no-break space would look like an ordinary blank here.
constexpr std::array<char32_t, 128> kCp437High = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',       // 80h
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',       // 90h
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',       // A0h
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',       // B0h
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',       // C0h
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',       // D0h
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',       // E0h
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',  // F0h
};

// Rows B0h to DFh match code page 437, so frames and shading look the same in both pages. The
// Greek letters take 80h to AFh, E0h to F0h, F4h and F5h.
constexpr std::array<char32_t, 128> kCp737High = {
    U'Α', U'Β', U'Γ', U'Δ', U'Ε', U'Ζ', U'Η', U'Θ', U'Ι', U'Κ', U'Λ', U'Μ', U'Ν', U'Ξ', U'Ο', U'Π',       // 80h
    U'Ρ', U'Σ', U'Τ', U'Υ', U'Φ', U'Χ', U'Ψ', U'Ω', U'α', U'β', U'γ', U'δ', U'ε', U'ζ', U'η', U'θ',       // 90h
    U'ι', U'κ', U'λ', U'μ', U'ν', U'ξ', U'ο', U'π', U'ρ', U'σ', U'ς', U'τ', U'υ', U'φ', U'χ', U'ψ',       // A0h
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',       // B0h
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',       // C0h
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',       // D0h
    U'ω', U'ά', U'έ', U'ή', U'ϊ', U'ί', U'ό', U'ύ', U'ϋ', U'ώ', U'Ά', U'Έ', U'Ή', U'Ί', U'Ό', U'Ύ',       // E0h
    U'Ώ', U'±', U'≥', U'≤', U'Ϊ', U'Ϋ', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',  // F0h
};

// Valid for codes below 80h only; both callers send higher codes to their own table first.
char32_t LowHalf(std::uint8_t code) {
  if (code < 0x20) return kControlGlyphs[code];
  if (code == 0x7F) return kHouse;
  // Codes 20h to 7Eh are ASCII, which Unicode numbers the same way: 41h is U+0041.
  return code;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) { return code < 0x80 ? LowHalf(code) : kCp437High[code - 0x80]; }

char32_t Cp737ToUnicode(std::uint8_t code) { return code < 0x80 ? LowHalf(code) : kCp737High[code - 0x80]; }

std::string ToUtf8(char32_t c) {
  // Done before the length is chosen, so the replacement is encoded as an ordinary three-byte
  // character (EF BF BD) and the last branch never meets more than 21 bits.
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // Five bits go in the lead byte and six in the next: é, U+00E9, becomes C3 A9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // Split as 4, 6 and 6 bits: █, U+2588, becomes E2 96 88.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  // A lower bound only, as a box-drawing character takes three bytes; the string grows past it
  // when needed.
  out.reserve(bytes.size());
  // The cast gives B3h as 179 even where char is signed, so it reaches the upper table. A zero
  // byte becomes a blank and does not end the text.
  for (const char byte : bytes) out += ToUtf8(Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
  return out;
}

}  // namespace platform
