#pragma once
// The interface language of a program: English (1) or Arabic (2), the translators that carry
// the Arabic texts, and the language each workstation last chose (`Lng`, one row per computer).

#include "db/Database.h"

#include <QString>
#include <optional>

namespace orbalt::i18n {

enum class Language { English = 1, Arabic = 2 };

// 2 is Arabic; any other number English.
Language languageFromNumber(int number);
inline int languageNumber(Language lang) { return int(lang); }
// "English" or "Arabic".
QString languageName(Language lang);

// The program's current language. Setting it installs or removes the Arabic translators;
// windows pick it up when they are next shown.
Language currentLanguage();
void setCurrentLanguage(Language lang);
inline bool isArabic() { return currentLanguage() == Language::Arabic; }

// The language stored for a computer; nullopt when it has no row.
std::optional<Language> readWorkstationLanguage(db::Database& master, QString const& computerName);
// Stores the choice: the computer's row is updated, or inserted when it has none.
void storeWorkstationLanguage(db::Database& master, QString const& computerName, Language lang);

// The short date format of the date fields ("dd/MM/yyyy").
QString shortDateFormat();

} // namespace orbalt::i18n
