/*
 * Reads and writes program settings through TSettingsStore. Each setting is a typed record holding
 * its section, key, default and, for numbers, a lo..hi range. ReadSetting overloads fetch a value
 * and fall back to, or clamp into, what the record allows, and WriteSetting overloads store under
 * the same section and key. SettingsCatalog lists every setting with its type and default as text.
 * The grouped loaders and savers pick the product or shared file from TSettingsPaths and flush
 * each store once after writing; ApplyDecoderPreferences brings colour management into line
 * whenever preferences are loaded or saved.
 */
#include "storage/settingscatalog.h"
#include "platform/colour.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

// The ids hold Latin-1 C strings, and these two helpers turn the section and the key into the
// QStrings the store takes.
QString sec(const TSettingId &id)
{
    return QString::fromLatin1(id.section);
}

QString name(const TSettingId &id)
{
    return QString::fromLatin1(id.ident);
}

// A value inside lo..hi passes unchanged. Outside it, orClamp settings take the nearer bound and
// all others take def. Example: with lo 10 and hi 100, a stored 250 gives 100 when clamped and def
// otherwise.
int applyRange(int v, const TIntSetting &s, int def)
{
    if (v >= s.lo && v <= s.hi)
        return v;
    return s.outside == orClamp ? std::clamp(v, s.lo, s.hi) : def;
}

// Float settings are always clamped, never reset to their default.
double applyRange(double v, const TFloatSetting &s)
{
    return std::clamp(v, s.lo, s.hi);
}

// Empty stays empty, so an unset folder is not turned into "/".
QString withTrailingSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

}  // namespace

// skShared picks the shared file; every other key picks the product file.
QString SettingsFileFor(const TSettingsPaths &paths, TSettingsKey key)
{
    return key == skShared ? paths.shared : paths.product;
}

// `def` is both what the store returns for a missing value and what an out-of-range value falls
// back to, unless the setting clamps.
int ReadSetting(const TSettingsStore &store, const TIntSetting &s, int def)
{
    return applyRange(store.ReadInteger(sec(s.id), name(s.id), def), s, def);
}

int ReadSetting(const TSettingsStore &store, const TIntSetting &s)
{
    return ReadSetting(store, s, s.def);
}

bool ReadSetting(const TSettingsStore &store, const TBoolSetting &s)
{
    return store.ReadBool(sec(s.id), name(s.id), s.def);
}

// The `def` passed in only matters for a missing value; a stored value outside the range is
// clamped, not replaced.
double ReadSetting(const TSettingsStore &store, const TFloatSetting &s, double def)
{
    return applyRange(store.ReadFloat(sec(s.id), name(s.id), def), s);
}

double ReadSetting(const TSettingsStore &store, const TFloatSetting &s)
{
    return ReadSetting(store, s, s.def);
}

TDateTime ReadSetting(const TSettingsStore &store, const TDateSetting &s)
{
    // Only days of the years 100 to 9999 are dates; anything beyond would
    // overflow every conversion to a calendar date.
    constexpr TDateTime firstDay = -657434.0;  // 1 January 100
    constexpr TDateTime dayAfterLast = 2958466.0;  // 1 January 10000
    const TDateTime v = store.ReadDate(sec(s.id), name(s.id), s.def);
    // The upper end is exclusive, so 1 January 10000 itself is refused and gives s.def.
    return v >= firstDay && v < dayAfterLast ? v : s.def;
}

QString ReadSetting(const TSettingsStore &store, const TStringSetting &s)
{
    return store.ReadString(sec(s.id), name(s.id), QString::fromLatin1(s.def));
}

QString ReadSetting(const TSettingsStore &store, const TFolderSetting &s)
{
    // No default is passed here; the missing case is left to ReadFolderItem.
    return store.ReadFolderItem(sec(s.id), name(s.id));
}

TColor ReadSetting(const TSettingsStore &store, const TColorSetting &s)
{
    const int v = store.ReadInteger(sec(s.id), name(s.id), int(s.def));
    // Only plain RGB values; anything with bits above the blue byte (a system
    // colour of another platform, or garbage) is not a colour we can show.
    return (quint32(v) & 0xFF000000u) ? s.def : TColor(v);
}

bool SettingExists(const TSettingsStore &store, const TSettingId &id)
{
    return store.ValueExists(sec(id), name(id));
}

void WriteSetting(TSettingsStore &store, const TIntSetting &s, int value)
{
    store.WriteInteger(sec(s.id), name(s.id), value);
}

