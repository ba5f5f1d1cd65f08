#pragma once
// Every value the program keeps between runs: which file (product or shared),
// section, name, type and default, and the range a value must lie in to be
// safe to use. Readers go through ReadSetting, which applies the default and
// the range, so a hand-edited or damaged file can never hand the program a
// thumbnail size of 0 or an image of 99999 x 99999 pixels.
//
// Window placement is kept by the windows themselves.
#include "engine/basetypes.h"
#include "engine/outputsettings.h"
#include "platform/settingsstore.h"
#include <QString>
#include <QStringList>
#include <vector>

enum TSettingsKey { skProduct = 0, skShared = 1 };

enum TSettingType {
    stInteger,
    stBoolean,
    stFloat,
    stDate,
    stString,
    stFolderItem,
    stPresence,  // only tested for existence
};

// What a read does with a number outside the range.
enum TOutOfRange {
    orClamp,    // a size or a delay: the nearest allowed value
    orDefault,  // an index or a choice: the default
};

struct TSettingId {
    TSettingsKey key;
    const char *section;
    const char *ident;
};

struct TIntSetting {
    TSettingId id;
    int def;
    int lo;
    int hi;
    TOutOfRange outside = orClamp;
};

struct TBoolSetting {
    TSettingId id;
    bool def;
};

struct TFloatSetting {
    TSettingId id;
    double def;
    double lo;
    double hi;
};

struct TDateSetting {
    TSettingId id;
    TDateTime def;
};

struct TStringSetting {
    TSettingId id;
    const char *def;
};

struct TFolderSetting {
    TSettingId id;
};

struct TColorSetting {
    TSettingId id;
    TColor def;
};

