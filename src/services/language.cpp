/*
 * Holds the interface language as program-wide state: the system's language, set once by
 * TranslateShellTexts, and the current language, which only InstallLanguage changes.
 * InstallLanguage first removes any installed translators, then loads the program's catalogue from
 * the resources and, if that works, Qt's own catalogue from the system. TranslateShellTexts is the
 * start-up path: it works out the system language, prefers a stored choice and falls back to
 * English. SwitchLanguage only stores the choice and tells the user, so installed catalogues
 * change at the next start.
 */
#include "services/language.h"
#include "storage/settingscatalog.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <memory>

namespace {

// Gives tr() the "Language" context, the same one the menu names in Languages() are marked under.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Language)
};

// Empty until TranslateShellTexts runs; SwitchLanguage reads the process locale itself in that
// case.
QString g_systemLanguage;
QString g_currentLanguage = QStringLiteral("en");
// QCoreApplication keeps only pointers to installed translators, so these must outlive their
// installation.
std::unique_ptr<QTranslator> g_ours;
std::unique_ptr<QTranslator> g_qt;

void RemoveTranslators()
{
    if (g_ours)
        QCoreApplication::removeTranslator(g_ours.get());
    if (g_qt)
        QCoreApplication::removeTranslator(g_qt.get());
    g_ours.reset();
    g_qt.reset();
}

// The language the user's session asks messages in (LC_ALL, LC_MESSAGES,
// LANG and LANGUAGE, as the C library reads them).
QString ProcessLocale()
{
    const QLocale system = QLocale::system();
    const QStringList ui = system.uiLanguages();
    // For example "de-DE" from the UI languages, or "de_DE" from name() when that list is empty.
    return ui.isEmpty() ? system.name() : ui.first();
}

}  // namespace

const std::array<TLanguage, 4> &Languages()
{
    static const std::array<TLanguage, 4> list{{
        {"en", QT_TRANSLATE_NOOP("Language", "English"), "acLanguageEnglish"},
        {"de", QT_TRANSLATE_NOOP("Language", "German"), "acLanguageGerman"},
        {"es", QT_TRANSLATE_NOOP("Language", "Spanish"), "acLanguageSpanish"},
        {"fr", QT_TRANSLATE_NOOP("Language", "French"), "acLanguageFrench"},
    }};
    return list;
}

QString LanguageCode(const QString &localeName)
{
    // "de_DE.UTF-8" gives "de"; "C" gives a one-letter code and so "en"; "POSIX" passes the letter
    // test as "po", hence its own check.
    const QString code = localeName.left(2).toLower();
    if (code.size() < 2 || !code[0].isLetter() || !code[1].isLetter() ||
        localeName.startsWith(QLatin1String("POSIX")))
        return QStringLiteral("en");
    return code;
}

QString SystemLanguage()
{
    return g_systemLanguage;
}

QString CurrentLanguage()
{
    return g_currentLanguage;
}

bool InstallLanguage(const QString &code)
{
    RemoveTranslators();
    // Reset before loading, so a failed load leaves no catalogue and "en" as the current language.
    g_currentLanguage = QStringLiteral("en");
    if (code == QLatin1String("en"))
        return true;
    auto ours = std::make_unique<QTranslator>();
    if (!ours->load(QStringLiteral(":/i18n/sheetcrafter_%1.qm").arg(code)))
        return false;
    QCoreApplication::installTranslator(ours.get());
    g_ours = std::move(ours);
    g_currentLanguage = code;
    // Qt's own texts: the buttons of message boxes, the file, print, colour
    // and font dialogs. Without the system's catalogue they stay English.
    auto qt = std::make_unique<QTranslator>();
    // A missing Qt catalogue is not a failure: the language still counts as installed.
    if (qt->load(QStringLiteral("qtbase_%1").arg(code), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        g_qt = std::move(qt);
    }
    return true;
}

QString TranslateShellTexts(const TSettingsPaths &paths, const QString &systemLocale)
{
    g_systemLanguage = LanguageCode(systemLocale.isEmpty() ? ProcessLocale() : systemLocale);
    const QString stored = ReadLanguage(paths);
    const QString wanted = stored.isEmpty() ? g_systemLanguage : stored;
    // A stored or system code without a catalogue of ours, such as "it", fails; the second call
    // settles on English.
    if (!InstallLanguage(wanted))
        InstallLanguage(QStringLiteral("en"));
    return g_currentLanguage;
}

bool SwitchLanguage(QWidget *parent, const TSettingsPaths &paths, const QString &code)
{
    QString error;
    const QString system = g_systemLanguage.isEmpty() ? LanguageCode(ProcessLocale()) : g_systemLanguage;
    if (!StoreLanguageChoice(paths, code, system, &error)) {
        QMessageBox::warning(parent, QCoreApplication::applicationName(), error);
        return false;
    }
    QMessageBox::information(parent, QCoreApplication::applicationName(),
                             Tr::tr("Change will take effect after a restart of the application."));
    return true;
}