void WriteSetting(TSettingsStore &store, const TBoolSetting &s, bool value)
{
    store.WriteBool(sec(s.id), name(s.id), value);
}

void WriteSetting(TSettingsStore &store, const TFloatSetting &s, double value)
{
    store.WriteFloat(sec(s.id), name(s.id), value);
}

void WriteSetting(TSettingsStore &store, const TDateSetting &s, TDateTime value)
{
    store.WriteDate(sec(s.id), name(s.id), value);
}

void WriteSetting(TSettingsStore &store, const TStringSetting &s, const QString &value)
{
    store.WriteString(sec(s.id), name(s.id), value);
}

void WriteSetting(TSettingsStore &store, const TFolderSetting &s, const QString &folder)
{
    store.WriteFolderItem(sec(s.id), name(s.id), folder);
}

void WriteSetting(TSettingsStore &store, const TColorSetting &s, TColor value)
{
    // Only the low 24 bits are written, so a value the colour reader would reject as not plain RGB
    // is never stored.
    store.WriteInteger(sec(s.id), name(s.id), int(value & 0x00FFFFFF));
}

void DeleteSetting(TSettingsStore &store, const TSettingId &id)
{
    store.DeleteValue(sec(id), name(id));
}

// Built once, on the first call, as a function-local static; later calls return the same vector.
// Each one-letter lambda turns a typed setting into a row whose default is text: booleans as "1"
// or "0", numbers and dates through QString::number.
const std::vector<TSettingInfo> &SettingsCatalog()
{
    using namespace Setting;
    static const std::vector<TSettingInfo> rows = [] {
        std::vector<TSettingInfo> r;
        auto add = [&r](const TSettingId &id, TSettingType t, const QString &def) {
            r.push_back({id, t, def});
        };
        auto i = [&](const TIntSetting &s) { add(s.id, stInteger, QString::number(s.def)); };
        auto b = [&](const TBoolSetting &s) { add(s.id, stBoolean, s.def ? QStringLiteral("1") : QStringLiteral("0")); };
        auto f = [&](const TFloatSetting &s) { add(s.id, stFloat, QString::number(s.def)); };
        auto d = [&](const TDateSetting &s) { add(s.id, stDate, QString::number(s.def)); };
        auto t = [&](const TStringSetting &s) { add(s.id, stString, QString::fromLatin1(s.def)); };
        // Colours are listed as integers, matching the way they are stored.
        auto c = [&](const TColorSetting &s) { add(s.id, stInteger, QString::number(s.def)); };
        b(ShowPicture); i(ThumbWidth); i(ThumbHeight); f(ThumbAspect); b(ThumbsHideCaptions);
        b(ThumbsQuality); b(SpecificFolder); t(StartupFolder); b(DoubleClickViewer); i(ColorScheme);
        t(UpdateUrl); b(AutoUpdateCheck);
        b(EnableCMS); b(ShowFilename); b(ShowFileData); b(ShowPrintMark); b(Reduce); b(Magnify);
        b(ResetZoom); b(MouseWheelZoom); b(MultiMonitor); i(ResampleQuality); i(RefMonPPI);
        i(FilenamePosTop); i(FilenamePosLeft); i(FiledataPosTop); i(FiledataPosLeft);
        i(NavPosFromBottom); i(NavPosFromRight); c(FilenameColor); c(FiledataColor);
        b(FilenameTransparent); b(FiledataTransparent); b(ShowNavButtons); i(SlideshowDelay);
        // The presence and folder-item rows carry no default text.
        add(AdvancedPosFromRight, stPresence, QString());
        b(ShowFolders); b(ShowHidden); b(SupportedOnly);
        f(Split1Rel); f(Split2Rel); i(SortColumn); i(SortDir); i(GroupColumn); i(ListStyle);
        add(LastFolder.id, stFolderItem, QString());
        t(LayoutPreset); t(Printer); d(LastUpdateCheck);
        i(WizardPageMode); b(PageModeActive); i(ActiveOutput); i(PDFSizeIndex); i(PdfDpi);
        f(CustomPdfWidth); f(CustomPdfHeight); b(CustomPdfInches); i(OutImageWidth);
        i(OutImageHeight); i(OutImageDpi); c(OutImageColor);
        i(ImageJpegQuality); i(ImagePngLevel); b(ImageTiffLzw);
        b(CacheSingleFile); t(CacheFileLocation); t(Language); b(ModeWizard);
        return r;
    }();
    return rows;
}

