/*
 * Runs the program from its command line, either opening the windows or exporting, printing or
 * saving a project with no window at all. For a command, RunSheetcrafter arms the interrupt
 * handler, quiets library output and starts an offscreen Qt. RunExport then parses the arguments
 * into TExportOptions and builds the layout in a TAppState from a project, a preset, the output
 * options, the --set values and the inputs, in that order. It hands the layout to the export or
 * print loop and saves the project last. The signal handler and the running job share the
 * interrupt flag, all of our own messages go through userErr, and every TUsageError is turned into
 * exit status 2.
 */
#include "app/commandline.h"
#include "app/startup.h"
#include "engine/appstate.h"
#include "engine/extensions.h"
#include "engine/geometry.h"
#include "output/imagewriter.h"
#include "output/outputidentity.h"
#include "platform/archive.h"
#include "platform/colour.h"
#include "platform/rawnames.h"
#include "platform/sourceresolve.h"
#include "services/language.h"
#include "output/pageloop.h"
#include "output/printsink.h"
#include "platform/printing/cupsprinter.h"
#include "storage/datafile.h"
#include "storage/layoutrecord.h"
#include "storage/presets.h"
#include "storage/project.h"
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "engine/cellrender.h"
#include <QGuiApplication>
#include <QRegularExpression>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#ifdef Q_OS_WIN
#include <io.h>
// SC_ISATTY gives the platform's own name for the terminal test used by the progress bar.
#define SC_ISATTY(fd) _isatty(fd)
#else
#include <csignal>
#include <cstddef>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#define SC_ISATTY(fd) isatty(fd)
#endif
#include <atomic>