// The catalogue. Names are the value names.
namespace Setting {
// Product key, Options
constexpr TBoolSetting ShowPicture{{skProduct, "Options", "ShowPicture"}, true};
constexpr TIntSetting ThumbWidth{{skProduct, "Options", "ThumbWidth"}, 130, 100, 300};
// Height / width of thumbnails sized within 100..300 on both sides.
constexpr TFloatSetting ThumbAspect{{skProduct, "Options", "ThumbAspect"}, 1.0, 1.0 / 3.0, 3.0};
// The browser's slider sets the height to width x aspect, so a height lies
// anywhere from 100 / 3 to 300 x 3 (200 x 100 in the dialog, then the slider
// at 160, stores 80).
constexpr TIntSetting ThumbHeight{{skProduct, "Options", "ThumbHeight"}, 130, 33, 900};
constexpr TBoolSetting ThumbsHideCaptions{{skProduct, "Options", "ThumbsHideCaptions"}, false};
constexpr TBoolSetting ThumbsQuality{{skProduct, "Options", "ThumbsQuality"}, false};
constexpr TBoolSetting SpecificFolder{{skProduct, "Options", "SpecificFolder"}, false};
constexpr TStringSetting StartupFolder{{skProduct, "Options", "StartupFolder"}, ""};
constexpr TBoolSetting DoubleClickViewer{{skProduct, "Options", "DoubleClickViewer"}, true};
constexpr TIntSetting ColorScheme{{skProduct, "Options", "ColorScheme"}, 2, 0, 7, orDefault};
// The version service (an https:// address; packagers and tests point it
// elsewhere) and whether it is asked a few seconds after the start.
constexpr TStringSetting UpdateUrl{{skProduct, "Options", "UpdateUrl"},
                                   "https://www.orvelan.com/releases/getversion.php?product=sheetcrafter"};
constexpr TBoolSetting AutoUpdateCheck{{skProduct, "Options", "AutoUpdateCheck"}, true};

// Product key, Viewer
constexpr TBoolSetting EnableCMS{{skProduct, "Viewer", "EnableCMS"}, true};
constexpr TBoolSetting ShowFilename{{skProduct, "Viewer", "ShowFilename"}, true};
constexpr TBoolSetting ShowFileData{{skProduct, "Viewer", "ShowFileData"}, true};
constexpr TBoolSetting ShowPrintMark{{skProduct, "Viewer", "ShowPrintMark"}, true};
constexpr TBoolSetting Reduce{{skProduct, "Viewer", "Reduce"}, true};
constexpr TBoolSetting Magnify{{skProduct, "Viewer", "Magnify"}, false};
constexpr TBoolSetting ResetZoom{{skProduct, "Viewer", "ResetZoom"}, false};
constexpr TBoolSetting MouseWheelZoom{{skProduct, "Viewer", "MouseWheelZoom"}, true};
constexpr TBoolSetting MultiMonitor{{skProduct, "Viewer", "MultiMonitor"}, false};
constexpr TIntSetting ResampleQuality{{skProduct, "Viewer", "ResampleQuality"}, 1, 0, 2, orDefault};
// Panel positions are divided by it when the monitor's resolution changed.
constexpr TIntSetting RefMonPPI{{skProduct, "Viewer", "RefMonPPI"}, 96, 48, 960, orDefault};
constexpr TIntSetting FilenamePosTop{{skProduct, "Viewer", "FilenamePosTop"}, 5, -100000, 100000};
constexpr TIntSetting FilenamePosLeft{{skProduct, "Viewer", "FilenamePosLeft"}, 10, -100000, 100000};
constexpr TIntSetting FiledataPosTop{{skProduct, "Viewer", "FiledataPosTop"}, 30, -100000, 100000};
constexpr TIntSetting FiledataPosLeft{{skProduct, "Viewer", "FiledataPosLeft"}, 10, -100000, 100000};
constexpr TIntSetting NavPosFromBottom{{skProduct, "Viewer", "NavPosFromBottom"}, 0, -100000, 100000};
constexpr TIntSetting NavPosFromRight{{skProduct, "Viewer", "NavPosFromRight"}, 0, -100000, 100000};
constexpr TColorSetting FilenameColor{{skProduct, "Viewer", "FilenameColor"}, 0x808080};
constexpr TColorSetting FiledataColor{{skProduct, "Viewer", "FiledataColor"}, 0x808080};
constexpr TBoolSetting FilenameTransparent{{skProduct, "Viewer", "FilenameTransparent"}, true};
constexpr TBoolSetting FiledataTransparent{{skProduct, "Viewer", "FiledataTransparent"}, true};
constexpr TBoolSetting ShowNavButtons{{skProduct, "Viewer", "ShowNavButtons"}, true};
// Milliseconds; the viewer offers 1 to 60 seconds.
constexpr TIntSetting SlideshowDelay{{skProduct, "Viewer", "SlideshowDelay"}, 3000, 1000, 60000};
constexpr TSettingId AdvancedPosFromRight{skProduct, "Viewer", "AdvancedPosFromRight"};

// Product key, Filter
constexpr TBoolSetting ShowFolders{{skProduct, "Filter", "ShowFolders"}, true};
constexpr TBoolSetting ShowHidden{{skProduct, "Filter", "ShowHidden"}, false};
constexpr TBoolSetting SupportedOnly{{skProduct, "Filter", "SupportedOnly"}, true};

// Product key, Restore
// The browser passes 0.35 x screen height / screen width as the default of
// Split1Rel (ReadSetting with an explicit default).
constexpr TFloatSetting Split1Rel{{skProduct, "Restore", "Split1Rel"}, 0.35, 0.05, 0.95};
constexpr TFloatSetting Split2Rel{{skProduct, "Restore", "Split2Rel"}, 0.35, 0.05, 0.95};
constexpr TIntSetting SortColumn{{skProduct, "Restore", "SortColumn"}, 0, 0, 255, orDefault};
constexpr TIntSetting SortDir{{skProduct, "Restore", "SortDir"}, 0, 0, 2, orDefault};
// Any negative value turns grouping off.
constexpr TIntSetting GroupColumn{{skProduct, "Restore", "GroupColumn"}, 2, -1, 255, orClamp};
constexpr TIntSetting ListStyle{{skProduct, "Restore", "ListStyle"}, 4, 0, 4, orDefault};
constexpr TFolderSetting LastFolder{{skProduct, "Restore", "LastFolder"}};
constexpr TStringSetting LayoutPreset{{skProduct, "Restore", "LayoutPreset"}, "<None>"};
constexpr TStringSetting Printer{{skProduct, "Restore", "Printer"}, ""};
constexpr TDateSetting LastUpdateCheck{{skProduct, "Restore", "LastUpdateCheck"}, 0.0};

// Product key, Layout
constexpr TIntSetting WizardPageMode{{skProduct, "Layout", "WizardPageMode"}, 1, 0, 2, orDefault};
constexpr TBoolSetting PageModeActive{{skProduct, "Layout", "PageModeActive"}, false};
constexpr TIntSetting ActiveOutput{{skProduct, "Layout", "ActiveOutput"}, 0, 0, 2, orDefault};
constexpr TIntSetting PDFSizeIndex{{skProduct, "Layout", "PDFSizeIndex"}, 1, 0, 10, orDefault};
// One of 72, 150, 300, 600; ReadOutputSettings checks the set.
constexpr TIntSetting PdfDpi{{skProduct, "Layout", "PdfDpi"}, 150, 72, 600, orDefault};
// Custom PDF pages from 1 unit up to 200 inches, the largest page PDF viewers
// accept (ReadOutputSettings applies the upper limit in the stored unit).
constexpr TFloatSetting CustomPdfWidth{{skProduct, "Layout", "CustomPdfWidth"}, 8.0, 1.0, 508.0};
constexpr TFloatSetting CustomPdfHeight{{skProduct, "Layout", "CustomPdfHeight"}, 11.0, 1.0, 508.0};
constexpr TBoolSetting CustomPdfInches{{skProduct, "Layout", "CustomPdfInches"}, true};
constexpr TIntSetting OutImageWidth{{skProduct, "Layout", "OutImageWidth"}, 768, 100, 99999};
constexpr TIntSetting OutImageHeight{{skProduct, "Layout", "OutImageHeight"}, 1024, 100, 99999};
constexpr TIntSetting OutImageDpi{{skProduct, "Layout", "OutImageDpi"}, 96, 50, 1200};
constexpr TColorSetting OutImageColor{{skProduct, "Layout", "OutImageColor"}, clWhite};
// The options of the picture formats an image export writes.
constexpr TIntSetting ImageJpegQuality{{skProduct, "Layout", "ImageJpegQuality"}, 90, 1, 100};
constexpr TIntSetting ImagePngLevel{{skProduct, "Layout", "ImagePngLevel"}, 3, 0, 9};
constexpr TBoolSetting ImageTiffLzw{{skProduct, "Layout", "ImageTiffLzw"}, true};

// Shared key
constexpr TBoolSetting CacheSingleFile{{skShared, "Options", "CacheSingleFile"}, true};
constexpr TStringSetting CacheFileLocation{{skShared, "Options", "CacheFileLocation"}, ""};
// Two lower-case letters; missing means the system's language.
constexpr TStringSetting Language{{skShared, "Options", "Language"}, ""};
constexpr TBoolSetting ModeWizard{{skShared, "Messages", "ModeWizard"}, true};
}  // namespace Setting

