// The preferences dialog, the colour schemes and the language menu, driven
// through the windows the program's start-up builds.
#include "app/startup.h"
#include "browser/colorschemes.h"
#include "browser/foldertree.h"
#include "browser/mainform.h"
#include "browser/optionsform.h"
#include "engine/appstate.h"
#include "services/language.h"
#include "storage/settingscatalog.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Each test keeps its settings in its own temporary folder. TearDown installs English again, so a
// language chosen in one test does not carry into the next.
struct PreferencesTest : ::testing::Test {
    QTemporaryDir dir;
    TAppState app;
    void SetUp() override { app.settingsPaths = TSettingsPaths::InFolder(dir.path()); }
    void TearDown() override { InstallLanguage(QStringLiteral("en")); }
};

// runPreferencesDialog stands in for running the dialog. It receives the built TOptionsForm, and
// the int it returns is taken as the dialog's result.
TEST_F(PreferencesTest, FactoryStateThenSizeAndSlider)
{
    TWindows windows(app);
    TMainForm &main = *windows.main;
    bool seen = false;
    // Checks the factory state first, then edits the form and accepts it, so the edits are
    // applied.
    main.runPreferencesDialog = [&](QDialog *d) {
        auto *f = qobject_cast<TOptionsForm *>(d);
        EXPECT_NE(f, nullptr);
        seen = true;
        EXPECT_EQ(f->pcOptions->currentIndex(), 0);
        EXPECT_TRUE(f->rbQualityNormal->isChecked());
        EXPECT_TRUE(f->rbWheelZoom->isChecked());
        EXPECT_TRUE(f->rbOptimalQuality->isChecked());
        EXPECT_TRUE(f->cbThumbsSingleFile->isChecked());
        EXPECT_TRUE(f->bbCacheFileLocation->isEnabled());
        EXPECT_TRUE(f->rbLastFolder->isChecked());
        EXPECT_FALSE(f->edStartupfolder->isEnabled());
        EXPECT_TRUE(f->rbFullscreen->isChecked());
        EXPECT_TRUE(f->cbEnableCMS->isChecked());
        EXPECT_EQ(f->seWidth->value(), 130);
        EXPECT_EQ(f->seHeight->value(), 130);
        // The offscreen platform has one screen.
        EXPECT_FALSE(f->gbMultimonitor->isEnabled());
        // A width of 200 and a height of 100 give the aspect 100/200 = 0.5 checked below.
        f->seWidth->setValue(200);
        f->seHeight->setValue(100);
        // Fast quality is stored as ResampleQuality 0, and the wheel-toggle option as
        // MouseWheelZoom false.
        f->rbQualityFast->setChecked(true);
        f->rbWheelToggle->setChecked(true);
        f->cbEnableCMS->setChecked(false);
        return int(QDialog::Accepted);
    };
    // The trigger runs the hook at once, so seen must be true by the next line.
    main.acPreferences->trigger();
    ASSERT_TRUE(seen);
    EXPECT_DOUBLE_EQ(app.prefs.ThumbAspect, 0.5);
    EXPECT_EQ(app.prefs.ResampleQuality, 0);
    EXPECT_EQ(main.List()->CellSize().isValid(), true);
    {
        const TSettingsStore store(SettingsFileFor(app.settingsPaths, skProduct));
        EXPECT_DOUBLE_EQ(ReadSetting(store, Setting::ThumbAspect), 0.5);
        EXPECT_EQ(ReadSetting(store, Setting::ResampleQuality), 0);
        EXPECT_FALSE(ReadSetting(store, Setting::MouseWheelZoom));
        EXPECT_FALSE(ReadSetting(store, Setting::EnableCMS));
    }
    // The toolbar slider sets the width, and the height follows from the stored aspect: 160 × 0.5
    // = 80.
    main.tbThumbsize->setValue(160);
    EXPECT_EQ(app.prefs.ThumbWidth, 160);
    EXPECT_EQ(app.prefs.ThumbHeight, 80);

    // Cancel keeps everything as it was, except a cache folder chosen.
    const QString cache = dir.filePath("cache-here");
    QDir().mkpath(cache);
    // chooseFolder is replaced so the cache button picks the prepared folder without a file
    // dialog.
    main.runPreferencesDialog = [&](QDialog *d) {
        auto *f = qobject_cast<TOptionsForm *>(d);
        f->chooseFolder = [&](const QString &, const QString &) { return cache; };
        f->seWidth->setValue(300);
        f->rbQualityBest->setChecked(true);
        f->bbCacheFileLocation->click();
        return int(QDialog::Rejected);
    };
    main.acPreferences->trigger();
    // The rejected width 300 and best quality are not applied. The cache folder clicked during the
    // dialog is kept and stored, with a trailing "/" added.
    EXPECT_EQ(app.prefs.ThumbWidth, 160);
    EXPECT_EQ(app.prefs.ResampleQuality, 0);
    EXPECT_EQ(app.prefs.CacheFileLocation, cache + "/");
    EXPECT_EQ(ReadSetting(app.settingsPaths, Setting::CacheFileLocation), cache + "/");
}

