#pragma once
// The preferences dialog: the viewer's fitting, quality, mouse wheel and
// second screen; the thumbnails' size, quality and cache; the folder the
// browser starts in and what a double click does.
#include "platform/settingsstore.h"
#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TOptionsForm(QWidget *parent = nullptr);

    // Every control takes the value of `prefs`; the multi-monitor group is
    // usable only with `screens` of two or more. The "Viewer" tab comes first.
    void LoadFrom(const TPreferences &prefs, int screens);
    // The controls' values written into `prefs` (what OK stores; the cache
    // folder is not among them, it applies as soon as it is chosen).
    void StoreTo(TPreferences &prefs) const;

    // The folder selection: title, folder to start in; empty when cancelled.
    // Tests replace it.
    std::function<QString(const QString &title, const QString &start)> chooseFolder;
    // Where "Cache Folder..." starts when the stored folder is gone.
    QString defaultCacheFolder;
    QString cacheFolder;  // the current one, for "Cache Folder..."

    QTabWidget *pcOptions = nullptr;
    QCheckBox *CB_Reduce = nullptr, *CB_Magnify = nullptr, *CB_ResetZoom = nullptr;
    QRadioButton *rbQualityFast = nullptr, *rbQualityNormal = nullptr, *rbQualityBest = nullptr;
    QRadioButton *rbWheelZoom = nullptr, *rbWheelToggle = nullptr;
    QGroupBox *gbMultimonitor = nullptr;
    QCheckBox *cbMultimonitor = nullptr;
    QCheckBox *cbEnableCMS = nullptr;
    QSpinBox *seWidth = nullptr, *seHeight = nullptr;
    QPushButton *btDefaultSize = nullptr;
    QCheckBox *cbThumbsHideCaption = nullptr;
    QRadioButton *rbOptimalQuality = nullptr, *rbBestQuality = nullptr;
    QCheckBox *cbThumbsSingleFile = nullptr;
    QPushButton *bbCacheFileLocation = nullptr;
    QRadioButton *rbLastFolder = nullptr, *rbSpecificFolder = nullptr;
    QLineEdit *edStartupfolder = nullptr;
    QPushButton *bbStartupfolder = nullptr;
    QRadioButton *rbOpen = nullptr, *rbFullscreen = nullptr;
    QPushButton *btOK = nullptr, *btCancel = nullptr, *btHelp = nullptr;

signals:
    // A cache folder was chosen (with a trailing '/'); it applies at once,
    // whether or not the dialog is confirmed.
    void cacheFolderChosen(const QString &folder);

private:
    void updateFolderEdit();
    void browseStartupFolder();
    void browseCacheFolder();
    QString runFolderDialog(const QString &title, const QString &start);
};
