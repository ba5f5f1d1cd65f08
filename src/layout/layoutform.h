#pragma once
// The layout window: shows the layout settings in its controls, writes every
// change back into them, decides how much has to be recomputed, paints the
// current page and keeps the preset bar in step with the settings.
//
// The window owns no layout data: settings, pictures, page assignment, cell
// cache and presets live in TAppState. Every handler changes settings and
// asks the engine; the page renderer draws into an off-screen page bitmap.
#include "engine/appstate.h"
#include "engine/layoutstatus.h"
#include "layout/layoutform_cells.h"
#include "output/pageloop.h"
#include "storage/project.h"
#include <QContextMenuEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStatusBar;
class QMenuBar;
class QScrollArea;
class QTabWidget;
class QToolBar;
class QToolButton;
class QAction;
class QContextMenuEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QPainter;
class TBrowserLink;
class TPreviewBox;
class TPreviewDecoder;
struct TPreviewPass;
class TPrinterCaps;
class TLayoutPrinting;
class TMarginsForm;
class TDimensionForm;
class TdlgBackground;
class TdlgAddPreset;
class TPDFOptionsForm;
class TImageOptionsForm;
class TSettingsForm;
class TReportForm;
class QProgressDialog;

// The file dialogs of the window, replaceable by tests.
class TLayoutFileDialogs {
public:
    virtual ~TLayoutFileDialogs() = default;
    // Path chosen, or empty when the user cancels. `filter` in Qt's form.
    virtual QString OpenFile(QWidget *parent, const QString &title, const QString &dir,
                             const QString &filter) = 0;
    virtual QString SaveFile(QWidget *parent, const QString &title, const QString &startPath,
                             const QString &filter, QString *selectedFilter) = 0;
    // The same, leaving the question about existing files to the caller
    // (an image export may write other names than the one typed).
    virtual QString SaveFileNoConfirm(QWidget *parent, const QString &title,
                                      const QString &startPath, const QString &filter,
                                      QString *selectedFilter)
    {
        return SaveFile(parent, title, startPath, filter, selectedFilter);
    }
};

// An export running on a worker: its own copy of the layout and the flag
// the progress dialog's Abort sets.
struct TExportJobState {
    TAppState app;
    TExportJob job;
    std::atomic<bool> cancel{false};
};

// How often each refresh depth ran; tests compare these, never timings.
struct TRefreshCounters {
    int metrics = 0;   // UpdatePageMetrics
    int rebuilds = 0;  // RebuildLayout
    int paints = 0;    // PaintPreview (full page passes asked for)
    int shown = 0;     // passes whose page was put on screen
};

// One of the ten standard photo sizes.
struct TPhotoSize {
    double first, second;
    bool inch;
};
extern const TPhotoSize StandardPhotoSizes[10];
// Display text of a photo size entry, sides swapped for landscape.
QString PhotoSizeText(const TPhotoSize &s, bool landscape);

class TLayoutForm : public QDialog, public TCellEditHost {
    Q_OBJECT
public:
    // `printer` may be null (no printer); it is not owned. `preselectedMode`
    // is the page mode chosen in the mode wizard just before, or -1: the
    // window starts in it, and from the unnamed preset when it is not the
    // mode the remembered preset was chosen with.
    TLayoutForm(TAppState &app, TBrowserLink &browser, TPrinterCaps *printer = nullptr,
                QWidget *parent = nullptr, int preselectedMode = -1);
    ~TLayoutForm() override;

    // Opens a project. The file and its pictures are read on a worker while
    // the window stays usable and says that the list is being prepared;
    // then the project replaces the layout and the window is refreshed. A
    // file that cannot be read is reported then and changes nothing but
    // the preset state. Another project, a close of the window or a folder
    // start gives the read up.
    void OpenKVLFile(const QString &fn);
    void IncChangeLock();
    void DecChangeLock();
    int ChangeLock() const { return CHANGELOCK; }

