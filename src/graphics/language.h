// The language of the program's texts: "FR" (the default), "GR" or "EN", compared exactly.
#pragma once

#include <array>
#include <cstddef>
#include <string>

extern std::string LanguageCode;

// The languages the texts are written in, in the order of every PerLanguage table.
enum class Language : std::size_t { kFrench, kGreek, kEnglish };
inline constexpr std::size_t LanguageCount = 3;

// Greek for "GR", English for "EN", letter case included; French for any other code.
Language TextLanguage();
// The code of the language the texts are in: "FR", "GR" or "EN", whatever LanguageCode holds.
const char* TextLanguageCode();

// A text, or a table of texts, for each language.
template <typename T>
using PerLanguage = std::array<T, LanguageCount>;

// The entry of the current language.
template <typename T>
const T& InLanguage(const PerLanguage<T>& entries) {
  return entries[static_cast<std::size_t>(TextLanguage())];
}

// A message built around a name: before + name + after ("Fichier " ... " absent !").
struct NamedMessage {
  const char* before;
  const char* after;
};
// The message of the current language around name.
std::string NamedText(const PerLanguage<NamedMessage>& message, const std::string& name);