namespace {

// Set by Ctrl-C (or a termination request) during an export. A signal
// handler can reach nothing but a flag like this one; the export reads it
// between pages, stops and removes its unfinished files.
std::atomic<bool> exportInterrupted{false};

// Only sets the flag. The job sees it at its next check between pages.
extern "C" void OnExportInterrupt(int)
{
    exportInterrupted.store(true);
}

// The first interrupt asks the export to stop cleanly; the handler is reset
// by it, so a second one ends the program at once.
void CatchInterrupts()
{
#ifndef Q_OS_WIN
    // Zero-initialised so that the fields not set below hold no leftover values.
    struct sigaction sa = {};
    sa.sa_handler = OnExportInterrupt;
    // No other signals are blocked while the handler runs.
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // SIGHUP also covers the terminal being closed under a running export.
    sigaction(SIGHUP, &sa, nullptr);
#endif
}

// The full help, printed only for --help. Usage errors print one line and point here instead.
const char *kUsage =
    "Usage: sheetcrafter [FOLDER | PICTURE | PROJECT.kvl]\n"
    "       sheetcrafter -p FOLDER\n"
    "       sheetcrafter --export OUTPUT [OPTIONS] [INPUT...]\n"
    "       sheetcrafter --print [QUEUE] [--copies N] [OPTIONS] [INPUT...]\n"
    "       sheetcrafter --save-project FILE.kvl [OPTIONS] [INPUT...]\n"
    "       sheetcrafter --version | --help\n"
    "\n"
    "Lays out photographs on pages and prints them.\n"
    "\n"
    "  -p FOLDER             lay out every picture of FOLDER and its subfolders\n"
    "  --version             print the version and exit\n"
    "  --help                print this help and exit\n"
    "\n"
    "Export without a window (factory layout unless changed by the options):\n"
    "  --export OUTPUT       write the layout to OUTPUT: a .pdf file, or pictures\n"
    "                        (.jpg .png .tif .bmp .gif .pcx .dcx .tga .ppm .pgm\n"
    "                        .pbm .pxm .jp2 .j2k); several pages are written as\n"
    "                        NAME-01.EXT, NAME-02.EXT ... (at least two digits;\n"
    "                        .dcx holds all pages)\n"
    "  INPUT                 picture files and folders (folders with their\n"
    "                        subfolders), laid out in the order given\n"
    "  --project FILE.kvl    layout and pictures of a project (INPUT is ignored)\n"
    "  --preset NAME         the layout of the user's preset NAME (over a\n"
    "                        project's layout when both are given)\n"
    "  --set KEY=VALUE       change one layout setting, named as in presets and\n"
    "                        projects (Columns=4, DropShadow=1, TextCF3=...);\n"
    "                        repeatable; an empty VALUE clears a text\n"
    "  --page-size SIZE      PDF page: A3 A4 A5 B4 B5 C5 Executive Letter Folio\n"
    "                        Legal, or WxHin / WxHcm (e.g. 4x6in, 10x15cm)\n"
    "  --dpi N               PDF resolution: 72, 150, 300 or 600 (150)\n"
    "  --image-size WxH      image pages in pixels, 100 to 99999 (768x1024)\n"
    "  --image-dpi N         image resolution, 50 to 1200 (96)\n"
    "  --paper-color RRGGBB  paper colour of image pages (FFFFFF)\n"
    "  --pages A-B           write only pages A to B (1-based; A alone: one page)\n"
    "  --quiet               no progress bar and no summary\n"
    "  --no-color-management use the pictures' colours as stored, without\n"
    "                        turning them from their colour profiles into sRGB\n"
    "  --verbose             also show what the picture libraries report\n"
    "\n"
    "Printing without a window (the same layout options, but the page is the\n"
    "printer's paper):\n"
    "  --print [QUEUE]       print on the print queue QUEUE, or on the default\n"
    "                        queue (QUEUE is taken when it is not a file or folder;\n"
    "                        --print=QUEUE always names a queue)\n"
    "  --copies N            print N copies, collated (1 to 999)\n"
    "  --save-project FILE.kvl  save the layout with its pictures as a project\n"
    "                        (after the export; alone, nothing is exported)\n"
    "\n"
    "Exit status: 0 done, 1 the layout cannot be built or written, 2 usage error.\n";

// The three exit statuses promised at the end of the help text.
constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// The arrow in the summaries that separates what was done from where it went.
QString Arrow()
{
    return QString(QChar(0x2192));
}

// Where the program's own messages and progress go: the standard error as
// the user gave it. The libraries that decode for us (libwmf, ImageMagick's
// coders, libtiff) write notes and pleas of their own to the standard error;
// a command shows them only with --verbose (see SilenceLibraryChatter).
FILE *g_userErr = nullptr;

// Falls back to the real standard error until SilenceLibraryChatter has made its own copy, and
// also when that copy failed or was never made.
FILE *userErr()
{
    return g_userErr ? g_userErr : stderr;
}

// Keeps the standard error for our own messages on another descriptor and
// points descriptor 2, which the libraries write to, at /dev/null.
void SilenceLibraryChatter()
{
#ifndef Q_OS_WIN
    // Copies descriptor 2 to the lowest free descriptor at 3 or above, so the copy can never be 0,
    // 1 or 2. Close-on-exec keeps child processes from inheriting it.
    const int saved = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (saved < 0)
        return;
    FILE *own = ::fdopen(saved, "w");
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // On any failure the steps are undone and descriptor 2 is left as it was. fclose also closes
    // saved, so saved is closed directly only when no FILE was made.
    if (!own || null < 0 || ::dup2(null, 2) < 0) {
        if (own)
            std::fclose(own);
        else
            ::close(saved);
        if (null >= 0)
            ::close(null);
        return;
    }
    ::close(null);
    // Unbuffered, like the standard error, so progress and messages appear at once and in the
    // order they were written.
    std::setvbuf(own, nullptr, _IONBF, 0);
    g_userErr = own;
#endif
}

void PrintErr(const QString &text)
{
    // Each message gets the program prefix and a newline, and goes to userErr so it is still seen
    // after descriptor 2 is silenced.
    std::fputs(WithNativeNames("sheetcrafter: " + text + "\n").constData(), userErr());
}

// Thrown by the parsers and checkers below. RunExport catches it and turns it into exit status 2
// through UsageFailure.
struct TUsageError {
    QString message;
};

// A usage error: what was wrong and where to look, not the whole help.
int UsageFailure(const QString &message)
{
    PrintErr(message);
    std::fputs("Try 'sheetcrafter --help'.\n", userErr());
    return ExitUsage;
}

// The parsed command. An unset optional means the layout keeps its own value. An engaged
// printQueue selects printing, and an empty queue name means the default queue.
struct TExportOptions {
    QString output;
    QStringList inputs;
    QStringList sets;
    std::optional<QString> pageSize;
    std::optional<int> dpi;
    std::optional<QString> imageSize;
    std::optional<int> imageDpi;
    std::optional<QString> paperColor;
    std::optional<QString> pages;
    std::optional<QString> preset;
    std::optional<QString> project;
    std::optional<QString> saveProject;
    std::optional<QString> printQueue;  // empty: the default queue
    // copies defaults to 1, so copiesGiven is what tells whether --copies was given at all.
    int copies = 1;
    bool copiesGiven = false;
    bool quiet = false;
    bool colourManaged = true;
};

int ParseInt(const QString &option, const QString &text)
{
    bool ok = false;
    // toInt fails on empty text, non-digits and values outside int. Each of these becomes a usage
    // error that names the option.
    const int v = text.toInt(&ok);
    if (!ok)
        throw TUsageError{QStringLiteral("%1: '%2' is not a whole number").arg(option, text)};
    return v;
}

// Options and inputs may appear in any order. The checks that compare options run after the loop,
// once everything has been read.
TExportOptions ParseExportArgs(const QStringList &args)
{
    TExportOptions o;
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        QString a = args[i];
        // A lone "-" and anything after "--" are inputs. This lets a file whose name starts with a
        // dash be laid out.
        if (optionsEnded || !a.startsWith(QLatin1Char('-')) || a == QLatin1String("-")) {
            o.inputs << a;
            continue;
        }
        if (a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString value;
        bool inlineValue = false;
        // Only long options split at their first '='. "--set=Columns=4" gives option "--set" and
        // value "Columns=4", while "-q=1" is not split and ends as an unknown option.
        const int eq = a.indexOf(QLatin1Char('='));
        if (a.startsWith(QLatin1String("--")) && eq > 0) {
            value = a.mid(eq + 1);
            a = a.left(eq);
            inlineValue = true;
        }
        // A value taken from the next argument is used even if it starts with a dash. The argument
        // is consumed, so the loop skips it.
        auto takeValue = [&]() -> QString {
            if (inlineValue)
                return value;
            if (i + 1 >= args.size())
                throw TUsageError{QStringLiteral("%1 needs a value").arg(a)};
            return args[++i];
        };
        if (a == QLatin1String("--export"))
            o.output = takeValue();
        else if (a == QLatin1String("--print")) {
            // The queue is optional: the next argument names one unless it
            // is an option or a picture or folder to print.
            if (inlineValue)
                o.printQueue = value;
            else if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1Char('-')) &&
                     !QFileInfo::exists(args[i + 1]))
                o.printQueue = args[++i];
            else
                o.printQueue = QString();
        } else if (a == QLatin1String("--copies")) {
            o.copies = ParseInt(a, takeValue());
            o.copiesGiven = true;
            // Checked right after parsing, so "--copies 0" is reported as out of range rather than
            // as an unknown value.
            if (o.copies < 1 || o.copies > 999)
                throw TUsageError{QStringLiteral("--copies: %1 is outside 1 to 999").arg(o.copies)};
        }
        else if (a == QLatin1String("--set"))
            o.sets << takeValue();
        else if (a == QLatin1String("--page-size"))
            o.pageSize = takeValue();
        else if (a == QLatin1String("--dpi"))
            o.dpi = ParseInt(a, takeValue());
        else if (a == QLatin1String("--image-size"))
            o.imageSize = takeValue();
        else if (a == QLatin1String("--image-dpi"))
            o.imageDpi = ParseInt(a, takeValue());
        else if (a == QLatin1String("--paper-color") || a == QLatin1String("--paper-colour"))
            o.paperColor = takeValue();
        else if (a == QLatin1String("--pages"))
            o.pages = takeValue();
        else if (a == QLatin1String("--preset"))
            o.preset = takeValue();
        else if (a == QLatin1String("--project"))
            o.project = takeValue();
        else if (a == QLatin1String("--save-project"))
            o.saveProject = takeValue();
        else if (a == QLatin1String("--verbose")) {
            // Accepted but not stored. Its effect, leaving library output alone, was already
            // decided from the raw arguments in RunSheetcrafter.
            if (inlineValue)
                throw TUsageError{QStringLiteral("%1 takes no value").arg(a)};
        } else if (a == QLatin1String("--quiet") || a == QLatin1String("-q")) {
            if (inlineValue)
                throw TUsageError{QStringLiteral("%1 takes no value").arg(a)};
            o.quiet = true;
        } else if (a == QLatin1String("--no-color-management") || a == QLatin1String("--no-colour-management")) {
            if (inlineValue)
                throw TUsageError{QStringLiteral("%1 takes no value").arg(a)};
            o.colourManaged = false;
        } else
            throw TUsageError{QStringLiteral("unknown option %1").arg(a)};
    }
    // An export and a print job cannot both run, because each decides the page in its own way.
    if (o.printQueue && !o.output.isEmpty())
        throw TUsageError{QStringLiteral("--print and --export cannot be combined")};
    // --save-project alone is a complete command, so an output is required only when no project is
    // being saved and nothing is printed.
    if (o.output.isEmpty() && !o.saveProject && !o.printQueue)
        throw TUsageError{QStringLiteral("--export needs an output file")};
    if (o.copiesGiven && !o.printQueue)
        throw TUsageError{QStringLiteral("--copies works with --print only: an export writes every page "
                                         "once (print the file it writes as often as needed)")};
    // The suffix test ignores case, so "Album.KVL" is accepted.
    if (o.saveProject &&
        !o.saveProject->endsWith(QLatin1String(".kvl"), Qt::CaseInsensitive))
        throw TUsageError{QStringLiteral("--save-project: '%1' must end in .kvl").arg(*o.saveProject)};
    return o;
}

