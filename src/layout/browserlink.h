#pragma once
// What the layout window asks of the browser window: where it is, which
// folder it shows, whether its file list holds an item, and what to tell it
// after a project has replaced the pictures of the layout.
//
// The browser implements this interface; TPlainBrowserLink stands in for it
// when the layout window runs on its own (the "-p FOLDER" and project starts)
// and in tests.
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

struct TAppState;

class TBrowserLink {
public:
    virtual ~TBrowserLink() = default;

    // The browser window is maximised; the layout window then opens maximised
    // too.
    virtual bool BrowserMaximized() const = 0;
    // The browser window's normal frame geometry; an empty rectangle when
    // there is no browser window to follow.
    virtual QRect BrowserGeometry() const = 0;

    // The folder the browser shows (saved with a project).
    virtual QString BrowserFolder() const = 0;

    // Whether the browser's file list has an item of that path (compared
    // without regard to case); pictures inside archives are found only so.
    virtual bool IsPathInFileList(const QString &path) const = 0;
    // The same question, answered later and from any thread (a project's
    // pictures are looked for on a worker) as the file list stands now.
    virtual std::function<bool(const QString &)> FileListQuery() const = 0;

    // A project was opened: before the pictures are read, the browser moves to
    // the project's folder (`folder`), dropping its check marks when it shows
    // another folder. Returns whether the folder it now shows is a plain
    // file-system folder (not an archive).
    virtual bool ShowProjectFolder(const QString &folder) = 0;

    // After a project has been read: app.checkmarkfilelist and
    // app.MultiFolderMode are current; the browser marks its items and sets
    // its several-folders action to match.
    virtual void ProjectMarksChanged(const TAppState &app) = 0;

    // Sets or clears the check mark of a file in the browser (a picture
    // removed from the layout, or the undo of that).
    virtual void SetFileMark(const QString &sourcePath, bool marked)
    {
        Q_UNUSED(sourcePath);
        Q_UNUSED(marked);
    }
};

// Stand-in without a browser window: the file system answers for the file
// list, the folder is the one the layout was made from.
class TPlainBrowserLink : public TBrowserLink {
public:
    explicit TPlainBrowserLink(TAppState &app) : m_app(app) {}

    bool BrowserMaximized() const override { return false; }
    QRect BrowserGeometry() const override { return QRect(); }
    QString BrowserFolder() const override;
    bool IsPathInFileList(const QString &path) const override;
    std::function<bool(const QString &)> FileListQuery() const override;
    bool ShowProjectFolder(const QString &folder) override;
    void ProjectMarksChanged(const TAppState &) override {}
    void SetFileMark(const QString &sourcePath, bool marked) override;

private:
    TAppState &m_app;
};
