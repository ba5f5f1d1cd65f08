// Create Layout after the mode wizard, through the windows the program's
// start-up builds: the window starts in the mode chosen, from the preset
// remembered when that is the mode it was chosen with, and otherwise from
// the unnamed preset (never from a changed copy of the remembered one).
#include "app/startup.h"
#include "browser/filelistmodel.h"
#include "browser/mainform.h"
#include "common/testutil.h"
#include "engine/appstate.h"
#include "layout/layoutform.h"
#include "layout/modewizard.h"
#include "storage/presets.h"
#include "storage/settingscatalog.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {

template <class T>
void WhenModal(std::function<void(T *)> step)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            step(w);
        }
    });
    timer->start();
}

TEST(WizardStart, ChosenModeStartsFromTheRightPreset)
{
    struct Case {
        const char *name;
        TPageMode chosen;
        QString preset;  // the preset the window starts from
        int columns;     // what that preset holds
    };
    const Case cases[] = {
        {"same mode as last time", pmColumnsRows, QStringLiteral("Mine"), 4},
        {"another mode", pmFullsize, QStringLiteral("<None>"), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp;
        qputenv("XDG_DATA_HOME", QFile::encodeName(tmp.filePath(QStringLiteral("data"))));
        const QString pics = tmp.filePath(QStringLiteral("pics"));
        QDir().mkpath(pics);
        for (int i = 1; i <= 3; ++i)
            testutil::writeSolidPicture(pics, QStringLiteral("p%1.jpg").arg(i), 60, 40,
                                        Qt::darkGreen, "jpg");
        TAppState app;
        app.settingsPaths = TSettingsPaths::InFolder(tmp.filePath(QStringLiteral("settings")));
        // A named grid preset, remembered, chosen with the grid mode; the
        // unnamed preset holds the defaults.
        LoadPresetList(app);
        StorePreset(app, QStringLiteral("<None>"));
        app.settings.PageMode = pmColumnsRows;
        app.settings.Columns = 4;
        StorePreset(app, QStringLiteral("Mine"));
        app.settings = TLayoutSettings();
        WriteSetting(app.settingsPaths, Setting::LayoutPreset, QStringLiteral("Mine"));
        WriteSetting(app.settingsPaths, Setting::WizardPageMode, int(pmColumnsRows));

        TWindows windows(app);
        TMainForm &main = *windows.main;
        main.Start({pics});
        main.show();
        ASSERT_TRUE(testutil::waitUntil(
            [&] { return !main.IsBrowsing() && main.Model()->Folder() == pics; }, 15000));
        TFileListModel *m = main.Model();
        m->setData(m->index(m->IndexOfName(QStringLiteral("p1.jpg")), 0), Qt::Checked,
                   Qt::CheckStateRole);

        QString preset, combo, display, lastpreset;
        WhenModal<TdlgModeWizard>([&](TdlgModeWizard *w) {
            (c.chosen == pmFullsize ? w->rbSimple : w->rbGrid)->click();
            w->btnOk->click();
            WhenModal<TLayoutForm>([&](TLayoutForm *form) {
                QTimer::singleShot(100, form, [&, form] {
                    preset = app.currentPresetName;
                    combo = form->dxBarCombo1->currentText();
                    display = form->DEFAULTPRESETDISPLAY;
                    lastpreset = form->lastpreset;
                    form->reject();
                });
            });
        });
        main.acPrintLayout->trigger();
        EXPECT_EQ(app.settings.PageMode, c.chosen);
        EXPECT_EQ(preset, c.preset);
        EXPECT_EQ(app.settings.Columns, c.columns);
        EXPECT_EQ(combo, c.preset == QStringLiteral("<None>") ? display : c.preset);
        EXPECT_TRUE(lastpreset.isEmpty());
        main.close();
    }
}

}  // namespace
