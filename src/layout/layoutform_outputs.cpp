// The layout window: its dialogs, the outputs (printer, PDF, image files)
// and projects.
#include "layout/layoutform.h"
#include "layout/printing.h"
#include "engine/cellrender.h"
#include "engine/extensions.h"
#include "engine/pagerender.h"
#include "services/help.h"
#include "layout/browserlink.h"
#include "layout/dimension.h"
#include "layout/dpaddpreset.h"
#include "layout/dpbackground.h"
#include "layout/imageformatoptions.h"
#include "layout/imageoptions.h"
#include "layout/margins.h"
#include "layout/pdfoptions.h"
#include "layout/report.h"
#include "layout/settings.h"
#include "controls/modaldimmed.h"
#include "output/imagewriter.h"
#include "output/pageloop.h"
#include "layout/commandpanel.h"
#include "layout/previewbox.h"
#include "storage/datafile.h"
#include "storage/presets.h"
#include "storage/project.h"
#include "storage/settingscatalog.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QtConcurrent/QtConcurrentRun>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShowEvent>
#include <QWheelEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QThreadPool>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include "layout/layoutform_detail.h"

using namespace layoutform_detail;

namespace {

// The pictures an output left empty, one a line, each with the reason when
// there is more to say than that it could not be read.
QString UnreadableLines(const TExportResult &result)
{
    // Each path in result.unreadable gives one line; a path with no entry in unreadableWhy gets an
    // empty reason from value(), so its line is the native path alone, otherwise "path: reason".
    QStringList lines;
    for (const QString &path : result.unreadable) {
        const QString why = result.unreadableWhy.value(path);
        lines << (why.isEmpty() ? QDir::toNativeSeparators(path)
                                : QDir::toNativeSeparators(path) + QStringLiteral(": ") + why);
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// ---------------------------------------------------------------------------
// Dialogs and outputs

void TLayoutForm::Message(const QString &title, const QString &text, bool warning)
{
    // Messages go out through the showMessage callback; when none is set, the text is dropped and
    // nothing is shown.
    if (showMessage)
        showMessage(title, text, warning);
}

void TLayoutForm::bbMarginsClick()
{
    // The dialog is made on first use and kept as a child of the window, so each later click
    // reuses it.
    if (!m_margins)
        m_margins = new TMarginsForm(this);
    TLayoutSettings &ls = m_app.settings;
    // The values from before the dialog are kept so that an accepted dialog that changed nothing,
    // such as margins 10/10/10/10 in the same unit, neither rebuilds the layout nor marks the
    // preset modified.
    const double before[4] = {ls.MarginL, ls.MarginT, ls.MarginR, ls.MarginB};
    const int unitBefore = ls.MarginUnit;
    if (RunDialog(m_margins, [&] { return m_margins->Execute(ls, this); }) != QDialog::Accepted)
        return;
    if (before[0] == ls.MarginL && before[1] == ls.MarginT && before[2] == ls.MarginR &&
        before[3] == ls.MarginB && unitBefore == ls.MarginUnit)
        return;
    // Only a layout in the dimension mode depends on the margins for its cells; otherwise the
    // repaint alone takes the new margins, since PaintPreview works out the margin rectangle on
    // every pass.
    if (ls.PageMode == pmDimension)
        RebuildLayout();
    MarkPresetModified();
    PaintPreview();
}

void TLayoutForm::bbCustomSizeClick()
{
    if (!m_dimension)
        m_dimension = new TDimensionForm(this);
    if (RunDialog(m_dimension, [&] {
            return m_dimension->Execute(m_app.settings, m_app.metrics, this);
        }) != QDialog::Accepted)
        return;
    // The dialog can turn the page; only then are the window's controls set again from the
    // settings.
    if (m_dimension->OrientationChanged)
        SettingsToControls();
    FillPhotoSizes();
    MarkPresetModified();
    RebuildLayout();
    PaintPreview();
}

void TLayoutForm::bbBackgroundClick()
{
    if (!m_background)
        m_background = new TdlgBackground(this);
    if (RunDialog(m_background, [&] { return m_background->Execute(m_app.settings, this); }) !=
        QDialog::Accepted)
        return;
    MarkPresetModified();
    // UpdatePageMetrics renders a new background only when the preview size differs from
    // m_backBitmapFor, so clearing it forces a new render at the same size.
    m_backBitmapFor = QSize();  // the picture may have changed under the same size
    UpdatePageMetrics();
}

void TLayoutForm::bbLabelingClick()
{
    m_cells->bbLabelingClick();
}

void TLayoutForm::dxbAddPresetClick()
{
    if (!m_addPreset)
        m_addPreset = new TdlgAddPreset(this);
    QStringList names = m_app.presetNames;
    // The entry for no preset is kept out of the names handed to the dialog.
    names.removeAll(kNone);
    if (RunDialog(m_addPreset, [&] { return m_addPreset->Execute(names, lastpreset, this); }) !=
        QDialog::Accepted)
        return;
    SaveAsPreset(m_addPreset->newpreset);
}

void TLayoutForm::bbPDFOptionsClick()
{
    if (!m_pdfOptions) {
        m_pdfOptions = new TPDFOptionsForm(this);
        m_pdfOptions->SetSettingsPaths(m_app.settingsPaths);
    }
    const int r = RunDialog(m_pdfOptions, [&] {
        return m_pdfOptions->Execute(m_app.output, m_app.settings, this);
    });
    // A dialog that was not accepted still counts when it reports custom settings applied; there
    // is nothing to carry over only when neither holds.
    if (r != QDialog::Accepted && !m_pdfOptions->CustomApplied)
        return;
    // The radio buttons are brought in line with the settings between IncChangeLock and
    // DecChangeLock; the printer orientation follows after the lock is released.
    IncChangeLock();
    rbPagePortrait->setChecked(!m_app.settings.Landscape);
    rbPageLandscape->setChecked(m_app.settings.Landscape);
    DecChangeLock();
    SetPrinterLandscape(m_app.settings.Landscape);
    UpdateOutputReadouts();
    // The list of page formats is refilled only when the PDF output is the active one.
    if (ActiveOutput() == aoPdf)
        FillPageFormats();
    UpdatePageMetrics();
}

void TLayoutForm::bbImageOptionsClick()
{
    if (!m_imageOptions) {
        m_imageOptions = new TImageOptionsForm(this);
        m_imageOptions->SetSettingsPaths(m_app.settingsPaths);
    }
    if (RunDialog(m_imageOptions, [&] { return m_imageOptions->Execute(m_app.output, this); }) !=
        QDialog::Accepted)
        return;
    UpdateOutputReadouts();
    IncChangeLock();
    // The page is landscape unless the image is narrower than it is tall: 1200 x 800 and a square
    // 800 x 800 both give landscape, while 800 x 1200 gives portrait.
    m_app.settings.Landscape = !(m_app.output.OutImageWidth < m_app.output.OutImageHeight);
    rbPagePortrait->setChecked(!m_app.settings.Landscape);
    rbPageLandscape->setChecked(m_app.settings.Landscape);
    DecChangeLock();
    SetPrinterLandscape(m_app.settings.Landscape);
    UpdatePageMetrics();
}

// When the runDialog hook is set, it runs the dialog and its result is returned; otherwise run is
// called directly. Either way the value is the dialog's result code, which callers compare with
// QDialog::Accepted.
int TLayoutForm::RunDialog(QDialog *dialog, const std::function<int()> &run)
{
    if (runDialog)
        return runDialog(dialog, run);
    return run();
}

// Printing is added with the print job.
void TLayoutForm::bbPrinterSetupClick()
{
    m_printing->bbPrinterSetupClick();
}

void TLayoutForm::bbPrintClick()
{
    m_printing->bbPrintClick();
}
void TLayoutForm::bbOutputPDFClick() { RunExport(okPdf); }
void TLayoutForm::bbSaveImageClick() { RunExport(okImage); }

QString TLayoutForm::ChooseExportFile(TOutputKind kind)
{
    // The PDF name proposed is album.pdf in the current folder; a name typed without a suffix gets
    // .pdf, so "book" becomes book.pdf while "book.v2" is kept as it is.
    if (kind == okPdf) {
        QString fn = m_fileDialogs->SaveFile(this, tr("Create PDF file"),
                                             QDir(m_app.currentdir).filePath(QStringLiteral("album.pdf")),
                                             tr("Adobe PDF Files (*.pdf)"), nullptr);
        if (!fn.isEmpty() && QFileInfo(fn).suffix().isEmpty())
            fn += QStringLiteral(".pdf");
        return fn;
    }
    QStringList filters;
    // There is one filter per output format, in the order of ImageOutputFormats(), each with its
    // translated description and one pattern per extension; that shared order lets the chosen
    // filter's index pick the format below.
    for (const TImageFormatInfo &f : ImageOutputFormats()) {
        QStringList pats;
        for (const QString &e : f.extensions)
            pats << QLatin1Char('*') + e;
        filters << QStringLiteral("%1 (%2)").arg(QCoreApplication::translate("ImageWriter", f.description.toLatin1().constData()),
                                                  pats.join(QLatin1Char(' ')));
    }
    // The filter chosen last time is offered again; the first one is offered on the first export.
    QString selected = m_lastImageFilter.isEmpty() ? filters.value(0) : m_lastImageFilter;
    // The dialog cannot know which names the pages get: the question about
    // existing files is asked below, once, for all of them.
    QString fn = m_fileDialogs->SaveFileNoConfirm(
        this, tr("Save Image"), QDir(m_app.currentdir).filePath(QStringLiteral("album.jpg")),
        filters.join(QStringLiteral(";;")), &selected);
    if (fn.isEmpty())
        return fn;
    m_lastImageFilter = selected;
    // A name whose extension no format knows gets the first extension of the format at the
    // selected filter's index, or .jpg when the filter is not found in the list.
    if (!ImageFormatForPath(fn)) {
        // No known extension: the one of the chosen format.
        const int i = filters.indexOf(selected);
        const auto &formats = ImageOutputFormats();
        fn += (i >= 0 && size_t(i) < formats.size() ? formats[size_t(i)].extensions.value(0)
                                                     : QStringLiteral(".jpg"));
    }
    const std::optional<TImageFileFormat> format = ImageFormatForPath(fn);
    // The encode options are read fresh from the settings each time. Only a format that has
    // options asks for them; a refused or missing answer returns an empty name and so stops the
    // export, and accepted options are written back.
    m_exportOptions = ReadImageEncodeOptions(m_app.settingsPaths);
    if (format && TImageFormatOptionsForm::HasOptions(*format)) {
        if (!askFormatOptions || !askFormatOptions(*format, m_exportOptions))
            return QString();
        WriteImageEncodeOptions(m_app.settingsPaths, m_exportOptions);
    }

    // The names the pages will get, and what of an earlier export they
    // replace: the same names, and pages it had beyond this one's last.
    TAppState sized;
    // The file names come from a copy of the layout prepared for image output, so their count
    // matches the pages the export will write while m_app is left untouched.
    CopyLayoutForJob(m_app, sized);
    PrepareOutputLayout(sized, aoImage);
    TExportJob probe;
    probe.kind = okImage;
    probe.outputPath = fn;
    const QStringList names = ExportFileNames(sized, probe);
    int replaced = 0;
    for (const QString &n : names)
        replaced += QFileInfo::exists(n) ? 1 : 0;
    m_exportLeftovers.clear();
    // Leftovers are looked for only when the export has more than one page. A file named
    // base-NN.suffix, with two or more digits, that is not among the new names counts as one: with
    // album.jpg chosen, an old album-04.jpg not in the names is counted and remembered. Both the
    // built path and its cleaned form are compared with the names.
    if (names.size() > 1) {
        const QFileInfo fi(fn);
        const QRegularExpression pattern(
            QStringLiteral("^%1-(\\d{2,})\\.%2$")
                .arg(QRegularExpression::escape(fi.completeBaseName()),
                     QRegularExpression::escape(fi.suffix())));
        const QDir dir = fi.absoluteDir();
        for (const QString &entry : dir.entryList(QDir::Files)) {
            const QString path = dir.filePath(entry);
            if (pattern.match(entry).hasMatch() &&
                !names.contains(path) && !names.contains(QDir::cleanPath(path)))
                m_exportLeftovers << path;
        }
        // The count asked about covers both the names that already exist and the leftovers.
        replaced += int(m_exportLeftovers.size());
    }
    if (replaced > 0) {
        // A single name asks about that file by name; several names ask with a count, which the %n
        // form puts into the right plural.
        const QString question =
            names.size() == 1
                ? tr("%1 already exists.\nDo you want to replace it?")
                      .arg(QDir::toNativeSeparators(QFileInfo(fn).fileName()))
                : tr("%n page file(s) of an earlier export would be replaced.\n"
                     "Do you want to replace them?",
                     nullptr, replaced);
        // Without an askQuestion hook the answer counts as no. The leftovers are forgotten so that
        // no later export removes them.
        if (!askQuestion || !askQuestion(tr("Save Image"), question)) {
            m_exportLeftovers.clear();
            return QString();
        }
    }
    return fn;
}

void TLayoutForm::RunExport(TOutputKind kind)
{
    // An empty name means the choice was given up at one of its steps: the file dialog, the format
    // options or the question about replacing.
    const QString fn = ChooseExportFile(kind);
    if (fn.isEmpty())
        return;
    // This runs before the layout is copied, so whatever it takes from the controls is part of the
    // job's copy.
    TakeGridControls();
    // The job state is shared by this function, the worker and the cancel handler; job.cancel
    // points at its own flag, which the Abort button sets.
    auto job = std::make_shared<TExportJobState>();
    CopyLayoutForJob(m_app, job->app);
    job->job.kind = kind;
    job->job.outputPath = fn;
    job->job.cancel = &job->cancel;
    job->job.imageOptions = m_exportOptions;
    const TActiveOutput which = kind == okPdf ? aoPdf : aoImage;

    // The range starts at 0..100 and is replaced by the real total on the first progress report.
    // With auto close and auto reset off, reaching the maximum neither hides nor resets the dialog
    // before the result is handled, and a minimum duration of 0 shows it at once.
    QProgressDialog progress(kind == okPdf ? tr("Creating PDF file...") : tr("Saving images..."),
                             tr("Abort"), 0, 100, this);
    progress.setObjectName(QStringLiteral("ExportProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    // m_exportProgress points at this stack object only until the worker is done, and it is
    // cleared before the function returns.
    m_exportProgress = &progress;
    connect(&progress, &QProgressDialog::canceled, this, [job]() { job->cancel = true; });

    // Progress is reported on the worker and posted to the window's thread; an update still queued
    // after the dialog is gone finds the guard null and does nothing. A report of 7 done out of 5
    // shows 5 of 5, and a total of 0 changes nothing.
    QPointer<QProgressDialog> guard(&progress);
    job->job.progress = [this, guard](int done, int total) {
        QMetaObject::invokeMethod(
            this,
            [guard, done, total]() {
                if (guard && total > 0) {
                    guard->setMaximum(total);
                    guard->setValue(std::min(done, total));
                }
            },
            Qt::QueuedConnection);
    };
    QEventLoop loop;
    TExportResult result;
    bool prepared = true;
    QString prepareError;
    // The worker writes result, prepared and prepareError by reference; they outlive it because
    // the function waits for the future before it reads them or returns.
    auto future = QtConcurrent::run([job, which, &result, &prepared, &prepareError]() {
        // The job's copy is prepared for the chosen output; when that leaves outputs disabled, the
        // export stops before writing, with the status text as its message.
        const TLayoutStatus st = PrepareOutputLayout(job->app, which);
        if (!st.OutputsEnabled) {
            prepared = false;
            prepareError = st.StatusText.trimmed();
            return;
        }
        result = ExportLayout(job->app, job->job);
    });
    QFutureWatcher<void> watcher;
    connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    // The local loop runs only while the worker does, keeping the progress dialog live, and it
    // ends on the watcher's finished signal; waitForFinished then makes sure the worker is through
    // in either case.
    if (!future.isFinished())
        loop.exec();
    future.waitForFinished();
    m_exportProgress = nullptr;
    progress.hide();
    // lastExport keeps the result even of a cancelled or failed export.
    lastExport = result;

    if (!prepared) {
        Message(windowTitle(), prepareError, true);
        return;
    }
    // The leftovers are taken out of the member here, so after a cancel or an error they stay on
    // disk and are forgotten; only a successful image export removes them.
    const QStringList leftovers = std::exchange(m_exportLeftovers, QStringList());
    if (result.cancelled)
        return;
    if (!result.ok) {
        Message(windowTitle(), result.error, true);
        return;
    }
    // Pages of the earlier export beyond this one's go, so that the folder
    // holds one export, not a mix (the user agreed to replace them).
    if (kind == okImage) {
        for (const QString &f : leftovers)
            QFile::remove(f);
    }
    // A single file is named by its full path; several files give their count and the folder of
    // the chosen name.
    QString text = result.files.size() == 1
                       ? tr("%1 written.").arg(QDir::toNativeSeparators(result.files.first()))
                       : tr("%1 files written to %2.")
                             .arg(result.files.size())
                             .arg(QDir::toNativeSeparators(QFileInfo(fn).absolutePath()));
    if (!result.unreadable.isEmpty())
        text += QLatin1Char('\n') + tr("These pictures could not be read and were left empty:") +
                QLatin1Char('\n') + UnreadableLines(result);
    // The status bar gets only the first line; the full text, with the unreadable pictures, comes
    // as a warning.
    StatusBar->showMessage(text.section(QLatin1Char('\n'), 0, 0));
    if (!result.unreadable.isEmpty())
        Message(windowTitle(), text, true);
}

void TLayoutForm::dxBarButton1Click()
{
    // The request is both announced to listeners and opened here as a help topic.
    emit helpRequested(QStringLiteral("Layout Window"));
    OpenHelpTopic(this, QStringLiteral("layout"));
}

void TLayoutForm::dxbCloseClick()
{
    close();
}

// This is used as the program folder in the options of a project read.
QString TLayoutForm::ProgramFolder() const
{
    return QCoreApplication::applicationDirPath();
}

// ---------------------------------------------------------------------------
// Projects

void TLayoutForm::BB_OpenClick()
{
    // The open dialog starts in the folder of the project opened last, or in the current folder
    // before any has been opened.
    const QString dir = m_openDialogFile.isEmpty() ? m_app.currentdir
                                                   : QFileInfo(m_openDialogFile).absolutePath();
    const QString fn =
        m_fileDialogs->OpenFile(this, tr("Open Layout"), dir, tr("Layout Files (*.kvl)"));
    if (fn.isEmpty())
        return;
    OpenKVLFile(fn);
}

void TLayoutForm::BB_SaveClick()
{
    // The last opened project's path is proposed once and then cleared, so the next save proposes
    // layout.kvl in the current folder.
    QString start;
    if (!m_openDialogFile.isEmpty()) {
        start = m_openDialogFile;
        m_openDialogFile.clear();
    } else {
        start = QDir(m_app.currentdir).filePath(QStringLiteral("layout.kvl"));
    }
    QString fn = m_fileDialogs->SaveFile(this, tr("Save Layout"), start,
                                         tr("Layout Files (*.kvl)"), nullptr);
    if (fn.isEmpty())
        return;
    // A name without a suffix gets .kvl, so "trip" becomes trip.kvl.
    if (QFileInfo(fn).suffix().isEmpty())
        fn += QStringLiteral(".kvl");
    TakeGridControls();
    // The browser's folder goes into the state before the state is saved with the project.
    m_app.browserFolder = m_browser.BrowserFolder();
    QString error;
    if (!SaveProject(m_app, fn, &error))
        Message(tr("Save Layout"), error, true);
}

void TLayoutForm::OpenKVLFile(const QString &fn)
{
    // A project replaces the pictures a folder start or another project is
    // still reading.
    const int request = BeginListRead(tr("Building picture list..."));
    MarkPresetModified();
    TProjectLoadOptions opts;
    // The browser's list cannot be asked from the worker; it answers from
    // what it lists now.
    opts.isPathInFileList = m_browser.FileListQuery();
    opts.programFolder = ProgramFolder();
    // The decoder, the cell editor's history and the cell cache are emptied when the read starts,
    // not when its answer lands.
    m_decoder->Reset();
    m_cells->ClearHistory();
    m_app.cellCache.Clear(0);
    // The readProject hook replaces the reader when it is set; ReadProject is used otherwise.
    auto reader = readProject;
    if (!reader) {
        reader = [](const QString &f, TProjectContent &content, QString *error,
                    const TProjectLoadOptions &o) { return ReadProject(f, content, error, o); };
    }
    // As for a folder start: the window outlives the read, and an answer to
    // a read given up since is dropped on arrival.
    m_backgroundPool.start([this, request, fn, opts, reader, cancel = m_listCancel]() mutable {
        // The read polls the cancel flag that was current when it started; the task holds its own
        // copy of that pointer.
        opts.stopped = [cancel] { return cancel->load(); };
        // The content is built in a shared object so it can be handed to the window's thread
        // together with the answer.
        auto content = std::make_shared<TProjectContent>();
        QString error;
        const TProjectRead result = reader(fn, *content, &error, opts);
        QMetaObject::invokeMethod(
            this,
            [this, request, fn, result, content, error]() {
                ProjectArrived(request, fn, result, content, error);
            },
            Qt::QueuedConnection);
    });
    // While the read runs, the status bar shows the list status and the preview is repainted;
    // PaintPreview draws no cells while a list is being built.
    StatusBar->showMessage(m_listStatus);
    PaintPreview();
}

void TLayoutForm::ProjectArrived(int request, const QString &fn, TProjectRead result,
                                 const std::shared_ptr<TProjectContent> &content,
                                 const QString &error)
{
    // A read is only stopped when it was given up, and then its answer is
    // stale.
    if (request != m_listRequest || !m_buildingList || result == prStopped)
        return;
    // From here on the answer is the one awaited, so the list counts as built whatever the
    // outcome.
    m_buildingList = false;
    // Whether this project was opened at start is read once and cleared, so only the first answer
    // chooses the start tab.
    const bool atStart = m_projectAtStart;
    m_projectAtStart = false;
    if (result != prOk) {
        // Nothing has been replaced: the layout shown before comes back.
        PaintPreview();
        StatusBar->clearMessage();
        Message(tr("Open Layout"), error, true);
        return;
    }
    // Nothing drawn of the old pictures may arrive once they are gone.
    m_decoder->Reset();
    // Decoded pictures still queued for the old list are dropped along with the decoder's work.
    m_arrivals.clear();
    TProjectReport report;
    ApplyProject(m_app, *content, &report);
    // The project's path is remembered: the next open starts in its folder and the next save
    // proposes it.
    m_openDialogFile = fn;
    currentdir = m_app.currentdir;
    m_browser.ShowProjectFolder(m_app.browserFolder);
    page = 0;
    RefreshAfterSettingsChange(false);
    if (atStart)
        ChooseStartTab(m_projectPreselected);
    m_browser.ProjectMarksChanged(m_app);
    // A single missing file is reported in a message, with its reason or else its file name; two
    // or more go into the report window, one per line, after a heading that gives their count.
    if (report.missing.size() == 1) {
        const QString why = report.reasons.value(report.missing.first());
        Message(tr("Open Layout"),
                why.isEmpty() ? tr("Could not find the file %1").arg(QFileInfo(report.missing.first()).fileName())
                              : why,
                true);
    } else if (report.missing.size() > 1) {
        if (!m_report)
            m_report = new TReportForm(this);
        QStringList lines;
        lines << tr("%1 files could not be found").arg(report.missing.size()) +
                     QLatin1Char(':');
        // A picture that could not be had for a reason says which.
        for (const QString &m : std::as_const(report.missing)) {
            const QString why = report.reasons.value(m);
            lines << (why.isEmpty() ? m : m + QStringLiteral(" \u2014 ") + why);
        }
        m_report->LoadLines(lines);
        RunDialog(m_report, [&] { return ShowModalDimmed(m_report, this); });
    }
}