    void DisplayCellSize() override;
    void DisplayPictureSize() override;
    // Cell editing on the preview.
    TCellEditor *CellEditor() const { return m_cells; }

    // Replaces the file dialogs (tests).
    void SetFileDialogs(std::unique_ptr<TLayoutFileDialogs> d);
    // Replaces the printer (tests, printer set-up); not owned, may be null.
    void SetPrinter(TPrinterCaps *printer);
    TPrinterCaps *Printer() const { return m_printer; }
    // "Print..." and "Printer Setup..." (tests replace its dialogs).
    TLayoutPrinting &Printing() const { return *m_printing; }
    // The layout can be printed or exported as it stands.
    bool LayoutOutputsEnabled() const;
    TPreviewDecoder &Decoder() const { return *m_decoder; }
    // Every picture of the page shown is drawn: nothing queued, decoding,
    // or come back and waiting to be drawn.
    bool PreviewComplete() const;
    TAppState &App() const { return m_app; }
    // Runs a modal message box; tests replace it to answer without a user.
    std::function<void(const QString &title, const QString &text, bool warning)> showMessage;
    // Asks a yes/no question; true for yes. Tests replace it.
    std::function<bool(const QString &title, const QString &text)> askQuestion;
    // The options of the picture format an image export writes; false when
    // cancelled. Tests replace it.
    std::function<bool(TImageFileFormat format, TImageEncodeOptions &options)> askFormatOptions;

    // Public state (read and written by cell editing and printing).
    int page = 0;
    QImage screenPageBitmap;        // the page as drawn, in device pixels
    QImage screenBackBitmap;        // background picture scaled to the preview
    bool painting = false;
    bool SpacingExceeded = false;
    bool SizeExceeded = false;
    QString currentdir;
    QString OpenOnStart;
    // The "-p FOLDER" start: set before the window is shown. The window
    // shows at once and says that the list is being prepared while the
    // folder and its subfolders are read on a worker; then the pictures
    // found are laid out.
    QString FolderOnStart;
    // Reads the pictures of a folder and its subfolders into `list` and
    // returns their paths; stops early once `cancel` is set (the window
    // closed or a project replaced the start). Runs on a worker thread;
    // tests replace it to hold the reading back.
    std::function<QStringList(const QString &folder, TPictureRecList &list,
                              const std::atomic<bool> &cancel)>
        readFolderPictures;
    // What readFolderPictures does unless replaced: lists the folder, then
    // reads each picture's facts, asking `stopped` between entries, folders
    // and pictures; once it answers true the list found is dropped.
    static QStringList ReadFolderPictures(const QString &folder, TPictureRecList &list,
                                          const std::function<bool()> &stopped);
    // Reads a project on a worker thread (ReadProject unless tests replace
    // it to hold the reading back).
    std::function<TProjectRead(const QString &fn, TProjectContent &content, QString *error,
                               const TProjectLoadOptions &options)>
        readProject;
    // The picture list of a folder start or of a project is still being
    // read.
    bool BuildingList() const { return m_listRequest > 0 && m_buildingList; }
    bool ModePreselected = false;
    // The page mode chosen in the mode wizard, when it was.
    int PreselectedMode = -1;
    bool RestoreWizardMode = false;
    TLayoutStatus lastStatus;
    // What the last PDF or image export reported.
    TExportResult lastExport;
    // Runs a settings dialog (`run` shows it and returns its result); tests
    // replace it to fill in and confirm the dialog without a user.
    std::function<int(QDialog *dialog, const std::function<int()> &run)> runDialog;
    TRefreshCounters counters;

