// The main window's preferences, colour schemes and interface language.
#include "browser/colorschemes.h"
#include "browser/filelistmodel.h"
#include "browser/foldertree.h"
#include "browser/mainform.h"
#include "browser/optionsform.h"
#include "browser/previewpane.h"
#include "browser/shelllist.h"
#include "browser/thumbqueue.h"
#include "controls/modaldimmed.h"
#include "engine/appstate.h"
#include "services/language.h"
#include "storage/settingscatalog.h"
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTreeView>

// A negative entry in the menu order stands for a separator, and any other entry indexes
// ColorSchemes(). Both groups are exclusive. A scheme action stores its index and calls
// SetColorScheme, which checks the index and applies the colours.
void TMainForm::createSchemeAndLanguageActions()
{
    auto *schemes = new QActionGroup(this);
    for (const int index : ColorSchemeMenuOrder()) {
        if (index < 0) {
            miColorScheme->addSeparator();
            continue;
        }
        const TColorSchemeInfo &info = ColorSchemes()[size_t(index)];
        auto *a = new QAction(QCoreApplication::translate("ColorScheme", info.caption), schemes);
        a->setObjectName(QLatin1String(info.action));
        a->setCheckable(true);
        miColorScheme->addAction(a);
        connect(a, &QAction::triggered, this, [this, index] {
            m_colorScheme = index;
            SetColorScheme();
        });
    }
    auto *languages = new QActionGroup(this);
    for (const TLanguage &l : Languages()) {
        auto *a = new QAction(QCoreApplication::translate("Language", l.name), languages);
        a->setObjectName(QLatin1String(l.action));
        a->setCheckable(true);
        miLanguage->addAction(a);
        const QString code = QLatin1String(l.code);
        // The action is checked explicitly before SwitchLanguage runs with the settings paths and
        // the language code.
        connect(a, &QAction::triggered, this, [this, a, code] {
            a->setChecked(true);
            SwitchLanguage(this, m_app.settingsPaths, code);
        });
    }
}

void TMainForm::LanguageCheck()
{
    // Only the first two letters are compared, lowercased, so "de_DE" matches code "de". English
    // is the fallback when nothing matches. If two entries share a code, the later one wins.
    const QString current = CurrentLanguage().left(2).toLower();
    QString action = QStringLiteral("acLanguageEnglish");
    for (const TLanguage &l : Languages())
        if (current == QLatin1String(l.code))
            action = QLatin1String(l.action);
    if (auto *a = findChild<QAction *>(action))
        a->setChecked(true);
}

int TMainForm::ColorScheme() const
{
    return m_colorScheme;
}

void TMainForm::SetColorScheme()
{
    // The index is validated before it is used to look up the scheme, so a stored out-of-range
    // value cannot index past ColorSchemes(). The matching action is then checked by its object
    // name.
    m_colorScheme = ValidColorScheme(m_colorScheme);
    if (auto *a = findChild<QAction *>(QLatin1String(ColorSchemes()[size_t(m_colorScheme)].action)))
        a->setChecked(true);
    const QPalette system = QApplication::palette();
    const TSchemeColors c = SchemeColors(m_colorScheme, system);
    const QPalette pal = SchemePalette(c, system);

    // The file list: its views, and what the delegates paint with.
    TListColors list;
    list.band = c.band;
    list.background = c.background;
    list.text = c.text;
    list.hotTrack = c.hotTrack;
    SetListColors(list);
    ShellList->ThumbDelegate()->SetBandColor(c.band);
    for (QWidget *w : {static_cast<QWidget *>(ShellList->ListView()), static_cast<QWidget *>(ShellList->DetailsView())}) {
        w->setPalette(pal);
        if (auto *view = qobject_cast<QAbstractItemView *>(w))
            view->viewport()->setPalette(pal);
    }

    // The folder tree: its own unfocused selection colour.
    ShellTree->setPalette(pal);
    ShellTree->viewport()->setPalette(pal);

    // The address box; its drop-down list selects in the scheme's colour.
    QPalette address = system;
    // Scheme 0 keeps the system base and text colours in the address box. Every scheme sets the
    // highlight colour.
    if (m_colorScheme != 0) {
        address.setColor(QPalette::Base, c.background);
        address.setColor(QPalette::Text, c.text);
    }
    address.setColor(QPalette::Highlight, c.selection);
    VirtualExplorerCombobox1->setPalette(address);

    // The preview and its pane take the band colour.
    QPalette preview = paPreviewPane->palette();
    preview.setColor(QPalette::Window, c.band);
    // A plain QWidget paints its Window colour only when auto-fill is on, so without this the band
    // colour would not appear behind the preview.
    paPreviewPane->setAutoFillBackground(true);
    paPreviewPane->setPalette(preview);
    ImageEnView1->setPalette(preview);
    ShellList->CurrentView()->viewport()->update();
    ImageEnView1->update();
}

void TMainForm::ExecutePreferences(TOptionsForm &dialog)
{
    // The old preferences are copied first so that ApplyPreferences can compare against them.
    const TPreferences before = m_app.prefs;
    dialog.defaultCacheFolder = DefaultThumbCacheFolder(m_app.settingsPaths);
    dialog.LoadFrom(m_app.prefs, int(QGuiApplication::screens().size()));
    // A chosen cache folder applies at once, whatever the dialog's end.
    const auto chosen = connect(&dialog, &TOptionsForm::cacheFolderChosen, this, [this](const QString &folder) {
        m_app.prefs.CacheFileLocation = folder;
        WriteSetting(m_app.settingsPaths, Setting::CacheFileLocation, folder);
        m_thumbs->Configure(m_app.prefs.CacheFileLocation, m_app.prefs.CacheSingleFile, m_app.prefs.ThumbsQuality);
    });
    // A runPreferencesDialog hook, when set, replaces the dimmed modal dialog. The cache-folder
    // connection is removed once the dialog returns, so later signals from it change nothing. Only
    // an accepted dialog stores and applies its values.
    const int result = runPreferencesDialog ? runPreferencesDialog(&dialog) : ShowModalDimmed(&dialog, this, true);
    disconnect(chosen);
    if (result != QDialog::Accepted)
        return;
    dialog.StoreTo(m_app.prefs);
    ApplyPreferences(before);
}

void TMainForm::ApplyPreferences(const TPreferences &before)
{
    const TPreferences &p = m_app.prefs;
    ImageEnView1->SetResampleFilter(p.ResampleFilter);
    {
        // The signal blocker silences ShellList while the thumbnail cache is configured and the
        // size is set. It is released at the end of the block.
        const QSignalBlocker block(ShellList);
        m_thumbs->Configure(p.CacheFileLocation, p.CacheSingleFile, p.ThumbsQuality);
        SetThumbnailSize(p.ThumbWidth, p.ThumbHeight, p.ThumbsHideCaptions);
    }
    // Cached thumbnails are dropped only when the single-file cache or quality setting has
    // changed.
    if (before.CacheSingleFile != p.CacheSingleFile || before.ThumbsQuality != p.ThumbsQuality)
        m_model->ClearThumbnails();
    ShellList->CurrentView()->viewport()->update();
    QString error;
    // A failed save shows a warning, but preferencesApplied is emitted either way.
    if (!SavePreferences(m_app.settingsPaths, p, &error))
        QMessageBox::warning(this, QCoreApplication::applicationName(), error);
    emit preferencesApplied(before);
}