QString DefaultThumbCacheFolder(const TSettingsPaths &paths)
{
    // cleanPath removes a doubled separator; a cacheRoot of "/c/" gives "/c//thumbnails", cleaned
    // to "/c/thumbnails", then "/c/thumbnails/".
    return QDir::cleanPath(paths.cacheRoot + QStringLiteral("/thumbnails")) + QLatin1Char('/');
}

TResampleFilter ResampleFilterFor(int quality)
{
    // 0 gives nearest and 2 gives linear. 1 and every other number, including out-of-range ones,
    // give the fast linear filter.
    switch (quality) {
    case 0:
        return rfNearest;
    case 2:
        return rfLinear;
    default:
        return rfFastLinear;
    }
}

// Everything is gathered into a fresh TPreferences and copied into `prefs` only at the end, so
// fields not read here return to their defaults. A problem reported by either store is appended to
// `warnings` when it is given, and reading still goes on.
void LoadPreferences(const TSettingsPaths &paths, TPreferences &prefs, QStringList *warnings)
{
    using namespace Setting;
    TPreferences p;
    {
        // Display and thumbnail preferences come from the product file. The scope ends this store
        // before the shared file is opened.
        const TSettingsStore ini(paths.product);
        if (warnings && !ini.Problem().isEmpty())
            warnings->append(ini.Problem());
        p.ShowPicture = ReadSetting(ini, ShowPicture);
        p.ShowFilename = ReadSetting(ini, ShowFilename);
        p.ShowFileData = ReadSetting(ini, ShowFileData);
        p.ShowPrintMark = ReadSetting(ini, ShowPrintMark);
        p.Reduce = ReadSetting(ini, Reduce);
        p.Magnify = ReadSetting(ini, Magnify);
        p.ResetZoom = ReadSetting(ini, ResetZoom);
        p.MouseWheelZoom = ReadSetting(ini, MouseWheelZoom);
        p.MultiMonitor = ReadSetting(ini, MultiMonitor);
        p.ResampleQuality = ReadSetting(ini, ResampleQuality);
        p.EnableCMS = ReadSetting(ini, EnableCMS);
        p.ThumbWidth = ReadSetting(ini, ThumbWidth);
        p.ThumbHeight = ReadSetting(ini, ThumbHeight);
        p.ThumbAspect = ReadSetting(ini, ThumbAspect);
        p.ThumbsHideCaptions = ReadSetting(ini, ThumbsHideCaptions);
        p.ThumbsQuality = ReadSetting(ini, ThumbsQuality);
        p.SpecificFolder = ReadSetting(ini, SpecificFolder);
        p.StartupFolder = ReadSetting(ini, StartupFolder);
        p.DoubleClickViewer = ReadSetting(ini, DoubleClickViewer);
    }
    {
        const TSettingsStore ini(paths.shared);
        if (warnings && !ini.Problem().isEmpty())
            warnings->append(ini.Problem());
        // The cache settings live in the shared file.
        p.CacheSingleFile = ReadSetting(ini, CacheSingleFile);
        p.CacheFileLocation = ReadSetting(ini, CacheFileLocation);
    }
    // Derived from the quality read above rather than stored on its own.
    p.ResampleFilter = ResampleFilterFor(p.ResampleQuality);

    // The central thumbnail cache: a folder that is not set or no longer
    // exists gives way to the default one, made when it is missing.
    if (p.CacheFileLocation.isEmpty() || !QFileInfo(p.CacheFileLocation).isDir()) {
        // The default folder is kept even when mkpath fails; the failure only becomes a warning.
        p.CacheFileLocation = DefaultThumbCacheFolder(paths);
        if (!QDir().mkpath(p.CacheFileLocation) && warnings)
            warnings->append(QStringLiteral("The thumbnail cache folder \"%1\" could not be created.")
                                 .arg(p.CacheFileLocation));
    }
    // Adds a trailing slash to a folder read from the settings; the default folder already ends in
    // one.
    p.CacheFileLocation = withTrailingSlash(p.CacheFileLocation);
    prefs = p;
    ApplyDecoderPreferences(prefs);
}

void ApplyDecoderPreferences(const TPreferences &prefs)
{
    colour::SetEnabled(prefs.EnableCMS);
}

