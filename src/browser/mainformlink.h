#pragma once
// The layout window's view of the main window.
#include "layout/browserlink.h"

class TMainForm;

class TMainFormLink : public TBrowserLink {
public:
    explicit TMainFormLink(TMainForm &form) : m_form(form) {}

    bool BrowserMaximized() const override;
    QRect BrowserGeometry() const override;
    QString BrowserFolder() const override;
    // Exact comparison: letter case tells two files apart here.
    bool IsPathInFileList(const QString &path) const override;
    // A copy of the paths listed now.
    std::function<bool(const QString &)> FileListQuery() const override;
    // Waits (with the window responsive) until the folder is listed, at most
    // `timeoutMs`; a folder that cannot be read leaves the browser where it
    // was.
    bool ShowProjectFolder(const QString &folder) override;
    void ProjectMarksChanged(const TAppState &app) override;
    void SetFileMark(const QString &sourcePath, bool marked) override;

    int timeoutMs = 15000;

private:
    TMainForm &m_form;
};