// The largest output image, in pixels. 99999 x 99999 at 4 bytes a pixel would
// need 40 GB; a stored size above this is scaled down keeping its shape.
constexpr qint64 kMaxOutImagePixels = 100'000'000;

// One row of the catalogue, for listing and checking it as a whole.
struct TSettingInfo {
    TSettingId id;
    TSettingType type;
    QString defaultText;  // the default as it would be written
};
const std::vector<TSettingInfo> &SettingsCatalog();

// The file that holds the values of a key.
QString SettingsFileFor(const TSettingsPaths &paths, TSettingsKey key);

// Typed reads with the catalogue's default and range. The store must be the
// file of the setting's key.
int ReadSetting(const TSettingsStore &store, const TIntSetting &s);
int ReadSetting(const TSettingsStore &store, const TIntSetting &s, int def);
bool ReadSetting(const TSettingsStore &store, const TBoolSetting &s);
double ReadSetting(const TSettingsStore &store, const TFloatSetting &s);
double ReadSetting(const TSettingsStore &store, const TFloatSetting &s, double def);
TDateTime ReadSetting(const TSettingsStore &store, const TDateSetting &s);
QString ReadSetting(const TSettingsStore &store, const TStringSetting &s);
QString ReadSetting(const TSettingsStore &store, const TFolderSetting &s);
TColor ReadSetting(const TSettingsStore &store, const TColorSetting &s);
bool SettingExists(const TSettingsStore &store, const TSettingId &id);