// Every scheme's colours reach the list, the tree and the marked-cell band;
// a stored index outside 0..7 starts in the factory scheme.
TEST_F(PreferencesTest, SchemesColourListTreeAndBand)
{
    // A stored index of 9 is out of range, so the windows start in kFactoryColorScheme, whose
    // action is acColorGray.
    ASSERT_TRUE(WriteSetting(app.settingsPaths, Setting::ColorScheme, 9));
    TWindows windows(app);
    TMainForm &main = *windows.main;
    EXPECT_EQ(main.ColorScheme(), kFactoryColorScheme);
    EXPECT_TRUE(main.findChild<QAction *>("acColorGray")->isChecked());

    const QPalette system = QApplication::palette();
    // For each scheme action, this gives the list's base colour, the marked-cell band colour and
    // the tree's highlight colour when it lacks focus.
    const struct {
        const char *action;
        QColor background, band, treeUnfocused;
    } cases[] = {
        {"acColorStandard", system.color(QPalette::Active, QPalette::Base), QColor(0xE0, 0xE0, 0xE0),
         QColor(0xE0, 0xE0, 0xE0)},
        {"acColorBlack", QColor(0x00, 0x00, 0x00), QColor(0x48, 0x48, 0x48), QColor(0x80, 0x80, 0x80)},
        {"acColorGray", QColor(0x48, 0x48, 0x48), QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80)},
        {"acColorDesert", QColor(0xFD, 0xF3, 0xD7), QColor(0xDD, 0xD3, 0xB7), QColor(0xD0, 0xD0, 0xD0)},
        {"acColorFashion", QColor(0x64, 0x06, 0x64), QColor(0x84, 0x26, 0x84), QColor(0x80, 0x80, 0x80)},
        {"acColorNature", QColor(0x04, 0x3C, 0x04), QColor(0x34, 0x5C, 0x34), QColor(0x80, 0x80, 0x80)},
        {"acColorOcean", QColor(0x06, 0x35, 0x64), QColor(0x26, 0x55, 0x84), QColor(0x80, 0x80, 0x80)},
        {"acColorPrincess", QColor(0xE9, 0xC0, 0xD6), QColor(0xC9, 0xA0, 0xB6), QColor(0xC0, 0xC0, 0xC0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        auto *a = main.findChild<QAction *>(c.action);
        ASSERT_NE(a, nullptr);
        a->trigger();
        EXPECT_TRUE(a->isChecked());
        const QPalette list = main.List()->ListView()->viewport()->palette();
        EXPECT_EQ(list.color(QPalette::Active, QPalette::Base), c.background);
        EXPECT_EQ(main.List()->ThumbDelegate()->BandColor(), c.band);
        // The band colour is checked on the delegate and in the shared ListColors(), so both must
        // follow the scheme.
        EXPECT_EQ(ListColors().band, c.band);
        EXPECT_EQ(main.Tree()->palette().color(QPalette::Inactive, QPalette::Highlight), c.treeUnfocused);
        // Text stays readable on the background.
        const QColor text = list.color(QPalette::Active, QPalette::Text);
        // The lightness gap between text and background must exceed 120 in every scheme.
        EXPECT_GT(std::abs(text.lightness() - c.background.lightness()), 120);
    }
    // Closing the window stores the scheme: Princess, the last of the eight actions triggered, is
    // stored as 7.
    main.close();
    EXPECT_EQ(ReadSetting(app.settingsPaths, Setting::ColorScheme), 7);
}

// A start in German (from the locale, or from the stored choice) builds
// German windows; choosing the system's language in the menu removes the
// stored choice, any other language is stored.
TEST_F(PreferencesTest, LanguageOfTheStartAndTheMenu)
{
    // Each start gives a stored language (nullptr for none), the system locale, the expected
    // Preferences text and the language action that must be checked.
    const struct {
        const char *stored;
        const char *system;
        const char *preferences;
        const char *checked;
    } starts[] = {
        {nullptr, "de_DE.UTF-8", "Einstellungen...", "acLanguageGerman"},
        {"fr", "de_DE.UTF-8", "Préférences...", "acLanguageFrench"},
        {"es", "C.UTF-8", "Preferencias...", "acLanguageSpanish"},
    };
    for (const auto &s : starts) {
        SCOPED_TRACE(s.checked);
        {
            // Deletes the language stored by the previous start. The block ends the store's life
            // before the next setting is written.
            TSettingsStore shared(SettingsFileFor(app.settingsPaths, skShared));
            DeleteSetting(shared, Setting::Language.id);
        }
        // A stored choice outranks the locale: "fr" with a German locale still builds French
        // windows.
        if (s.stored) {
            ASSERT_TRUE(WriteSetting(app.settingsPaths, Setting::Language, QString::fromUtf8(s.stored)));
        }
        // Texts are translated before the windows are built, since the windows take their texts
        // when constructed.
        TranslateShellTexts(app.settingsPaths, QString::fromUtf8(s.system));
        TWindows windows(app);
        EXPECT_EQ(windows.main->acPreferences->text(), QString::fromUtf8(s.preferences));
        EXPECT_TRUE(windows.main->findChild<QAction *>(s.checked)->isChecked());
    }

    // The third start left "es" stored, so these windows are Spanish although the locale is
    // German.
    TranslateShellTexts(app.settingsPaths, QStringLiteral("de_DE.UTF-8"));  // stored: "es"
    TWindows windows(app);
    bool told = false;
    // Choosing a language shows a modal message box. The zero-delay timer fires inside that box's
    // event loop, accepts it and records that the user was told.
    auto answer = [&] {
        QTimer::singleShot(0, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                told = true;
                box->accept();
            }
        });
    };
    const struct {
        const char *action;
        const char *stored;
    } choices[] = {{"acLanguageFrench", "fr"}, {"acLanguageGerman", ""}, {"acLanguageEnglish", "en"}};
    for (const auto &c : choices) {
        SCOPED_TRACE(c.action);
        told = false;
        answer();
        windows.main->findChild<QAction *>(c.action)->trigger();
        EXPECT_TRUE(told);
        EXPECT_TRUE(windows.main->findChild<QAction *>(c.action)->isChecked());
        EXPECT_EQ(ReadLanguage(app.settingsPaths), QLatin1String(c.stored));
    }
    // Nothing is translated again during the run.
    EXPECT_EQ(windows.main->acPreferences->text(), QStringLiteral("Preferencias..."));
}

}  // namespace
