// The guide's topics: which page a topic opens in which language, and that
// the Help button of the layout window and F1 in a dialog open their topic.
#include "app/startup.h"
#include "browser/mainform.h"
#include "browser/optionsform.h"
#include "engine/appstate.h"
#include "layout/layoutform.h"
#include "services/help.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QSpinBox>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Creates an empty file at path, making missing parent folders first; the ASSERT inside a void
// helper ends only this helper on failure, not the calling test.
void Touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Only the start and layout pages exist in German, so the cases show each fallback: a missing
// German page gives the English one, a language without a folder gives English, and an unknown
// page gives the start page of the chosen language, with the part after '#' kept as the fragment.
TEST(HelpTopics, PageByLanguageWithFallbacks)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    for (const char *page : {"index.html", "layout.html", "preferences.html", "de/index.html", "de/layout.html"})
        Touch(root + "/" + page);
    const struct {
        const char *language, *topic, *file, *fragment;
    } cases[] = {
        {"de", "layout#margins", "de/layout.html", "margins"},
        {"de", "preferences", "preferences.html", ""},  // no German page: English
        {"fr", "layout", "layout.html", ""},            // no French guide
        {"en", "layout#output", "layout.html", "output"},
        {"de", "viewer", "de/index.html", ""},          // unknown page: start page
        {"es", "viewer", "index.html", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.topic);
        const QUrl url = HelpTopicUrl(root, QLatin1String(c.language), QLatin1String(c.topic));
        EXPECT_EQ(url.toLocalFile(), root + "/" + c.file);
        EXPECT_EQ(url.fragment(), QLatin1String(c.fragment));
    }
}

// The shipped guide has every page the windows point at, in English and German.
TEST(HelpTopics, ShippedGuideHasTheTopicsOfTheWindows)
{
    // SC_TEST_SOURCE_DIR is a string literal joined to the rest at compile time, so the guide is
    // looked for beside the test sources, not the build folder.
    const QString root = QStringLiteral(SC_TEST_SOURCE_DIR "/../docs/help");
    for (const char *page : {"index", "layout", "preferences"}) {
        EXPECT_TRUE(QFile::exists(root + "/" + page + ".html")) << page;
        EXPECT_TRUE(QFile::exists(root + "/de/" + page + ".html")) << page;
    }
}

TEST(HelpTopics, HelpButtonAndF1OpenTheirTopic)
{
    // Settings go to a temporary folder; the opener below records each requested URL instead of
    // starting a browser, and both it and the help root are reset at the end so later tests see
    // the defaults.
    QTemporaryDir dir;
    TAppState app;
    app.settingsPaths = TSettingsPaths::InFolder(dir.path());
    SetHelpRoot(QStringLiteral(SC_TEST_SOURCE_DIR "/../docs/help"));
    SetHelpFilePath(QStringLiteral("en"));
    // The F1 key click further down relies on this being installed before the windows exist.
    InstallHelpKey();
    QList<QUrl> opened;
    SetUrlOpener([&](const QUrl &u) {
        opened << u;
        return true;
    });
    {
        TWindows windows(app);
        windows.EnsureLayoutWindow();
        // The action is found by its object name; if that name changed, findChild would return
        // null and this line would crash rather than fail.
        windows.layout->findChild<QAction *>("dxBarButton1")->trigger();
        ASSERT_EQ(opened.size(), 1);
        EXPECT_TRUE(opened[0].toLocalFile().endsWith("/layout.html")) << opened[0].toString().toStdString();

        windows.options->show();
        // F1 goes to a spin box inside the options window, and the page opened must still be that
        // window's topic.
        QTest::keyClick(windows.options->seWidth, Qt::Key_F1);
        ASSERT_EQ(opened.size(), 2);
        EXPECT_TRUE(opened[1].toLocalFile().endsWith("/preferences.html")) << opened[1].toString().toStdString();
        windows.options->hide();
    }
    // An empty opener and an empty root put back the defaults for the rest of the process.
    SetUrlOpener({});
    SetHelpRoot(QString());
}

}  // namespace