    // Controls (object name = member name).
    QWidget *paLayoutControl = nullptr;
    QGroupBox *paMode = nullptr;
    QRadioButton *rbFullSize = nullptr, *rbDimension = nullptr, *rbColumnsRows = nullptr;
    QTabWidget *apcMode = nullptr;
    QWidget *atsGeneral = nullptr, *atsGrid = nullptr, *atsCell = nullptr;
    QComboBox *cbPageFormats = nullptr;
    QRadioButton *rbPagePortrait = nullptr, *rbPageLandscape = nullptr;
    QPushButton *bbMargins = nullptr;
    QCheckBox *cbGrowToFill = nullptr, *cbAlignBaseline = nullptr, *cbRotateBestFit = nullptr;
    QToolButton *imAutoLeft = nullptr, *imAutoRight = nullptr;
    QSpinBox *JvED_Columns = nullptr, *JvED_Rows = nullptr;
    QDoubleSpinBox *JvedSpacing = nullptr;
    QComboBox *cbSpacingUnit = nullptr;
    QCheckBox *CB_Borders = nullptr, *cbShadows = nullptr;
    QPushButton *bbLabeling = nullptr, *bbBackground = nullptr;
    QComboBox *cbCellSizes = nullptr;
    QPushButton *bbCustomSize = nullptr;
    QRadioButton *rbCellPortrait = nullptr, *rbCellLandscape = nullptr, *rbCellPapersave = nullptr;
    QCheckBox *cbCutLines = nullptr;
    QTabWidget *apcOutput = nullptr;
    QWidget *atsPrinter = nullptr, *atsPDF = nullptr, *atsImage = nullptr;
    QLabel *laPrinter = nullptr;
    QPushButton *bbPrinterSetup = nullptr, *bbPrint = nullptr;
    QLabel *laPDFPageSize = nullptr, *laPDFDPI = nullptr;
    QPushButton *bbPDFOptions = nullptr, *bbOutputPDF = nullptr;
    QLabel *laImagePixels = nullptr, *laImageDPI = nullptr;
    QPushButton *bbImageOptions = nullptr, *bbSaveImage = nullptr;
    QWidget *paCellSize = nullptr;
    QLabel *laSizeTitle = nullptr, *laSizeIn = nullptr, *laSizeCm = nullptr, *laDpi = nullptr;
    QWidget *paRight = nullptr;
    QToolBar *tbPreset = nullptr, *tbLayout = nullptr;
    QComboBox *dxBarCombo1 = nullptr;
    QAction *dxbAddPreset = nullptr, *dxbRemovePreset = nullptr;
    QAction *dxbOpen = nullptr, *dxbSave = nullptr, *dxBarButton1 = nullptr, *dxbClose = nullptr;
    QWidget *paPaint = nullptr;
    QWidget *glaGradient = nullptr;
    TPreviewBox *PaintBox = nullptr;
    QWidget *paCommand = nullptr;
    QWidget *paPageControl = nullptr;
    QPushButton *bbFirst = nullptr, *bbPrev = nullptr, *bbNext = nullptr, *bbLast = nullptr;
    QLabel *laPageNumber = nullptr;
    QStatusBar *StatusBar = nullptr;
    // Menus and the preview's zoom.
    QMenuBar *mbLayout = nullptr;
    QScrollArea *saPreview = nullptr;
    QAction *acZoomIn = nullptr, *acZoomOut = nullptr, *acZoomFit = nullptr;
    QAction *acFirstPage = nullptr, *acPrevPage = nullptr, *acNextPage = nullptr,
            *acLastPage = nullptr;
    QAction *acRotateLeft = nullptr, *acRotateRight = nullptr;
    QAction *acPictureZoomIn = nullptr, *acPictureZoomOut = nullptr;
    QAction *acClose = nullptr;
    // The preview's magnification: 1 fits the page into the panel.
    double PreviewZoom() const { return m_previewZoom; }
    void SetPreviewZoom(double zoom);

    // Texts of the preset combo for the unnamed and the changed preset.
    QString DEFAULTPRESETDISPLAY;
    QString MODIFIEDDISPLAY;
    QString lastpreset;

    // Which output tab is active.
    TActiveOutput ActiveOutput() const;

