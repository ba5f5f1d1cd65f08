/*
 * Finds and opens the local user guide, and maps windows to its topics. The help root is looked
 * for next to the executable unless SetHelpRoot overrides it. SetHelpFilePath stores the interface
 * language that HelpTopicUrl later uses, and CurrentHelpFilePath fills in a default when it was
 * never called. Every browser launch goes through OpenUrl, so a handler set with SetUrlOpener
 * replaces the desktop's. An application-wide event filter turns F1 into OpenHelpTopic for the
 * window's topic.
 */
#include "services/help.h"
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QUrl>

namespace {
QString g_helpFilePath;
QString g_helpLanguage;
QString g_helpRoot;
TUrlOpener g_opener;

void CouldNotOpen(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, QCoreApplication::applicationName(), text, QMessageBox::Ok);
}
}  // namespace

QString HelpFilePath(const QString &helpRoot, const QString &language)
{
    const QDir root(helpRoot);
    const QString path = root.filePath(QStringLiteral("index.html"));
    // Only German has its own index: "de_DE" gives de/index.html when that file exists, and
    // anything else gives the root index.
    if (language.left(2).toLower() == QLatin1String("de")) {
        const QString german = root.filePath(QStringLiteral("de/index.html"));
        if (QFileInfo::exists(german))
            return german;
    }
    return path;
}

QString DefaultHelpRoot()
{
    const QDir app(QCoreApplication::applicationDirPath());
    const QStringList candidates{
        app.filePath(QStringLiteral("../share/sheetcrafter/help")),
        app.filePath(QStringLiteral("docs/help")),
        app.filePath(QStringLiteral("../docs/help")),
    };
    for (const QString &c : candidates)
        if (QFileInfo::exists(QDir(c).filePath(QStringLiteral("index.html"))))
            return QDir::cleanPath(c);
    // When no candidate holds an index, the first one is returned anyway, so opening help reports
    // the missing file instead of failing silently.
    return QDir::cleanPath(candidates.first());
}

void SetHelpFilePath(const QString &language)
{
    g_helpLanguage = language;
    g_helpFilePath = HelpFilePath(DefaultHelpRoot(), language);
}

QString CurrentHelpFilePath()
{
    // Without an earlier SetHelpFilePath, the empty language selects the root index.
    if (g_helpFilePath.isEmpty())
        SetHelpFilePath(QString());
    return g_helpFilePath;
}

void SetUrlOpener(TUrlOpener opener)
{
    g_opener = std::move(opener);
}

bool OpenUrl(const QUrl &url)
{
    // An opener that was set replaces the desktop handler entirely; its result is reported as is.
    return g_opener ? g_opener(url) : QDesktopServices::openUrl(url);
}

bool OpenHelp(QWidget *parent)
{
    const QString path = CurrentHelpFilePath();
    if (!QFileInfo::exists(path)) {
        CouldNotOpen(parent, QCoreApplication::translate("Help", "The user guide %1 is missing.").arg(path));
        return false;
    }
    if (!OpenUrl(QUrl::fromLocalFile(path))) {
        CouldNotOpen(parent, QCoreApplication::translate("Help", "Could not open Browser"));
        return false;
    }
    return true;
}

void OpenHomepage(QWidget *parent)
{
    // Each interface language may lead to a page of its own.
    const QUrl url(QCoreApplication::translate("Help", "https://www.orvelan.com/sheetcrafter/"));
    if (!OpenUrl(url))
        CouldNotOpen(parent, QCoreApplication::translate("Help", "Could not open Browser"));
}

void OpenFollowUsPage(QWidget *parent)
{
    if (!OpenUrl(QUrl(QStringLiteral("https://www.orvelan.com/follow-us/"))))
        CouldNotOpen(parent, QStringLiteral("Could not open Browser"));
}

