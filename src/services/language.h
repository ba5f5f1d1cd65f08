#pragma once
// The interface language. The sources are written in English; German,
// Spanish and French catalogues are compiled into the program, and Qt's own
// catalogues (standard dialogs, message box buttons) come from the system's
// Qt translations. A language is chosen once, at start: a change made in the
// menu applies at the next start.
#include <QString>
#include <array>

class QWidget;
struct TSettingsPaths;

struct TLanguage {
    const char *code;    // two lower-case letters
    const char *name;    // the menu text, translatable
    const char *action;  // the menu action's object name
};
// In menu order: English, German, Spanish, French.
const std::array<TLanguage, 4> &Languages();

// The two-letter language of a locale name: "de_DE.UTF-8" and "de-AT" give
// "de", "C", "POSIX" and an empty name give "en".
QString LanguageCode(const QString &localeName);

// The language the system asks for, as detected at start before any stored
// choice was applied (empty before the start-up step ran).
QString SystemLanguage();
// The language whose catalogues are installed ("en" for none).
QString CurrentLanguage();

// The start-up step: takes the system's language from `systemLocale` (the
// process locale when empty), reads the stored choice and installs the
// catalogues of the language that results. Returns that language.
QString TranslateShellTexts(const TSettingsPaths &paths, const QString &systemLocale = QString());

// Installs the catalogues of `code` in place of any installed before;
// English, or a language without a catalogue of ours, installs none (and
// returns false for the latter).
bool InstallLanguage(const QString &code);

// A choice made in the "Language" menu: stores `code`, or removes the stored
// choice when `code` is the system's language, and tells the user that the
// change applies after a restart. False when the choice could not be stored
// (the user was told why).
bool SwitchLanguage(QWidget *parent, const TSettingsPaths &paths, const QString &code);