    // Refresh depths (public so that dialogs and cell editing can ask).
    void UpdatePageMetrics();
    void RebuildLayout();
    void PaintPreview();
    void SettingsToControls();
    void MarkPresetModified() override;
    void SaveAsPreset(const QString &name);
    void FillPageFormats();
    void FillPhotoSizes();
    bool BackgroundNeeded();
    // Refresh after the whole settings changed (preset chosen, project read).
    void RefreshAfterSettingsChange(bool presetChosen);

public slots:
    // Page mode and general tab.
    void rbFullSizeClick();
    void rbColumnsRowsClick();
    void rbDimensionClick();
    void rbPagePortraitClick();
    void rbPageLandscapeClick();
    void cbPageFormatsSelect(int index);
    void bbMarginsClick();
    void cbGrowToFillClick();
    void cbAlignBaselineClick();
    void cbRotateBestFitClick();
    void imAutoLeftClick();
    void imAutoRightClick();
    // Grid tab.
    void JvED_ColumnsChange();
    void CB_BordersClick();
    void cbShadowsClick();
    void bbLabelingClick();
    void bbBackgroundClick();
    // Photo tab.
    void cbCellSizesSelect(int index);
    void bbCustomSizeClick();
    void rbCellPortraitClick();
    void rbCellLandscapeClick();
    void rbCellPapersaveClick();
    void cbCutLinesClick();
    // Output.
    void apcOutputChange(int index);
    void bbPrinterSetupClick();
    void bbPrintClick();
    void bbPDFOptionsClick();
    void bbImageOptionsClick();
    void bbOutputPDFClick();
    void bbSaveImageClick();
    // Preset and layout bars.
    void dxBarCombo1Change(int index);
    void dxbAddPresetClick();
    void dxbRemovePresetClick();
    void BB_OpenClick();
    void BB_SaveClick();
    void dxBarButton1Click();
    void dxbCloseClick();
    // Navigation.
    void bbFirstClick();
    void bbPrevClick();
    void bbNextClick();
    void bbLastClick();
    // Panels.
    void paPaintResize();
    void paLayoutControlResize();
    // The paint box.
    void PaintBoxPaint(QPainter &p);

signals:
    // The current page was drawn completely (every picture arrived).
    void pageComplete();
    // The help button: the application shows this topic of the help.
    void helpRequested(const QString &topic);

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;
    bool eventFilter(QObject *o, QEvent *e) override;

    // Cell editing's view of the window.
    TAppState &CellApp() override { return m_app; }
    QWidget *CellWindow() override { return this; }
    QWidget *CellPaintBox() override;
    QWidget *CellFocusPanel() override;
    QImage &CellPageBitmap() override { return screenPageBitmap; }
    const QImage *CellUnderlay() override { return &m_pageUnderlay; }
    QRect CellMarginRect() override { return ScreenRectMarginsRemoved; }
    bool CellPainting() override { return painting; }
    QPoint CellToBitmap(const QPoint &boxPos) override;
    QRect CellFromBitmap(const QRect &bitmapRect) override;
    void CellUpdateBox(const QRect &bitmapRect) override;
    void CellRebuildAndRepaint() override;
    void CellRepaint() override { PaintPreview(); }
    bool CellHasBackground() override { return !screenBackBitmap.isNull(); }
    void OpenMarginsDialog() override { bbMarginsClick(); }
    void OpenBackgroundDialog() override { bbBackgroundClick(); }
    void CellSetFileMark(const QString &sourcePath, bool marked) override;
    TPictureSource *CellPictureSource() override;
    int CellRunDialog(QDialog *dialog, const std::function<int()> &run) override
    {
        return RunDialog(dialog, run);
    }

private:
    void BuildControls();
    void BuildMenus();
    // The mouse wheel over the preview: pages, or with Ctrl the zoom.
    void PreviewWheel(QWheelEvent *e);
    void ConnectControls();
    void FormCreate();
    void FormShow();
    void FormClose();
    void ApplyModeChange(TPageMode mode);
    void ApplyDimOrientation(int orientation);
    void TakeGridControls();
    void UpdateDirectionImages();
    void UpdatePageNavigation();
    void UpdateOutputReadouts();
    void ShowLayoutStatusNow();
    void SetPrinterLandscape(bool landscape);
    bool PrinterLandscapeDiffers() const;
    void StartFolderList(const QString &folder);
    void FolderListArrived(int request, const std::shared_ptr<TPictureRecList> &list,
                           const QStringList &found);
    // Gives up the list being read, if any (its answer will be dropped), and
    // starts a new one; returns its number.
    int BeginListRead(const QString &status);
    void CancelFolderList();
    void ProjectArrived(int request, const QString &fn, TProjectRead result,
                        const std::shared_ptr<TProjectContent> &content, const QString &error);
    void ChooseStartTab(bool preselected);
    void CellDecoded(const TPictureRec *rec, const QImage &bitmap, int reduction);
    void CheckPageComplete();
    void DrawNextArrival();
    // A page composed on the worker is back; installed when it is still the
    // one wanted.
    void PassArrived(quint64 generation, const std::shared_ptr<TPreviewPass> &pass);
    // Gives up the pass on its way, if any: its page will not be shown.
    void DropPass();
    void Message(const QString &title, const QString &text, bool warning);
    void RunExport(TOutputKind kind);
    QString ProgramFolder() const;
    int RunDialog(QDialog *dialog, const std::function<int()> &run);
    QString ChooseExportFile(TOutputKind kind);