// Applies the output options to the settings; the page orientation follows a
// custom PDF size or an image size the way the output dialogs set it.
void ApplyOutputOptions(const TExportOptions &o, TActiveOutput which, TOutputSettings &out,
                        TLayoutSettings &s)
{
    // A standard name is tried first. Only when none matches is the text read as a custom WxH
    // size.
    if (o.pageSize) {
        const QString text = o.pageSize->trimmed();
        bool found = false;
        // The loop does not stop at a match, so if names repeated, the last matching index would
        // be kept.
        for (int i = 0; i < PdfStandardSizeCount; ++i)
            if (text.compare(QLatin1String(PdfPageSizes[size_t(i)].Name), Qt::CaseInsensitive) == 0) {
                out.PDFSizeIndex = i;
                found = true;
            }
        if (!found) {
            // The pattern accepts forms such as "10x15cm", "4 x 6 in" and "8.5x11in", with either
            // case of x and of the unit.
            static const QRegularExpression re(
                QStringLiteral("^(\\d+(?:\\.\\d+)?)\\s*[xX]\\s*(\\d+(?:\\.\\d+)?)\\s*(in|cm)$"),
                QRegularExpression::CaseInsensitiveOption);
            const auto m = re.match(text);
            if (!m.hasMatch())
                throw TUsageError{QStringLiteral(
                    "--page-size: '%1' is not a page size (A3, A4, A5, B4, B5, C5, Executive, "
                    "Letter, Folio, Legal, or WxHin, WxHcm)").arg(*o.pageSize)};
            double w = m.captured(1).toDouble(), h = m.captured(2).toDouble();
            const bool inches = m.captured(3).compare(QLatin1String("in"), Qt::CaseInsensitive) == 0;
            // At least 1 x 1 as the custom size dialog requires; at most the
            // 14400 points (200 inches) a PDF page may measure.
            const double maxSide = inches ? 200.0 : 508.0;
            if (w < 1 || h < 1 || w > maxSide || h > maxSide)
                throw TUsageError{QStringLiteral("--page-size: each side must be 1 to %1 %2")
                                      .arg(maxSide)
                                      .arg(inches ? QStringLiteral("in") : QStringLiteral("cm"))};
            // The page sets the orientation only for a PDF. When printing, the printer's paper
            // makes the page.
            if (which == aoPdf)
                s.Landscape = h < w;
            // The size is stored portrait and the orientation is kept apart. Example: "6x4in" for
            // a PDF sets Landscape and stores width 4, height 6.
            if (h < w)
                std::swap(w, h);
            out.PDFSizeIndex = PdfCustomSizeIndex;
            out.CustomPdfWidth = w;
            out.CustomPdfHeight = h;
            out.CustomPdfInches = inches;
        }
    }
    if (o.dpi) {
        if (*o.dpi != 72 && *o.dpi != 150 && *o.dpi != 300 && *o.dpi != 600)
            throw TUsageError{QStringLiteral("--dpi: %1 is not one of 72, 150, 300, 600").arg(*o.dpi)};
        out.PdfDpi = *o.dpi;
    }
    if (o.imageSize) {
        // At most nine digits per side, so toInt cannot overflow (999999999 fits in an int) before
        // the range check below.
        static const QRegularExpression re(QStringLiteral("^(\\d{1,9})\\s*[xX]\\s*(\\d{1,9})$"));
        const auto m = re.match(o.imageSize->trimmed());
        const int w = m.hasMatch() ? m.captured(1).toInt() : 0;
        const int h = m.hasMatch() ? m.captured(2).toInt() : 0;
        if (!m.hasMatch())
            throw TUsageError{QStringLiteral("--image-size: '%1' is not WIDTHxHEIGHT").arg(*o.imageSize)};
        if (w < 100 || h < 100 || w > 99999 || h > 99999)
            throw TUsageError{QStringLiteral("--image-size: width and height must be 100 to 99999 pixels")};
        out.OutImageWidth = w;
        out.OutImageHeight = h;
        // Example: 1024x768 gives a landscape image page. Equal sides stay portrait.
        if (which == aoImage)
            s.Landscape = w > h;
    }
    if (o.imageDpi) {
        if (*o.imageDpi < 50 || *o.imageDpi > 1200)
            throw TUsageError{QStringLiteral("--image-dpi: %1 is outside 50 to 1200").arg(*o.imageDpi)};
        out.OutImageDpi = *o.imageDpi;
    }
    if (o.paperColor) {
        QString t = o.paperColor->trimmed();
        // The leading '#' is optional. It is stripped for the check and added back for QColor.
        if (t.startsWith(QLatin1Char('#')))
            t.remove(0, 1);
        static const QRegularExpression re(QStringLiteral("^[0-9A-Fa-f]{6}$"));
        if (!re.match(t).hasMatch())
            throw TUsageError{QStringLiteral("--paper-color: '%1' is not RRGGBB").arg(*o.paperColor)};
        out.OutImageColor = TColorFromColor(QColor(QLatin1Char('#') + t));
    }
}