// Writes a subset of what LoadPreferences reads. ShowPicture, ShowFilename, ShowFileData,
// ShowPrintMark, ThumbWidth, ThumbHeight and CacheFileLocation are not written here.
bool SavePreferences(const TSettingsPaths &paths, const TPreferences &prefs, QString *error)
{
    using namespace Setting;
    bool ok = true;
    {
        TSettingsStore ini(paths.product);
        WriteSetting(ini, ResetZoom, prefs.ResetZoom);
        WriteSetting(ini, Reduce, prefs.Reduce);
        WriteSetting(ini, Magnify, prefs.Magnify);
        WriteSetting(ini, MouseWheelZoom, prefs.MouseWheelZoom);
        WriteSetting(ini, MultiMonitor, prefs.MultiMonitor);
        WriteSetting(ini, ResampleQuality, prefs.ResampleQuality);
        WriteSetting(ini, EnableCMS, prefs.EnableCMS);
        WriteSetting(ini, ThumbsHideCaptions, prefs.ThumbsHideCaptions);
        WriteSetting(ini, ThumbsQuality, prefs.ThumbsQuality);
        WriteSetting(ini, ThumbAspect, prefs.ThumbAspect);
        WriteSetting(ini, SpecificFolder, prefs.SpecificFolder);
        WriteSetting(ini, StartupFolder, prefs.StartupFolder);
        WriteSetting(ini, DoubleClickViewer, prefs.DoubleClickViewer);
        ok = ini.Flush(error);
    }
    {
        TSettingsStore ini(paths.shared);
        WriteSetting(ini, CacheSingleFile, prefs.CacheSingleFile);
        // A shared-file error fills `error` only when the product file succeeded, so the first
        // failure's message is the one reported. Either failure makes the result false.
        QString e;
        if (!ini.Flush(&e)) {
            if (ok && error)
                *error = e;
            ok = false;
        }
    }
    // What OK stores is in force at once, written or not.
    ApplyDecoderPreferences(prefs);
    return ok;
}

// Works on a copy and returns it corrected. Each bad field either falls back to the default
// TOutputSettings value or is clamped into its range.
TOutputSettings ClampOutputSettings(TOutputSettings out)
{
    using namespace Setting;
    const TOutputSettings defaults;
    if (out.PDFSizeIndex < PDFSizeIndex.lo || out.PDFSizeIndex > PDFSizeIndex.hi)
        out.PDFSizeIndex = defaults.PDFSizeIndex;
    // Only these four resolutions are accepted; any other, such as 96, falls back to the default.
    if (out.PdfDpi != 72 && out.PdfDpi != 150 && out.PdfDpi != 300 && out.PdfDpi != 600)
        out.PdfDpi = defaults.PdfDpi;

    // Custom PDF pages: at least 1 in either unit, at most 200 inches.
    const double maxSide = out.CustomPdfInches ? 200.0 : 508.0;
    auto side = [maxSide](double v, double def) {
        return std::isfinite(v) ? std::clamp(v, 1.0, maxSide) : def;
    };
    out.CustomPdfWidth = side(out.CustomPdfWidth, defaults.CustomPdfWidth);
    out.CustomPdfHeight = side(out.CustomPdfHeight, defaults.CustomPdfHeight);

    // Images: each side in 100..99999, and no more pixels than a page
    // bitmap can hold; a larger size is scaled down keeping its shape.
    out.OutImageWidth = std::clamp(out.OutImageWidth, OutImageWidth.lo, OutImageWidth.hi);
    out.OutImageHeight = std::clamp(out.OutImageHeight, OutImageHeight.lo, OutImageHeight.hi);
    // The product is formed in 64 bits because 99999 × 99999 overflows int.
    const qint64 pixels = qint64(out.OutImageWidth) * out.OutImageHeight;
    if (pixels > kMaxOutImagePixels) {
        // Scaling both sides by the square root of the ratio keeps the shape. Rounding, or raising
        // a side back to its lower bound, can leave the product over the limit, so the loop trims
        // the longer side one pixel at a time. Example: with a limit of 1,000,000, 2000 × 1000
        // gives f ≈ 0.7071 and 1414 × 707 = 999,698, so no trimming is needed.
        const double f = std::sqrt(double(kMaxOutImagePixels) / double(pixels));
        qint64 w = std::max<qint64>(OutImageWidth.lo, std::llround(out.OutImageWidth * f));
        qint64 h = std::max<qint64>(OutImageHeight.lo, std::llround(out.OutImageHeight * f));
        while (w * h > kMaxOutImagePixels) {
            if (w >= h)
                --w;
            else
                --h;
        }
        out.OutImageWidth = int(w);
        out.OutImageHeight = int(h);
    }
    out.OutImageDpi = std::clamp(out.OutImageDpi, OutImageDpi.lo, OutImageDpi.hi);
    // The same plain-RGB test that the colour reader applies.
    if (out.OutImageColor & 0xFF000000u)
        out.OutImageColor = defaults.OutImageColor;
    return out;
}

