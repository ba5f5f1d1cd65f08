#pragma once
// The full-screen viewer: the pictures of the browser's file list one at a
// time, borderless over a whole monitor on black. It has no list of its own;
// it walks the browser's list by index. The next picture in the direction of
// browsing is decoded ahead, and JPEG pictures are decoded at the reduction
// that covers the monitor until the user zooms in beyond 100 %.
#include "viewer/pictureloader.h"
#include <QColor>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

struct TAppState;
class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QSpinBox;
class QTimer;
class QToolButton;
class TMainForm;
class TPictureView;
class TOverlayPanel;

enum TLoadAction { laNone, laSlide };

// The multiple of the 5-pixel grid, scaled to `ppi`, nearest to `a` (halves
// to the even multiple).
int SnapToGridAt(int a, int ppi);
// A panel position taken at `refPPI` pixels per inch, at `ppi`.
int ScalePanelPos(int v, int ppi, int refPPI);
// A file size as the file data panel shows it: whole kilobytes, rounded,
// with the locale's thousands separators.
QString FileSizeText(qint64 bytes);
// The counter text for picture number `position` (from 1; 0 for none) of
// `total`, short enough for its label.
QString CounterText(int position, int total);

class TFullScreenForm : public QWidget {
    Q_OBJECT
public:
    TFullScreenForm(TAppState &app, TMainForm &browser);
    ~TFullScreenForm() override;

    // Opens the viewer on item `Index` of the browser's list. It shows
    // itself when the picture has been decoded (never waiting for it).
    void OpenViewer(int Index, TLoadAction Action);
    // Shows the picture at `cf`, or the next picture from there; false when
    // there is none (the viewer then closes).
    bool LoadPicture(bool externcall);
    int GetNextIndex(int start, int direction) const;
    bool StillInList();
    // The number of pictures the counter shows as its total.
    int CountViewerPictures() const;

    // Commands (the context menu, keys, buttons).
    void Forward1Click();
    void Back1Click();
    void ZoomIn1Click();
    void ZoomOut1Click();
    void FittoScreen1Click();
    void OriginalSize1Click();
    void FillScreen1Click();
    void RotateView90Left1Click();
    void RotateView90Right1Click();
    void Markforprinting1Click();
    void sbPrintClick();
    void sbTickClick();
    void Delete1Click();
    void ExitFullscreenMode1Click();
    void StartSlideshow();
    void EndSlideshow();
    void StartStop1Click();
    void WakeControls();
    void PlaceOverlays();
    void ShowFileInfo(const QString &FileName, const QString &DisplayName);
    void RestoreDefaultPosition1Click();
    // The counter text for item `Index` of `Total` pictures.
    QString PictureCounterText(int Index, int Total) const;
    // The multiple of the window's 5-pixel grid (scaled to its density)
    // nearest to `a`.
    int SnapToGrid(int a) const;
    // The window's pixels per inch (96 x the device pixel ratio).
    int WindowPPI() const;

    // After the preferences were changed: a viewer on a second screen that
    // is no longer wanted there closes and leaves that mode; the scaling
    // filter follows the quality setting.
    void PreferencesChanged();

    // The browser changed the mark of `row` (the print mark follows when the
    // viewer shows that item).
    void BrowserMarkChanged(int row);

    // State, named as in the rest of the program.
    int cf = 0;
    int step = 1;
    TLoadAction LoadAction = laNone;
    int totalViewerPictures = 0;
    bool selectinmain = false;
    bool SecondScreenMode = false;
    bool isLoadingImage = false;
    bool isWaitingForBuffer = false;
    bool sleepCursor = false;
    int viewRotation = 0;
    int downX = -1;
    QString sourcefilepath;
    QString sourcefilename;
    bool sourceisfilesys = true;
    int filenamePosLeft = 10, filenamePosTop = 5, filedataPosLeft = 10, filedataPosTop = 30;
    int navPosFromBottom = 0, navPosFromRight = 0, refMonPPI = 96;