// The layout of the user's preset `name`. Only reads: when the user has no
// preset file yet, the one shipped with the program is read in its place.
void ApplyUserPreset(const QString &name, TAppState &app)
{
    // The user's own preset file. The shipped files are read only when the user has none.
    QString file = QDir(DefaultPresetFolder()).filePath(QStringLiteral("presets.dat"));
    if (!QFileInfo::exists(file)) {
        file.clear();
        for (const QString &shipped : ShippedPresetFiles())
            if (QFileInfo::exists(shipped)) {
                file = shipped;
                break;
            }
    }
    if (file.isEmpty())
        throw TUsageError{QStringLiteral("--preset: there are no presets yet")};
    // Reads the list from the folder of whichever file was chosen. A non-empty damage text means
    // part of the file could not be read, and the names that were read are still listed.
    const QString damage = LoadPresetList(app, QFileInfo(file).absolutePath(), {});
    QString found;
    // Names are matched ignoring case. The stored spelling is what ApplyPreset receives.
    for (const QString &n : app.presetNames)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            found = n;
    if (found.isEmpty() && !damage.isEmpty())
        throw EDataFileError(damage);  // the preset may be the one the damage took
    if (found.isEmpty()) {
        QStringList names = app.presetNames;
        // The placeholder entry is not a preset the user can name, so it is left out of the list
        // in the message.
        names.removeAll(QLatin1String(NoPresetName));
        throw TUsageError{QStringLiteral("--preset: no preset \"%1\" (presets: %2)")
                              .arg(name, names.isEmpty() ? QStringLiteral("none") : names.join(", "))};
    }
    ApplyPreset(app, found);
}

// Each --set is applied in the order given, so a later setting of the same key wins.
void ApplySets(const TExportOptions &o, TLayoutSettings &s)
{
    for (const QString &kv : o.sets) {
        const int eq = kv.indexOf(QLatin1Char('='));
        // eq <= 0 rejects both text with no '=' and text with an empty key, such as "=4".
        if (eq <= 0)
            throw TUsageError{QStringLiteral("--set: '%1' is not KEY=VALUE").arg(kv)};
        QString error;
        // The key is trimmed but the value is passed as typed, so spaces in a text stay and an
        // empty value reaches the setter.
        if (!SetLayoutValueFromText(s, kv.left(eq).trimmed(), kv.mid(eq + 1), &error))
            throw TUsageError{QStringLiteral("--set: %1").arg(error)};
    }
}