void WriteSetting(TSettingsStore &store, const TIntSetting &s, int value);
void WriteSetting(TSettingsStore &store, const TBoolSetting &s, bool value);
void WriteSetting(TSettingsStore &store, const TFloatSetting &s, double value);
void WriteSetting(TSettingsStore &store, const TDateSetting &s, TDateTime value);
void WriteSetting(TSettingsStore &store, const TStringSetting &s, const QString &value);
void WriteSetting(TSettingsStore &store, const TFolderSetting &s, const QString &folder);
void WriteSetting(TSettingsStore &store, const TColorSetting &s, TColor value);
void DeleteSetting(TSettingsStore &store, const TSettingId &id);

// The same, opening and closing the setting's file for the one value.
template <class S>
auto ReadSetting(const TSettingsPaths &paths, const S &s)
{
    const TSettingsStore store(SettingsFileFor(paths, s.id.key));
    return ReadSetting(store, s);
}
template <class S, class V>
bool WriteSetting(const TSettingsPaths &paths, const S &s, const V &value, QString *error = nullptr)
{
    TSettingsStore store(SettingsFileFor(paths, s.id.key));
    WriteSetting(store, s, value);
    return store.Flush(error);
}

// The default thumbnail cache folder: the desktop's shared one,
// <cache>/thumbnails/ ($XDG_CACHE_HOME/thumbnails/).
QString DefaultThumbCacheFolder(const TSettingsPaths &paths);

// The preference load at start: fills `prefs` from both files, derives the
// resampling filter and settles the thumbnail cache folder (a missing or
// vanished folder becomes the default one, which is created). Messages about
// damaged files or a cache folder that cannot be made go to `warnings`.
void LoadPreferences(const TSettingsPaths &paths, TPreferences &prefs, QStringList *warnings = nullptr);
// Hands the preferences that are settings of the picture decoders to them
// (EnableCMS: colour management for the whole program). The preference
// load and SavePreferences call it.
void ApplyDecoderPreferences(const TPreferences &prefs);
// What the preferences dialog stores on OK (the thumbnail size itself is
// stored by the browser when it closes); the decoders' preferences take
// effect at once (ApplyDecoderPreferences).
bool SavePreferences(const TSettingsPaths &paths, const TPreferences &prefs, QString *error = nullptr);

// Scaling filter for a stored quality; anything but 0, 1, 2 counts as 1.
TResampleFilter ResampleFilterFor(int quality);

// The output settings of the layout window (product key, Layout).
void ReadOutputSettings(const TSettingsPaths &paths, TOutputSettings &out);
bool WriteOutputSettings(const TSettingsPaths &paths, const TOutputSettings &out, QString *error = nullptr);
// Brings stored output settings into the ranges the output can render.
TOutputSettings ClampOutputSettings(TOutputSettings out);

// The interface language chosen by the user: two lower-case letters, or
// empty for the system's language (also when the stored code is not two
// letters).
QString ReadLanguage(const TSettingsPaths &paths);
// Stores the user's choice; the choice of the system's own language (its
// first two letters) removes the value instead.
bool StoreLanguageChoice(const TSettingsPaths &paths, const QString &code, const QString &systemLanguage,
                         QString *error = nullptr);