QUrl HelpTopicUrl(const QString &helpRoot, const QString &language, const QString &topic)
{
    const QDir root(helpRoot);
    const qsizetype hash = topic.indexOf(QLatin1Char('#'));
    // "layout#margins" gives page "layout.html" and anchor "margins".
    const QString page = (hash < 0 ? topic : topic.left(hash)) + QStringLiteral(".html");
    const QString anchor = hash < 0 ? QString() : topic.mid(hash + 1);
    const QString lang = language.left(2).toLower();
    QStringList candidates;
    // English and codes shorter than two letters (for example "C", which gives "c") skip the
    // language subfolder. "fr_FR" tries "fr/layout.html" before "layout.html".
    if (lang.size() == 2 && lang != QLatin1String("en"))
        candidates << root.filePath(lang + QLatin1Char('/') + page);
    candidates << root.filePath(page);
    for (const QString &c : candidates) {
        if (QFileInfo::exists(c)) {
            QUrl url = QUrl::fromLocalFile(c);
            if (!anchor.isEmpty())
                url.setFragment(anchor);
            return url;
        }
    }
    // When neither page exists, the result is the guide's index, and the anchor is dropped.
    return QUrl::fromLocalFile(HelpFilePath(helpRoot, language));
}

void SetHelpRoot(const QString &root)
{
    g_helpRoot = root;
}

bool OpenHelpTopic(QWidget *parent, const QString &topic)
{
    // The language is the one stored by SetHelpFilePath and is empty until that is called.
    const QUrl url = HelpTopicUrl(g_helpRoot.isEmpty() ? DefaultHelpRoot() : g_helpRoot, g_helpLanguage, topic);
    // toLocalFile leaves out the fragment, so only the page file is checked.
    if (!QFileInfo::exists(url.toLocalFile())) {
        CouldNotOpen(parent, QCoreApplication::translate("Help", "The user guide %1 is missing.").arg(url.toLocalFile()));
        return false;
    }
    if (!OpenUrl(url)) {
        CouldNotOpen(parent, QCoreApplication::translate("Help", "Could not open Browser"));
        return false;
    }
    return true;
}

namespace {

struct TTopicOf {
    const char *window;
    const char *topic;
};
// Keys are widget object names. HelpTopicFor walks from a window up through its parents, so a
// dialog without an entry takes the topic of the nearest listed ancestor.
const TTopicOf kTopics[] = {
    {"MainForm", "index"},
    {"FolderForm", "index#folders"},
    {"FormColumnSettings", "index#columns"},
    {"OptionsForm", "preferences"},
    {"LayoutForm", "layout"},
    {"TdlgModeWizard", "layout#modes"},
    {"TMarginsForm", "layout#margins"},
    {"TDimensionForm", "layout#photosize"},
    {"TSettingsForm", "layout#labeling"},
    {"TPictureLabelingForm", "layout#labeling"},
    {"TdlgBackground", "layout#background"},
    {"TPDFOptionsForm", "layout#output"},
    {"TdlgCustomPdfSize", "layout#output"},
    {"TImageOptionsForm", "layout#output"},
    {"TMultiplyForm", "layout#cells"},
    {"TdlgAddPreset", "layout#presets"},
    {"ProgressForm", "layout#output"},
    {"TReportForm", "layout#output"},
};

class THelpKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_F1 ||
            !watched->isWidgetType())
            return false;
        // One key press reaches the filter once per receiver on its way up;
        // only the first counts.
        QWidget *w = static_cast<QWidget *>(watched);
        if (w != QApplication::focusWidget() && w->window() != w)
            return false;
        OpenHelpTopic(w->window(), HelpTopicFor(w->window()));
        // Returning true keeps the key press from reaching the widget or its parents.
        return true;
    }
};

}  // namespace

QString HelpTopicFor(const QWidget *window)
{
    for (const QWidget *w = window; w; w = w->parentWidget())
        for (const TTopicOf &t : kTopics)
            if (w->objectName() == QLatin1String(t.window))
                return QLatin1String(t.topic);
    // Windows with no listed name in their chain open the guide's index.
    return QStringLiteral("index");
}

void InstallHelpKey()
{
    static THelpKeyFilter *filter = nullptr;
    // Before a QApplication exists this does nothing, and a later call installs the filter.
    // Parenting the filter to qApp deletes it along with the application.
    if (!filter && qApp) {
        filter = new THelpKeyFilter(qApp);
        qApp->installEventFilter(filter);
    }
}