void AddInputs(const QStringList &inputs, TPictureRecList &pictures)
{
    for (const QString &in : inputs) {
        // A picture at a web address or inside a zip archive: its local
        // copy is made now, so a failure is told by its reason.
        if (NeedsLocalCopy(in)) {
            QString why;
            // The resolved local path is used only to prove it can be made. The input is added
            // under the name the user gave.
            if (ResolvePathToLocalFile(in, &why).isEmpty())
                throw TUsageError{why};
            pictures.Add(in, false);
            continue;
        }
        const QFileInfo fi(in);
        // A zip archive counts as a folder.
        if (IsZipArchiveFile(in)) {
            QStringList files;
            QString error;
            if (!ScanArchive(fi.absoluteFilePath(), files, PictureExtensions(), &error))
                throw TUsageError{error};
            for (const QString &f : files)
                pictures.Add(f, false);
            continue;
        }
        if (!fi.exists())
            throw TUsageError{QStringLiteral("%1: no such file or folder").arg(in)};
        if (fi.isDir()) {
            QStringList files;
            // The whole tree below the folder is scanned. Its pictures follow one another in the
            // order ScanFolder returns them.
            ScanFolder(fi.absoluteFilePath(), files, PictureExtensions(), false, true);
            for (const QString &f : files)
                pictures.Add(f);
        } else if (IsPictureFile(in)) {
            // Stored absolute, so the layout and a saved project do not depend on the working
            // directory.
            pictures.Add(fi.absoluteFilePath());
        } else {
            throw TUsageError{QStringLiteral("%1: not a picture file").arg(in)};
        }
    }
}

// 1-based "A-B" or "A"; B may be left open ("A-").
std::pair<int, int> ParsePages(const QString &text)
{
    // Both numbers have at most six digits, so toInt cannot overflow.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,6})(?:\\s*-\\s*(\\d{1,6})?)?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        throw TUsageError{QStringLiteral("--pages: '%1' is not A-B").arg(text)};
    const int a = m.captured(1).toInt();
    const bool hasDash = text.contains(QLatin1Char('-'));
    // Worked values: "3" gives (3,3), "3-" gives (3,999999) and "3-5" gives (3,5). The open end is
    // cut to the layout's last page in RunExport.
    const int b = m.captured(2).isEmpty() ? (hasDash ? 999999 : a) : m.captured(2).toInt();
    // Rejects "0" and reversed ranges such as "5-3".
    if (a < 1 || b < a)
        throw TUsageError{QStringLiteral("--pages: '%1' is not a range of pages from 1").arg(text)};
    return {a, b};
}

// Draws a one-line bar of 40 cells on userErr, redrawing in place.
class TProgressBar {
public:
    explicit TProgressBar(bool enabled) : m_enabled(enabled) {}
    void Update(int done, int total)
    {
        if (!m_enabled || total <= 0)
            return;
        // Computed in 64 bits so that done * 100 cannot overflow. Example: done 3 of 7 gives 42%,
        // which fills 42 * 40 / 100 = 16 cells.
        const int percent = int(qint64(done) * 100 / total);
        // Redraws only when the whole percentage changes, so a job with many pages does not flood
        // the terminal.
        if (percent == m_last)
            return;
        m_last = percent;
        constexpr int Width = 40;
        const int filled = percent * Width / 100;
        const QByteArray bar = QByteArray(filled, '#') + QByteArray(Width - filled, '-');
        // The carriage return sends the cursor back to the start of the line, so each drawing
        // covers the last one.
        std::fprintf(userErr(), "\r[%s] %3d%% ", bar.constData(), percent);
        std::fflush(userErr());
    }
    void Finish()
    {
        if (m_enabled && m_last >= 0) {
            // Clears the bar's line so later messages start on a clean line. This happens only if
            // something was drawn.
            std::fputs("\r\033[K", userErr());
            std::fflush(userErr());
        }
    }

private:
    bool m_enabled;
    int m_last = -1;
};

// Prints the prepared layout; copies are made by the print system. Nothing
// stays queued when the job fails or is interrupted.
int RunPrintJob(TAppState &app, const TExportOptions &o, const TCupsPrinterCaps &printer,
                int first, int last, TProgressBar &bar)
{
    TPrintJob job;
    // firstPage and lastPage are the 0-based pages that RunExport derived from --pages.
    job.firstPage = first;
    job.lastPage = last;
    job.copies = o.copies;
    job.title = QGuiApplication::applicationDisplayName();
    job.progress = [&bar](int done, int total) { bar.Update(done, total); };
    job.cancel = &exportInterrupted;
    // Arms the handler again right before the job, as the handler is reset by any interrupt it has
    // caught.
    CatchInterrupts();
    QString notice;
    const TExportResult res = PrintLayout(app, job, PrintTargetFor(printer), nullptr, &notice);
    // Finished before any message, so warnings do not land on the bar's line.
    bar.Finish();
    if (res.cancelled) {
        PrintErr(QStringLiteral("interrupted; the print job was cancelled"));
        return ExitFailed;
    }
    // An unreadable picture does not stop the job. Its cell is left empty and the reason is given
    // when one is known.
    for (const QString &bad : res.unreadable)
        PrintErr(QStringLiteral("warning: %1: %2; left empty")
                     .arg(QDir::toNativeSeparators(bad),
                          res.unreadableWhy.value(bad, QStringLiteral("cannot be read as a picture"))));
    if (!res.ok) {
        PrintErr(res.error.isEmpty() ? QStringLiteral("the print job was stopped") : res.error);
        return ExitFailed;
    }
    // The summary goes to standard output and messages go to userErr, so a script can keep the two
    // apart.
    if (!o.quiet) {
        QString text = res.pages == 1 ? QStringLiteral("1 page")
                                      : QStringLiteral("%1 pages").arg(res.pages);
        if (o.copies > 1)
            text += QStringLiteral(", %1 copies").arg(o.copies);
        text += QStringLiteral(" %1 %2\n").arg(Arrow(), printer.PrinterName());
        std::fputs(text.toLocal8Bit().constData(), stdout);
    }
    if (!notice.isEmpty())
        PrintErr(notice);
    return ExitOk;
}

