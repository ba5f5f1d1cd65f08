// The interface language: which language a start settles on, and that the
// compiled catalogues (ours and Qt's own) answer in it.
#include "services/language.h"
#include "storage/settingscatalog.h"
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Leaves the process in English for the tests that follow.
struct LanguageTest : ::testing::Test {
    void TearDown() override { InstallLanguage(QStringLiteral("en")); }
};

TEST_F(LanguageTest, LocaleNamesGiveTwoLetterCodes)
{
    const struct {
        const char *locale;
        const char *code;
    } cases[] = {
        {"de_DE.UTF-8", "de"}, {"de-AT", "de"}, {"es_MX", "es"}, {"fr", "fr"}, {"FR_ca", "fr"},
        {"C", "en"},           {"C.UTF-8", "en"}, {"POSIX", "en"}, {"", "en"},  {"ja_JP.eucJP", "ja"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LanguageCode(QString::fromUtf8(c.locale)), QLatin1String(c.code)) << c.locale;
}

// Each catalogue is built into the program and translates our texts and
// Qt's own (a message box's buttons); English removes both again.
TEST_F(LanguageTest, CataloguesTranslateOursAndQts)
{
    const struct {
        const char *code;
        const char *preferences;
        const char *cancel;
    } cases[] = {
        {"de", "Einstellungen...", "Abbrechen"},
        {"es", "Preferencias...", "Cancelar"},
        {"fr", "Préférences...", "Annuler"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(InstallLanguage(QLatin1String(c.code)));
        EXPECT_EQ(CurrentLanguage(), QLatin1String(c.code));
        EXPECT_EQ(QCoreApplication::translate("TMainForm", "Preferences..."), QString::fromUtf8(c.preferences));
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8(c.cancel));
    }
    ASSERT_TRUE(InstallLanguage(QStringLiteral("en")));
    EXPECT_EQ(QCoreApplication::translate("TMainForm", "Preferences..."), QStringLiteral("Preferences..."));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    // A language without a catalogue leaves the program in English.
    EXPECT_FALSE(InstallLanguage(QStringLiteral("ja")));
    EXPECT_EQ(CurrentLanguage(), QStringLiteral("en"));
}

// The stored choice beats the system's language; without one the system's
// language applies, and English where we have no catalogue for it.
TEST_F(LanguageTest, StartTakesStoredChoiceElseSystemLanguage)
{
    const struct {
        const char *system;
        const char *stored;  // nullptr: nothing stored
        const char *expected;
    } cases[] = {
        {"de_DE.UTF-8", nullptr, "de"}, {"de_DE.UTF-8", "fr", "fr"}, {"de_DE.UTF-8", "en", "en"},
        {"C.UTF-8", nullptr, "en"},     {"C.UTF-8", "es", "es"},     {"ja_JP.UTF-8", nullptr, "en"},
        // A damaged value counts as no choice.
        {"fr_FR.UTF-8", "xyz", "fr"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.system) + " / " + (c.stored ? c.stored : "-"));
        QTemporaryDir dir;
        const TSettingsPaths paths = TSettingsPaths::InFolder(dir.path());
        if (c.stored) {
            ASSERT_TRUE(WriteSetting(paths, Setting::Language, QString::fromUtf8(c.stored)));
        }
        EXPECT_EQ(TranslateShellTexts(paths, QString::fromUtf8(c.system)), QLatin1String(c.expected));
        EXPECT_EQ(CurrentLanguage(), QLatin1String(c.expected));
        EXPECT_EQ(SystemLanguage(), LanguageCode(QString::fromUtf8(c.system)));
    }
}

}  // namespace
