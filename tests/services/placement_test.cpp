// Window placement per monitor arrangement, the monitor rule of the viewer
// and the choice of the user guide.
#include "services/help.h"
#include "services/placement.h"
#include "platform/settingsstore.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Each monitor is given as DPI, a flag and its rectangle, the order in which MonitorConfiguration
// prints them.
const QList<TMonitorInfo> kOne{{96, true, QRect(0, 0, 1920, 1080)}};
// The second monitor lies right of the first and 200 pixels higher, so a negative top has to
// appear in its key.
const QList<TMonitorInfo> kTwo{{96, true, QRect(0, 0, 1920, 1080)}, {144, false, QRect(1920, -200, 2560, 1440)}};

TEST(MonitorConfiguration, NamesEachArrangement)
{
    // The key joins every monitor as index=DPIDPI(flag,x,y,width,height) with colons, so any
    // change of DPI, flag or geometry gives another key.
    EXPECT_EQ(MonitorConfiguration(kOne), QStringLiteral("0=96DPI(True,0,0,1920,1080)"));
    EXPECT_EQ(MonitorConfiguration(kTwo),
              QStringLiteral("0=96DPI(True,0,0,1920,1080):1=144DPI(False,1920,-200,2560,1440)"));
}

// Placements stored under two arrangement keys in one file are read back independently after a
// flush and a fresh store.
TEST(Placement, KeptPerArrangement)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("product.conf");
    const QRect work(0, 0, 1920, 1040);
    const QString one = MonitorConfiguration(kOne), two = MonitorConfiguration(kTwo);
    {
        TSettingsStore store(file);
        WritePlacement(store, one, {QRect(100, 50, 800, 600), ssNormal});
        WritePlacement(store, two, {QRect(2000, 10, 1200, 900), ssMaximized});
        ASSERT_TRUE(store.Flush());
    }
    const TSettingsStore store(file);
    const TWindowPlacement p1 = ReadPlacement(store, one, work);
    EXPECT_EQ(p1.normal, QRect(100, 50, 800, 600));
    EXPECT_EQ(p1.showState, ssNormal);
    // The work area passed spans both monitors, so the rectangle at x 2000 is kept as stored.
    const TWindowPlacement p2 = ReadPlacement(store, two, QRect(0, 0, 4480, 1440));
    EXPECT_EQ(p2.normal, QRect(2000, 10, 1200, 900));
    EXPECT_EQ(p2.showState, ssMaximized);
    // An arrangement never seen: the whole work area.
    const TWindowPlacement p3 = ReadPlacement(store, QStringLiteral("0=96DPI(True,0,0,1280,1024)"), work);
    EXPECT_EQ(p3.normal, work);
    EXPECT_EQ(p3.showState, ssNormal);
}

// Each case writes one placement under the same key and reads it back against a 1920x1040 work
// area: a rectangle far off every screen, or one only 20x10, gives the whole work area; a
// minimised state comes back as normal with its rectangle kept.
TEST(Placement, UnusableStoredValuesFallBackToTheWorkArea)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("product.conf");
    const QRect work(0, 0, 1920, 1040);
    const QString key = MonitorConfiguration(kOne);
    struct Case {
        const char *what;
        TWindowPlacement stored;
        QRect expected;
        int state;
    } cases[] = {
        {"off every screen", {QRect(5000, 5000, 800, 600), ssNormal}, work, ssNormal},
        {"too small to use", {QRect(10, 10, 20, 10), ssNormal}, work, ssNormal},
        {"minimised comes back normal", {QRect(10, 10, 800, 600), ssMinimized}, QRect(10, 10, 800, 600), ssNormal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        {
            TSettingsStore store(file);
            WritePlacement(store, key, c.stored);
            ASSERT_TRUE(store.Flush());
        }
        const TSettingsStore store(file);
        const TWindowPlacement p = ReadPlacement(store, key, work);
        EXPECT_EQ(p.normal, c.expected);
        EXPECT_EQ(p.showState, c.state);
    }
}

// MonitorRectFor gives the monitor asked for, or with the flag the one after it; past the last
// monitor it gives monitor 0, and with a single monitor the flag changes nothing.
TEST(PlaceOnMonitor, SecondScreenModeAndFallback)
{
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    EXPECT_EQ(MonitorRectFor(screens, 0, false), screens[0]);
    EXPECT_EQ(MonitorRectFor(screens, 0, true), screens[1]);
    EXPECT_EQ(MonitorRectFor(screens, 1, true), screens[0]) << "beyond the last monitor: monitor 0";
    EXPECT_EQ(MonitorRectFor({screens[0]}, 0, true), screens[0]);
}

// A window's frame is fitted onto the available area: shrunk when larger,
// moved when it sticks out on any side, left alone when it fits.
TEST(FitFrameOnScreen, KeepsTheWholeFrameOnTheAvailableArea)
{
    const QRect avail(0, 30, 1280, 770);  // a panel along the top
    struct Case {
        const char *name;
        QRect frame, want;
    };
    // Worked case "off the right and bottom": 900+800 is past 1280, so x becomes 1280-800 = 480;
    // 500+600 is past 30+770 = 800, so y becomes 800-600 = 200. A frame larger than the area is
    // cut to the area's size and put at its corner.
    const Case cases[] = {
        {"fits", QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},
        {"title bar above the area", QRect(0, 0, 800, 600), QRect(0, 30, 800, 600)},
        {"off the right and bottom", QRect(900, 500, 800, 600), QRect(480, 200, 800, 600)},
        {"off the left", QRect(-300, 40, 800, 600), QRect(0, 40, 800, 600)},
        {"larger than the area", QRect(-10, -10, 1600, 1000), QRect(0, 30, 1280, 770)},
        {"stored for another monitor", QRect(2000, 100, 800, 600), QRect(480, 100, 800, 600)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitFrameOnScreen(c.frame, avail), c.want);
    }
}

// The German guide is chosen only once de/index.html exists; "DE_at" still picks it, while "fr"
// and an empty language give the English start page.
TEST(Help, GermanGuideOnlyWhenPresent)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    EXPECT_EQ(HelpFilePath(root, QStringLiteral("de")), root + "/index.html");
    QDir().mkpath(root + "/de");
    QFile f(root + "/de/index.html");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(HelpFilePath(root, QStringLiteral("DE_at")), root + "/de/index.html");
    EXPECT_EQ(HelpFilePath(root, QStringLiteral("fr")), root + "/index.html");
    EXPECT_EQ(HelpFilePath(root, QString()), root + "/index.html");
}

TEST(Help, WebPagesGoThroughTheOpener)
{
    // The message box would block; the opener says whether it was asked.
    QList<QUrl> asked;
    // The opener is replaced so no browser or message box appears; it only records the URL and
    // reports success.
    SetUrlOpener([&](const QUrl &u) {
        asked.append(u);
        return true;
    });
    // Both calls take a null parent widget.
    OpenHomepage(nullptr);
    OpenFollowUsPage(nullptr);
    SetUrlOpener({});
    ASSERT_EQ(asked.size(), 2);
    // Both pages must pass through the opener, over https, and to two different addresses.
    EXPECT_EQ(asked[0].scheme(), QStringLiteral("https"));
    EXPECT_NE(asked[0], asked[1]);
}

}  // namespace
