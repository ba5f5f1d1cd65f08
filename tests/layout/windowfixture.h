#pragma once
// What every layout-window test stands on: its own temporary folder holding
// the settings, presets and XDG folders, the program state, and the plain
// browser link a window without the browser uses.
#include "engine/appstate.h"
#include "layout/browserlink.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class TWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(tmp.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.filePath(QStringLiteral("config"))));
        app = std::make_unique<TAppState>();
        app->settingsPaths = TSettingsPaths::InFolder(tmp.filePath(QStringLiteral("settings")));
        link = std::make_unique<TPlainBrowserLink>(*app);
    }

    QTemporaryDir tmp;
    std::unique_ptr<TAppState> app;
    std::unique_ptr<TPlainBrowserLink> link;
};
