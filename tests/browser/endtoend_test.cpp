// The whole road with the real windows: start in a folder, mark pictures in
// two folders, Create Layout, pick "Simple Page" in the wizard, and find the
// layout window on one page per picture.
#include "app/startup.h"
#include "browser/filelistmodel.h"
#include "browser/mainform.h"
#include "common/testutil.h"
#include "engine/appstate.h"
#include "layout/layoutform.h"
#include "layout/modewizard.h"
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {

bool WaitUntilLong(const std::function<bool()> &done)
{
    return testutil::waitUntil(done, 15000);
}

using testutil::WhenModal;

TEST(EndToEnd, MarksInTwoFoldersToALayout)
{
    QTemporaryDir tmp;
    const QString A = tmp.filePath("A"), B = tmp.filePath("B");
    QDir().mkpath(A);
    QDir().mkpath(B);
    for (int i = 1; i <= 4; ++i) {
        testutil::writeSolidPicture(A, QStringLiteral("a%1.jpg").arg(i), 60, 40, Qt::darkGreen, "jpg");
        testutil::writeSolidPicture(B, QStringLiteral("b%1.jpg").arg(i), 40, 60, Qt::darkBlue, "jpg");
    }
    QDir().mkpath(tmp.filePath("settings"));
    TAppState app;
    app.settingsPaths = TSettingsPaths::InFolder(tmp.filePath("settings"));

    TWindows windows(app);
    TMainForm &main = *windows.main;
    main.Start({A});
    main.show();
    ASSERT_TRUE(WaitUntilLong([&] { return !main.IsBrowsing() && main.Model()->Folder() == A; }));

    auto mark = [&](const QStringList &names) {
        for (const QString &n : names) {
            TFileListModel *m = main.Model();
            m->setData(m->index(m->IndexOfName(n), 0), Qt::Checked, Qt::CheckStateRole);
        }
    };
    mark({"a1.jpg", "a2.jpg", "a4.jpg"});
    main.BrowseTo(B);
    ASSERT_TRUE(WaitUntilLong([&] { return !main.IsBrowsing() && main.Model()->Folder() == B; }));
    mark({"b2.jpg", "b3.jpg", "b4.jpg"});

    bool wizardSeen = false;
    int pages = -1;
    WhenModal<TdlgModeWizard>([&](TdlgModeWizard *w) {
        wizardSeen = true;
        w->rbSimple->click();
        w->btnOk->click();
        WhenModal<TLayoutForm>([&](TLayoutForm *form) {
            // The preview is built once the window has shown itself.
            QTimer::singleShot(300, form, [&, form] {
                pages = app.state.LastPage + 1;
                form->reject();
            });
        });
    });
    main.acPrintLayout->trigger();  // returns when the layout window closes

    EXPECT_TRUE(wizardSeen);
    EXPECT_EQ(app.settings.PageMode, pmFullsize);
    ASSERT_EQ(app.pictures.Count(), 6);
    EXPECT_EQ(app.pictures[0]->filename, A + "/a1.jpg");
    EXPECT_EQ(app.pictures[5]->filename, B + "/b4.jpg");
    EXPECT_EQ(pages, 6);
    main.close();
}

}  // namespace