    TAppState &m_app;
    TBrowserLink &m_browser;
    TPrinterCaps *m_printer = nullptr;
    std::unique_ptr<TLayoutPrinting> m_printing;
    std::unique_ptr<TLayoutFileDialogs> m_fileDialogs;
    TPreviewDecoder *m_decoder = nullptr;
    int CHANGELOCK = 0;
    bool MarginsExceeded = false;
    QRect ScreenRectMarginsRemoved;
    TColor screenBackColor = clWhite;
    QImage m_pageUnderlay;    // the page before the cells were drawn
    QSize m_backBitmapFor;    // preview size screenBackBitmap was made for
    QString m_openDialogFile; // the project opened last
    bool m_shownOnce = false;
    bool m_pageCompleteSent = false;
    bool m_buildingList = false;
    int m_listRequest = 0;  // numbers the folder reads; older answers are dropped
    std::shared_ptr<std::atomic<bool>> m_listCancel;
    QString m_listStatus;  // the status text while the list is read
    // A project opened as the window showed: its mode tab is chosen when it
    // has been read, as it would have been at once.
    bool m_projectAtStart = false;
    bool m_projectPreselected = false;
    QString m_lastImageFilter;
    // Page files of an earlier export, numbered beyond the pages the
    // export under way writes: removed once it has succeeded.
    QStringList m_exportLeftovers;
    TImageEncodeOptions m_exportOptions;
    QThreadPool m_backgroundPool;
    // Page passes run one at a time; one that is no longer wanted stops
    // between cells.
    QThreadPool m_composePool;
    std::atomic<quint64> m_passGeneration{0};
    bool m_composing = false;
    QSize m_composeSize;
    double m_previewZoom = 1.0;
    TCellEditor *m_cells = nullptr;
    struct TArrival {
        const TPictureRec *rec;
        QImage bitmap;
        int reduction;
    };
    std::deque<TArrival> m_arrivals;
    QTimer m_arrivalTimer;
    TMarginsForm *m_margins = nullptr;
    TDimensionForm *m_dimension = nullptr;
    TdlgBackground *m_background = nullptr;
    TdlgAddPreset *m_addPreset = nullptr;
    TPDFOptionsForm *m_pdfOptions = nullptr;
    TImageOptionsForm *m_imageOptions = nullptr;
    TSettingsForm *m_labeling = nullptr;
    TReportForm *m_report = nullptr;
    QProgressDialog *m_exportProgress = nullptr;
};
