// The language of the texts, read by the shell, the game and the messages alike.
#include "graphics/language.h"

std::string LanguageCode = "FR";

Language TextLanguage() {
  if (LanguageCode == "GR") return Language::kGreek;
  if (LanguageCode == "EN") return Language::kEnglish;
  return Language::kFrench;
}

const char* TextLanguageCode() {
  constexpr PerLanguage<const char*> kCodes = {"FR", "GR", "EN"};
  return InLanguage(kCodes);
}

std::string NamedText(const PerLanguage<NamedMessage>& message, const std::string& name) {
  const NamedMessage& m = InLanguage(message);
  return m.before + name + m.after;
}