    // Parts of the window.
    TPictureView *ImageEnView1 = nullptr;
    TOverlayPanel *paFilename = nullptr, *paFiledata = nullptr, *paControl = nullptr, *paPrint = nullptr;
    QLabel *laFilename = nullptr, *laFiledate = nullptr, *laFiletime = nullptr, *laSize = nullptr,
           *laNumber = nullptr;
    QToolButton *sbBack = nullptr, *sbForward = nullptr, *sbStart = nullptr, *sbStop = nullptr,
                *sbPrint = nullptr, *sbTick = nullptr;
    QSpinBox *seDuration = nullptr;
    QTimer *Timer1 = nullptr;  // slideshow
    QTimer *Timer2 = nullptr;  // idle hiding
    QMenu *PopupMenu1 = nullptr, *FilenameMenu = nullptr, *FiledataMenu = nullptr;
    QAction *Forward1 = nullptr, *Back1 = nullptr, *Slideshow1 = nullptr, *ZoomIn1 = nullptr, *ZoomOut1 = nullptr,
            *FittoScreen1 = nullptr, *OriginalSize1 = nullptr, *FillScreen1 = nullptr,
            *RotateView90Left1 = nullptr, *RotateView90Right1 = nullptr, *ShowFilename1 = nullptr,
            *ShowFileData1 = nullptr, *ShowPrintMark1 = nullptr, *ShowNavButtons1 = nullptr,
            *RestoreDefaultPosition1 = nullptr, *Markforprinting1 = nullptr, *Delete1 = nullptr,
            *ExitFullscreenMode1 = nullptr;
    QAction *miFilenameColor = nullptr, *miFilenameTransparent = nullptr, *miFilenameHide = nullptr,
            *miFiledataColor = nullptr, *miFiledataTransparent = nullptr, *miFiledataHide = nullptr;

    // The monitors (device-independent rectangles, system order); tests
    // replace it with a list of their own.
    std::function<QList<QRect>()> monitors;
    // The question before deleting: `forGood` asks for deleting without the
    // trash. True when the user agrees. Tests replace it.
    std::function<bool(const QString &name, bool forGood)> confirmDelete;
    // Picks a colour for a panel (the colour dialog); invalid: cancelled.
    std::function<QColor(const QColor &initial)> pickColor;

    // The monitor rectangle the viewer covers when it shows.
    QRect TargetMonitorRect() const;
    // The number of the monitor that holds most of the browser.
    int BrowserMonitor() const;
    // The picture in the buffer (tests and benchmarks).
    QString BufferedFile() const;
    bool BufferReady() const { return m_bufferReady; }
    // The full resolution is being decoded for the picture shown.
    bool LoadingFullResolution() const { return m_fullLoader->IsLoading() && !m_refining; }
    // A better decode of the picture shown is on its way.
    bool Refining() const { return m_fullLoader->IsLoading(); }

signals:
    // A picture is on screen (after it was decoded or taken from the buffer).
    void pictureShown(const QString &file);
    // The window closed.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    void createMenu();
    void createOverlays();
    void readViewerSettings();
    void writeViewerSettings();
    void translateMenus();
    void FormShow();
    void showNow();
    bool handleKey(QKeyEvent *e);
    bool handleMouse(QEvent *e);
    void setPrintMark(bool marked);
    void UpdateViewCursor();
    void BufferNextPicture();
    void TakeBufferedPicture();
    void ReloadFullResolution();
    void autoFitOff();
    QSize loadTarget() const;
    QString localFileOf(int row) const;
    bool isPictureItem(int row) const;
    void onMainLoaded(const TViewerPicture &pic);
    void onBufferLoaded(const TViewerPicture &pic);
    void onFullLoaded(const TViewerPicture &pic);
    void afterClose();
    void followBrowser();
    void browserSelectionMoved();
    void setPanelTransparent(TOverlayPanel *panel, bool on);
    void panelColor(TOverlayPanel *panel);

    TAppState &m_app;
    TMainForm &m_browser;
    TPictureLoader *m_mainLoader = nullptr;
    TPictureLoader *m_bufferLoader = nullptr;
    TPictureLoader *m_fullLoader = nullptr;
    QString m_bufferFile;  // what the buffer holds or is loading
    TViewerPicture m_buffer;
    bool m_bufferReady = false;
    bool m_showPending = false;
    // The screen-covering decode that follows a quick first one.
    QSize m_refineTarget;
    bool m_refining = false;
    int m_openIndex = 0;
    int m_lastX = -1, m_lastY = -1;
    bool m_shift = false;
    // A drag of an overlay panel.
    QPointer<QWidget> m_dragPanel;
    // The modifiers of the key or wheel event being handled (a command may
    // come from a synthesized event, which the application's own key state
    // does not see).
    Qt::KeyboardModifiers modifiers() const;
    int m_eventDepth = 0;
    Qt::KeyboardModifiers m_eventMods;
    QPoint m_move;
};