int RunExport(const QStringList &args)
{
    TExportOptions o;
    TAppState app;  // factory settings; nothing the windows store is read
    // Stays aoPdf when only a project is saved. In that case nothing is laid out on a page.
    TActiveOutput which = aoPdf;
    try {
        o = ParseExportArgs(args);
        // Set before any picture is read, so that every picture is decoded with the same colour
        // handling.
        colour::SetEnabled(o.colourManaged);
        // Without --export only a project is saved.
        if (o.printQueue) {
            which = aoPrinter;
        } else if (!o.output.isEmpty()) {
            if (QFileInfo(o.output).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
                which = aoPdf;
            else if (ImageFormatForPath(o.output))
                which = aoImage;
            else
                throw TUsageError{QStringLiteral("%1: the output must end in .pdf or a picture "
                                                 "extension (.jpg, .png, .tif, ...)").arg(o.output)};
        }
        // Checked early only for its form, so a bad --pages fails with status 2 before any
        // loading. The range is checked against the page count later.
        if (o.pages)
            ParsePages(*o.pages);
        if (o.project) {
            TProjectReport report;
            QString error;
            // A project that cannot be read exits with status 1, not as a usage error.
            if (!LoadProject(app, *o.project, &report, &error)) {
                PrintErr(error);
                return ExitFailed;
            }
            // A missing picture is only a warning. Its reason from the report is used when there
            // is one.
            for (const QString &missing : report.missing) {
                const QString why = report.reasons.value(missing);
                PrintErr(why.isEmpty() ? QStringLiteral("warning: %1: not found; left out of the layout")
                                             .arg(QDir::toNativeSeparators(missing))
                                       : QStringLiteral("warning: %1; left out of the layout").arg(why));
            }
            // Nothing to lay out: say why, in the project's terms.
            if (app.pictures.PictureCount() == 0 && (!o.output.isEmpty() || o.printQueue)) {
                PrintErr(report.missing.isEmpty()
                             ? QStringLiteral("%1: the project is empty; it holds no pictures")
                                   .arg(QDir::toNativeSeparators(*o.project))
                             : QStringLiteral("%1: none of the project's pictures was found")
                                   .arg(QDir::toNativeSeparators(*o.project)));
                return ExitFailed;
            }
            // Inputs given next to --project are named in a warning so the user knows they were
            // not used.
            if (!o.inputs.isEmpty())
                PrintErr(QStringLiteral("warning: the pictures come from the project; "
                                        "%1 ignored").arg(o.inputs.join(QLatin1Char(' '))));
        }
        // Applied after the project, so the preset's layout wins over the project's, as the help
        // states.
        if (o.preset)
            ApplyUserPreset(*o.preset, app);
        // Output options come before the --set values, so a --set of the same setting, including
        // the orientation, has the last word.
        ApplyOutputOptions(o, which, app.output, app.settings);
        ApplySets(o, app.settings);
        if (!o.project) {
            AddInputs(o.inputs, app.pictures);
            // A project remembers the folder its layout was made from.
            if (!o.inputs.isEmpty()) {
                // The user's folder, not that of a link of ours to a name
                // that is not text (platform/rawnames.h).
                const QFileInfo first(QFile::decodeName(NativePath(o.inputs.first())));
                // The folder itself for a folder input, or else the folder that holds the picture.
                app.currentdir = first.isDir() ? first.absoluteFilePath() : first.absolutePath();
                app.browserFolder = app.currentdir;
            }
        }
    } catch (const TUsageError &e) {
        // Only usage errors are caught here. Other exceptions go up to RunSheetcrafter and exit
        // with status 1.
        return UsageFailure(e.message);
    }

    // A project saved over one of its own pictures would lose the picture.
    if (o.saveProject) {
        QString error;
        // Compared against every input file of the finished layout, including those taken from a
        // project.
        if (!CheckOutputsAreNotInputs({*o.saveProject}, LayoutInputFiles(app), &error)) {
            PrintErr(error);
            return ExitFailed;
        }
    }

    // Runs only after an export or print job has succeeded, so a failed job never leaves a new
    // project behind.
    auto saveProject = [&]() -> int {
        if (!o.saveProject)
            return ExitOk;
        QString error;
        if (!SaveProject(app, *o.saveProject, &error)) {
            PrintErr(error);
            return ExitFailed;
        }
        if (!o.quiet)
            std::fputs(WithNativeNames(QStringLiteral("%1 pictures %2 %3\n")
                           .arg(app.pictures.Count())
                           .arg(Arrow(), QDir::toNativeSeparators(*o.saveProject)))
                           .constData(),
                       stdout);
        return ExitOk;
    };
    // Neither an export nor a print job was asked for, so saving the project is the whole command.
    if (o.output.isEmpty() && !o.printQueue)
        return saveProject();

    // The printer's paper, printable area and resolution make the page.
    std::unique_ptr<TCupsPrinterCaps> printer;
    if (o.printQueue) {
        try {
            printer = std::make_unique<TCupsPrinterCaps>(*o.printQueue);
            // The orientation from the layout settings is passed to the printer before the layout
            // is prepared, because the printer's page is what the layout is fitted to.
            printer->SetLandscape(app.settings.Landscape);
        } catch (const EPrinterError &e) {
            PrintErr(e.Message());
            return ExitFailed;
        }
    }
    // When no output is possible, StatusText says why, and the command fails with status 1.
    const TLayoutStatus status = PrepareOutputLayout(app, which, nullptr, printer.get());
    if (!status.OutputsEnabled) {
        PrintErr(status.StatusText.trimmed());
        return ExitFailed;
    }
    // LastPage is 0-based, so a LastPage of 4 means five pages.
    const int pageCount = app.state.LastPage + 1;
    int first = 0, last = app.state.LastPage;
    if (o.pages) {
        const auto [a, b] = ParsePages(*o.pages);
        // Example on a 5-page layout: "7" is a usage error that says the layout has 5 pages, while
        // "2-99" gives first 1 and last 4.
        if (a > pageCount) {
            return UsageFailure(QStringLiteral("--pages: the layout has %1 page%2")
                                    .arg(pageCount)
                                    .arg(pageCount == 1 ? QString() : QStringLiteral("s")));
        }
        first = a - 1;
        last = qMin(b, pageCount) - 1;
    }

    // A bar is drawn only when userErr is a terminal, so redirected output carries no control
    // characters.
    TProgressBar bar(!o.quiet && SC_ISATTY(fileno(userErr())));
    if (printer) {
        const int rc = RunPrintJob(app, o, *printer, first, last, bar);
        // The project is saved only when the print job succeeded. Otherwise the job's status is
        // returned.
        return rc == ExitOk ? saveProject() : rc;
    }
    TExportJob job;
    job.kind = which == aoPdf ? okPdf : okImage;
    job.outputPath = o.output;
    job.firstPage = first;
    job.lastPage = last;
    job.progress = [&bar](int done, int total) { bar.Update(done, total); };
    job.cancel = &exportInterrupted;
    if (o.project)
        job.projectFile = *o.project;
    // Page files are numbered by their name as text; a name that is not
    // text can only be written whole.
    if (NativePath(o.output) != QFile::encodeName(o.output) && ExportFileNames(app, job).size() > 1) {
        PrintErr(QStringLiteral("%1: a name that is not valid UTF-8 cannot be numbered for %2 page files; "
                                "choose a UTF-8 name, or a PDF or TIFF file")
                     .arg(o.output)
                     .arg(last - first + 1));
        return ExitFailed;
    }
    // Armed again right before the export, as in RunPrintJob.
    CatchInterrupts();
    const TExportResult res = ExportLayout(app, job);
    bar.Finish();
    if (res.cancelled) {
        PrintErr(QStringLiteral("interrupted; nothing was written"));
        return ExitFailed;
    }

    for (const QString &bad : res.unreadable)
        PrintErr(QStringLiteral("warning: %1: %2; left empty")
                     .arg(QDir::toNativeSeparators(bad),
                          res.unreadableWhy.value(bad, QStringLiteral("cannot be read as a picture"))));
    if (!res.ok) {
        PrintErr(res.error.isEmpty() ? QStringLiteral("the export was stopped") : res.error);
        return ExitFailed;
    }
    if (!o.quiet) {
        const int n = app.pictures.Count();
        // The page count is that of the whole layout. A partial range is appended, as in "12
        // pictures on 5 pages, pages 2-3".
        QString text = pageCount == 1
                           ? QStringLiteral("%1 pictures on 1 page").arg(n)
                           : QStringLiteral("%1 pictures on %2 pages").arg(n).arg(pageCount);
        if (first != 0 || last != app.state.LastPage)
            text += first == last ? QStringLiteral(", page %1").arg(first + 1)
                                  : QStringLiteral(", pages %1-%2").arg(first + 1).arg(last + 1);
        // Every file written is named, so pages left from an earlier export
        // with more pages are not taken for part of this one.
        if (res.files.size() == 1) {
            text += QLatin1Char(' ') + Arrow() + QLatin1Char(' ') +
                    QDir::toNativeSeparators(res.files.first()) + QLatin1Char('\n');
        } else {
            text += QStringLiteral(" %1 %2 files:\n").arg(Arrow()).arg(res.files.size());
            for (const QString &f : res.files)
                text += QStringLiteral("  ") + QDir::toNativeSeparators(f) + QLatin1Char('\n');
        }
        std::fputs(WithNativeNames(text).constData(), stdout);
    }
    // The project is saved last, after the files have been written.
    return saveProject();
}

// Whether a window can be shown: a platform chosen by the user, or a
// Wayland or X display that answers. Without one Qt would abort.
bool HasDisplay()
{
#ifdef Q_OS_UNIX
    // A platform other than xcb or wayland, such as offscreen, needs no display server and is
    // trusted.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return true;
    // Tries to connect to a UNIX socket. An abstract name begins with a zero byte, which is why
    // offset 1 leaves sun_path[0] at zero.
    auto canConnect = [](const QByteArray &path, bool abstract) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const int offset = abstract ? 1 : 0;
        // A name that does not fit in sun_path, counting the leading zero byte of an abstract
        // name, cannot be connected to.
        if (path.isEmpty() || size_t(path.size() + offset) >= sizeof(addr.sun_path))
            return false;
        std::memcpy(addr.sun_path + offset, path.constData(), size_t(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        // The length covers exactly the name's bytes. For an abstract name, any trailing zero
        // bytes would otherwise count as part of the name.
        const socklen_t len = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(offset) + size_t(path.size()));
        const bool ok = ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), len) == 0;
        ::close(fd);
        return ok;
    };
    QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    // Wayland is tried unless the platform forces xcb.
    if (!wayland.isEmpty() && !platform.startsWith("xcb")) {
        // A relative name such as "wayland-0" is taken inside XDG_RUNTIME_DIR.
        if (!wayland.startsWith('/'))
            wayland = qgetenv("XDG_RUNTIME_DIR") + '/' + wayland;
        if (canConnect(wayland, false))
            return true;
    }
    const QByteArray display = qgetenv("DISPLAY");
    // A platform forced to Wayland whose socket did not answer has no display to use.
    if (display.isEmpty() || platform.startsWith("wayland"))
        return false;
    // ":N" and "unix:N" are local servers; anything else is reached over the
    // network and left to Qt.
    QByteArray number;
    if (display.startsWith(':'))
        number = display.mid(1);
    else if (display.startsWith("unix:"))
        number = display.mid(5);
    else
        return true;
    // The screen part is dropped, so ":0.1" gives the socket number "0".
    number = number.left(number.indexOf('.') < 0 ? number.size() : number.indexOf('.'));
    const QByteArray socketPath = "/tmp/.X11-unix/X" + number;
    // An X server may listen on the socket file, on an abstract socket of the same name, or on
    // both.
    return canConnect(socketPath, false) || canConnect(socketPath, true);
