#pragma once

namespace veska::creator {

// The interface language: German while "Deutsch" carries the tick, English
// while "Englisch" does.
enum class Language { German, English };

// Lines between a name and its variable in a lamp record: one from the
// German name, two from the English one.
inline int languageOffset(Language language) { return language == Language::German ? 1 : 2; }

} // namespace veska::creator
