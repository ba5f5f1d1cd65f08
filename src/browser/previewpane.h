#pragma once
// The preview of the selected picture, decoded in the background at the size
// of the pane. A newer request makes an older one stale: its result is
// dropped, so the window never waits for a decode.
#include <QFutureWatcher>
#include <QImage>
#include <QWidget>
#include "platform/settingsstore.h"

class TPreviewView : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewView(QWidget *parent = nullptr);
    ~TPreviewView() override;

    void LoadPicture(const QString &path);
    void Blank();
    QString LoadedPath() const { return m_path; }
    bool IsLoading() const { return m_loading; }
    bool HasPicture() const { return !m_image.isNull(); }
    // Waits for a running decode (tests).
    void WaitForLoad();
    // How the picture is scaled to the pane (the preferences' quality).
    void SetResampleFilter(TResampleFilter filter);
    TResampleFilter ResampleFilter() const { return m_filter; }

signals:
    void clicked();
    void loaded(const QString &path, bool ok);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QImage m_image;
    QString m_path;
    quint64 m_generation = 0;
    bool m_loading = false;
    TResampleFilter m_filter = rfFastLinear;
};