#else
    return true;
#endif
}

// The arguments of a window start: "-p FOLDER", or folders, pictures and
// projects. Returns an empty string when they are fine, else what is wrong.
QString CheckWindowArgs(const QStringList &args)
{
    // Treats "-" and "--" the same way as the export parser. Only "-p" with a folder is an option
    // here.
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (optionsEnded || !a.startsWith(QLatin1Char('-')) || a == QLatin1String("-"))
            continue;
        if (a == QLatin1String("--")) {
            optionsEnded = true;
        } else if (a == QLatin1String("-p")) {
            if (i + 1 >= args.size())
                return QStringLiteral("-p needs a folder");
            ++i;
        } else {
            return QStringLiteral("unknown option %1").arg(a);
        }
    }
    return QString();
}

// Scans the raw argv before Qt exists. It stops at "--", so an input named "--help" after it is
// not read as an option. It also matches the "--print=QUEUE" form.
bool hasArg(int argc, char *argv[], const char *name)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        if (std::strcmp(argv[i], name) == 0 ||
            (std::strncmp(argv[i], name, std::strlen(name)) == 0 && argv[i][std::strlen(name)] == '='))
            return true;
    }
    return false;
}

}  // namespace

int RunSheetcrafter(int argc, char *argv[])
{
    // --version and --help take precedence over every other argument, including the commands.
    if (hasArg(argc, argv, "--version")) {
        std::printf("Sheetcrafter %s\n", SC_VERSION);
        return 0;
    }
    if (hasArg(argc, argv, "--help") || hasArg(argc, argv, "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Any one of the three commands runs without a window.
    if (hasArg(argc, argv, "--export") || hasArg(argc, argv, "--save-project") ||
        hasArg(argc, argv, "--print")) {
        // From the start: an interrupt while Qt starts or the layout is
        // read stops the job at its first page instead of killing the
        // process.
        CatchInterrupts();
        if (!hasArg(argc, argv, "--verbose"))
            SilenceLibraryChatter();
        // No display and no widgets: the offscreen platform gives fonts and
        // the PDF writer what they need.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt's own notes (font fallbacks, runtime folders) are not for the
        // user of a command; real failures are reported by the export.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
            // Only critical and fatal messages reach the user, through userErr so they survive the
            // silencing.
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fputs((msg + QLatin1Char('\n')).toLocal8Bit().constData(), userErr());
        });
        // A QGuiApplication is enough here, as a command creates no widgets.
        QGuiApplication app(argc, argv);
        QGuiApplication::setOrganizationName(QStringLiteral("Orvelan"));
        QGuiApplication::setApplicationName(QStringLiteral("Sheetcrafter"));
        InstallFontSubstitutes();
        // Page errors and messages of the outputs in the user's language.
        TranslateShellTexts(TSettingsPaths::Defaults());
        // Arguments by their bytes: a file whose name is not text in the
        // locale's encoding is reached through a link (platform/rawnames.h).
        QStringList args;
        for (int i = 1; i < argc; ++i) {
            const QByteArray raw(argv[i]);
            // An output that does not exist yet is reached the same way, so
            // that it is written under the bytes the user gave.
            const QByteArray before = i > 1 ? QByteArray(argv[i - 1]) : QByteArray();
            const bool output = before == "--export" || before == "--save-project";
            // Decoded as text when the name is text, or when it is not an output and does not
            // exist, since there is nothing to reach through a link. Otherwise the name's bytes go
            // to UsablePath.
            QString arg = IsTextName(raw) || (!output && ::access(raw.constData(), F_OK) != 0)
                              ? QFile::decodeName(raw)
                              : UsablePath(raw);
            // Falls back to the decoded text when UsablePath gives nothing.
            args << (arg.isEmpty() ? QFile::decodeName(raw) : arg);
        }
        try {
            return RunExport(args);
        } catch (const std::exception &e) {
            PrintErr(QString::fromLocal8Bit(e.what()));
            return ExitFailed;
        }
    }
    {
        QStringList args;
        for (int i = 1; i < argc; ++i)
            args << QFile::decodeName(argv[i]);
        // Checked before Qt starts, so a wrong option fails with status 2 and without needing a
        // display.
        const QString problem = CheckWindowArgs(args);
        if (!problem.isEmpty())
            return UsageFailure(problem);
        // Tested before QApplication is constructed, so the user gets a usage message instead.
        if (!HasDisplay())
            return UsageFailure(QStringLiteral(
                "no display to open a window on (DISPLAY and WAYLAND_DISPLAY name none that "
                "answers); the commands --export and --save-project need none"));
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvelan"));
    QApplication::setApplicationName(QStringLiteral("Sheetcrafter"));
    TAppState state;
    return RunWindows(state, QCoreApplication::arguments().mid(1));
}