// The ranged numbers are read raw through the store rather than through ReadSetting. Out-of-range
// values therefore reach ClampOutputSettings, which corrects them by its own rules, such as the
// four allowed PdfDpi values.
void ReadOutputSettings(const TSettingsPaths &paths, TOutputSettings &out)
{
    using namespace Setting;
    const TSettingsStore ini(paths.product);
    TOutputSettings o;
    o.PDFSizeIndex = ini.ReadInteger(sec(PDFSizeIndex.id), name(PDFSizeIndex.id), PDFSizeIndex.def);
    o.PdfDpi = ini.ReadInteger(sec(PdfDpi.id), name(PdfDpi.id), PdfDpi.def);
    o.CustomPdfWidth = ini.ReadFloat(sec(CustomPdfWidth.id), name(CustomPdfWidth.id), CustomPdfWidth.def);
    o.CustomPdfHeight = ini.ReadFloat(sec(CustomPdfHeight.id), name(CustomPdfHeight.id), CustomPdfHeight.def);
    o.CustomPdfInches = ReadSetting(ini, CustomPdfInches);
    o.OutImageWidth = ini.ReadInteger(sec(OutImageWidth.id), name(OutImageWidth.id), OutImageWidth.def);
    o.OutImageHeight = ini.ReadInteger(sec(OutImageHeight.id), name(OutImageHeight.id), OutImageHeight.def);
    o.OutImageDpi = ini.ReadInteger(sec(OutImageDpi.id), name(OutImageDpi.id), OutImageDpi.def);
    o.OutImageColor = ReadSetting(ini, OutImageColor);
    out = ClampOutputSettings(o);
}

// Values are written as given, without clamping; ReadOutputSettings corrects them when they are
// next read.
bool WriteOutputSettings(const TSettingsPaths &paths, const TOutputSettings &out, QString *error)
{
    using namespace Setting;
    TSettingsStore ini(paths.product);
    WriteSetting(ini, PDFSizeIndex, out.PDFSizeIndex);
    WriteSetting(ini, PdfDpi, out.PdfDpi);
    WriteSetting(ini, CustomPdfWidth, out.CustomPdfWidth);
    WriteSetting(ini, CustomPdfHeight, out.CustomPdfHeight);
    WriteSetting(ini, CustomPdfInches, out.CustomPdfInches);
    WriteSetting(ini, OutImageWidth, out.OutImageWidth);
    WriteSetting(ini, OutImageHeight, out.OutImageHeight);
    WriteSetting(ini, OutImageDpi, out.OutImageDpi);
    WriteSetting(ini, OutImageColor, out.OutImageColor);
    return ini.Flush(error);
}

namespace {

// Two ASCII letters in lower case, or empty.
QString languageCode(const QString &text)
{
    const QString t = text.trimmed().toLower();
    // Example: " En " trims and lowers to "en", while "eng" and "e1" both give empty.
    if (t.size() != 2)
        return QString();
    for (QChar c : t)
        if (c < QLatin1Char('a') || c > QLatin1Char('z'))
            return QString();
    return t;
}

}  // namespace

QString ReadLanguage(const TSettingsPaths &paths)
{
    // A stored value that is not a two-letter code reads as empty.
    return languageCode(ReadSetting(paths, Setting::Language));
}

bool StoreLanguageChoice(const TSettingsPaths &paths, const QString &code, const QString &systemLanguage,
                         QString *error)
{
    TSettingsStore ini(paths.shared);
    const QString chosen = languageCode(code);
    // An invalid code, or one equal to the first two letters of the system language, deletes the
    // stored entry instead of writing it. For example, "de" with system language "de_DE" deletes
    // it.
    if (chosen.isEmpty() || chosen == systemLanguage.left(2).toLower())
        DeleteSetting(ini, Setting::Language.id);
    else
        WriteSetting(ini, Setting::Language, chosen);
    return ini.Flush(error);
}
