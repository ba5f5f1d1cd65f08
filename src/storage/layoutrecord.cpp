/*
 * Reads, writes and edits a layout record through one table, Fields, whose rows each name a file
 * entry, its value kind, a check with its bounds, and a getter and setter on TLayoutSettings.
 * ReadLayoutRecord walks the table in order: it reads each entry from a TDataFile with the
 * built-in default from Initial(), sanitizes the value and sets it on a copy. WriteLayoutRecord
 * walks the same table and stores every value inside a grouped update, joining the caller's update
 * when there is one. SetLayoutValueFromText and LayoutValueAsText look a row up by key, ignoring
 * case, and convert between text and the typed value.
 */
#include "storage/layoutrecord.h"

#include "storage/datafile.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <variant>

namespace {

// The messages of this file, under one translation context.
struct Tr {
    // Gives the static tr() functions the translation context LayoutRecord, so every message here
    // is looked up there.
    Q_DECLARE_TR_FUNCTIONS(LayoutRecord)
};

using Value = std::variant<qint32, double, bool, QString>;

// Picks the variant alternative a row's getter returns and its setter expects; reading any other
// alternative would throw std::bad_variant_access.
enum class Kind { Integer, Double, Boolean, String };

// How a value is checked, on reading a file and on setting it from text.
enum class Check {
    None,
    Clamp,     // a quantity: brought into [lo, hi] when read
    Choice,    // one of lo..hi; anything else reads as the default
    Flag01,    // 1 is on, anything else off (the picture border)
    // On reading, a colour passes sanitized unchanged; only parse applies its 0..0xFFFFFF bounds.
    Colour,    // 0x00BBGGRR
    NonEmpty,  // a font family name
};

// lo and hi are doubles for integer and double rows alike. Boolean and string rows carry bounds
// that nothing reads. get and set are captureless lambdas turned into function pointers, which
// lets the table be constexpr.
struct Field {
    const char *key;
    Kind kind;
    Check check;
    double lo, hi;
    Value (*get)(const TLayoutSettings &);
    void (*set)(TLayoutSettings &, const Value &);
};

// The getter widens the member to qint32, and the setter casts back to the member's own type
// through decltype, so enum and narrower integer members fit the same row shape.
#define SC_INT(key, member, check, lo, hi)                                                     \
    Field{key, Kind::Integer, Check::check, lo, hi,                                            \
          [](const TLayoutSettings &s) -> Value { return qint32(s.member); },                  \
          [](TLayoutSettings &s, const Value &v) { s.member = decltype(s.member)(std::get<qint32>(v)); }}
// Every double row is a clamped quantity.
#define SC_DBL(key, member, lo, hi)                                                            \
    Field{key, Kind::Double, Check::Clamp, lo, hi,                                             \
          [](const TLayoutSettings &s) -> Value { return s.member; },                          \
          [](TLayoutSettings &s, const Value &v) { s.member = std::get<double>(v); }}
#define SC_BOOL(key, member)                                                                   \
    Field{key, Kind::Boolean, Check::None, 0, 1,                                               \
          [](const TLayoutSettings &s) -> Value { return s.member; },                          \
          [](TLayoutSettings &s, const Value &v) { s.member = std::get<bool>(v); }}
#define SC_STR(key, member, check)                                                             \
    Field{key, Kind::String, Check::check, 0, 0,                                               \
          [](const TLayoutSettings &s) -> Value { return s.member; },                          \
          [](TLayoutSettings &s, const Value &v) { s.member = std::get<QString>(v); }}
// Exposes one bit of the font's Style as a boolean; setFlag sets or clears only that bit.
#define SC_STYLE(key, font, flag)                                                              \
    Field{key, Kind::Boolean, Check::None, 0, 1,                                               \
          [](const TLayoutSettings &s) -> Value { return bool(s.font.Style & flag); },         \
          [](TLayoutSettings &s, const Value &v) { s.font.setFlag(flag, std::get<bool>(v)); }}
// The key is built by adjoining literals: "FontName" "PH" becomes "FontNamePH".
#define SC_FONT(part, font)                                                                    \
    SC_STR("FontName" part, font.Name, NonEmpty)
// Four rows per font, with keys such as "FontStylePHBold".
#define SC_STYLES(part, font)                                                                  \
    SC_STYLE("FontStyle" part "Bold", font, fsBold),                                           \
    SC_STYLE("FontStyle" part "Italic", font, fsItalic),                                       \
    SC_STYLE("FontStyle" part "Underline", font, fsUnderline),                                 \
    SC_STYLE("FontStyle" part "StrikeOut", font, fsStrikeOut)

// Largest font size and photo side we accept; larger values only come from
// damaged files and would make the renderers allocate without bound.
constexpr int MaxFontSize = 500;
// rangeText and parse also recognise the photo side rows by this upper bound and refuse 0 for
// them.
constexpr double MaxPhotoSide = 100.0;  // inches

// The record in the order it is read and written; the page footer texts
// follow the last row.
constexpr Field Fields[] = {
    SC_INT("PageMode", PageMode, Choice, 0, 2),
    SC_INT("Columns", Columns, Clamp, LayoutLimits::MinGrid, LayoutLimits::MaxGrid),
    SC_INT("Rows", Rows, Clamp, LayoutLimits::MinGrid, LayoutLimits::MaxGrid),
    SC_INT("PictureBorder", PictureBorder, Flag01, 0, 1),
    SC_BOOL("DropShadow", DropShadow),
    SC_DBL("Spacing", Spacing, 0, LayoutLimits::MaxSpacing),
    SC_INT("SpacingUnit", SpacingUnit, Choice, 0, 2),
    SC_BOOL("RotateBestFit", RotateBestFit),
    SC_BOOL("CounterClockwise", CounterClockwise),
    SC_INT("DimOrientation", DimOrientation, Choice, 0, 2),
    SC_DBL("DimWidth", DimWidth, 0, MaxPhotoSide),
    SC_DBL("DimHeight", DimHeight, 0, MaxPhotoSide),
    SC_BOOL("Inches", Inches),
    SC_BOOL("Landscape", Landscape),
    SC_BOOL("GrowToFit", GrowToFit),
    SC_BOOL("AlignBaseline", AlignBaseline),
    SC_BOOL("DrawCutLines", DrawCutLines),
    SC_STR("ImageFilename", ImageFilename, None),
    SC_INT("BackgroundOpacity", BackgroundOpacity, Clamp, LayoutLimits::MinOpacity, LayoutLimits::MaxOpacity),
    SC_BOOL("UseImageAsLogo", UseImageAsLogo),
    SC_INT("LogoPosition", LogoPosition, Choice, 0, 5),
    SC_DBL("LogoHeight", LogoHeight, 0, LayoutLimits::MaxLogoHeight),
    SC_INT("LogoHeightUnit", LogoHeightUnit, Choice, 0, 2),
    SC_DBL("MarginL", MarginL, 0, LayoutLimits::MaxMargin),
    SC_DBL("MarginT", MarginT, 0, LayoutLimits::MaxMargin),
    SC_DBL("MarginR", MarginR, 0, LayoutLimits::MaxMargin),
    SC_DBL("MarginB", MarginB, 0, LayoutLimits::MaxMargin),
    SC_INT("MarginUnit", MarginUnit, Choice, 0, 2),
    SC_FONT("PH", FontPH),
    SC_FONT("PF", FontPF),
    SC_FONT("CH", FontCH),
    SC_FONT("CF", FontCF),
    SC_INT("FontSizePH", FontPH.Size, Clamp, 1, MaxFontSize),
    SC_INT("FontSizePF", FontPF.Size, Clamp, 1, MaxFontSize),
    SC_INT("FontSizeCH", FontCH.Size, Clamp, 1, MaxFontSize),
    SC_INT("FontSizeCF", FontCF.Size, Clamp, 1, MaxFontSize),
    SC_INT("FontColorPH", FontPH.Color, Colour, 0, 0xFFFFFF),
    SC_INT("FontColorPF", FontPF.Color, Colour, 0, 0xFFFFFF),
    SC_INT("FontColorCH", FontCH.Color, Colour, 0, 0xFFFFFF),
    SC_INT("FontColorCF", FontCF.Color, Colour, 0, 0xFFFFFF),
    SC_STYLES("PH", FontPH),
    SC_STYLES("PF", FontPF),
    SC_STYLES("CH", FontCH),
    SC_STYLES("CF", FontCF),
    SC_STR("TextPH1", TextPH1, None),
    SC_STR("TextPH2", TextPH2, None),
    SC_STR("TextPH3", TextPH3, None),
    SC_STR("TextCH1", TextCH1, None),
    SC_STR("TextCH2", TextCH2, None),
    SC_STR("TextCH3", TextCH3, None),
    SC_STR("TextCF1", TextCF1, None),
    SC_STR("TextCF2", TextCF2, None),
    SC_STR("TextCF3", TextCF3, None),
    SC_BOOL("AlignToCellH", AlignToCellH),
    SC_BOOL("AlignToCellF", AlignToCellF),
    SC_BOOL("InsidePictureH", InsidePictureH),
    SC_BOOL("InsidePictureF", InsidePictureF),
    SC_BOOL("MultilineCF", MultilineCF),
    SC_INT("AlignCF", AlignCF, Choice, 0, 2),
    SC_STR("TextPF1", TextPF1, None),
    SC_STR("TextPF2", TextPF2, None),
    SC_STR("TextPF3", TextPF3, None),
};

#undef SC_INT
#undef SC_DBL
#undef SC_BOOL
#undef SC_STR
#undef SC_STYLE
#undef SC_FONT
#undef SC_STYLES

// Built once, on first use; its members are the defaults for missing entries and for values that
// sanitized rejects.
const TLayoutSettings &Initial()
{
    static const TLayoutSettings initial;
    return initial;
}

// A value read from a file, made safe for the engine.
Value sanitized(const Field &f, Value v)
{
    // The fallback comes from the built-in settings, not from the caller's current ones.
    const Value def = f.get(Initial());
    switch (f.kind) {
    case Kind::Integer: {
        const qint32 i = std::get<qint32>(v);
        switch (f.check) {
        case Check::Clamp:
            // A Columns value below MinGrid becomes MinGrid; one above MaxGrid becomes MaxGrid.
            return std::clamp<qint32>(i, qint32(f.lo), qint32(f.hi));
        case Check::Choice:
            // Out-of-range choices are not clamped: a PageMode of 7, outside 0..2, reads as the
            // default.
            return i < f.lo || i > f.hi ? def : v;
        case Check::Flag01:
            // A stored 2 reads as 0; only exactly 1 is on.
            return qint32(i == 1 ? 1 : 0);
        default:
            return v;
        }
    }
    case Kind::Double: {
        const double d = std::get<double>(v);
        // Checked before clamping, because std::clamp returns NaN unchanged, since every
        // comparison with it is false.
        if (!std::isfinite(d))
            return def;
        // A Spacing of -3 becomes 0.
        return std::clamp(d, f.lo, f.hi);
    }
    case Kind::String:
        // An empty font family name falls back to the built-in one.
        if (f.check == Check::NonEmpty && std::get<QString>(v).isEmpty())
            return def;
        return v;
    case Kind::Boolean:
        return v;
    }
    // Reached only when kind holds a value outside the enumeration.
    return v;
}

// Linear search; "rows" finds "Rows". Returns null for an unknown key.
const Field *fieldFor(const QString &key)
{
    for (const Field &f : Fields)
        if (key.compare(QLatin1String(f.key), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// The expected-value part of the invalid-value message, derived from the row's kind, check and
// bounds.
QString rangeText(const Field &f)
{
    switch (f.kind) {
    case Kind::Boolean:
        return Tr::tr("0, 1, true or false");
    case Kind::Integer:
        if (f.check == Check::Colour)
            return Tr::tr("a colour 0x00BBGGRR from 0 to 0xFFFFFF (decimal or 0x hex)");
        return Tr::tr("a whole number from %1 to %2").arg(qint32(f.lo)).arg(qint32(f.hi));
    case Kind::Double:
        // Worded "above 0" because parse refuses 0 for these rows.
        if (f.lo == 0 && f.hi == MaxPhotoSide)
            return Tr::tr("a number above 0 and up to %1").arg(f.hi);
        return Tr::tr("a number from %1 to %2").arg(f.lo).arg(f.hi);
    case Kind::String:
        return f.check == Check::NonEmpty ? Tr::tr("a font family name") : Tr::tr("any text");
    }
    return {};
}

// The value `raw` stands for, into `out`; false when it is not valid.
bool parse(const Field &f, const QString &raw, Value &out)
{
    // Trimmed for matching; plain text rows still store the untrimmed raw text.
    const QString t = raw.trimmed();
    bool ok = false;
    switch (f.kind) {
    case Kind::Boolean:
        // Only 1/0 and true/false, in any case, are accepted; "yes" is refused.
        if (t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            out = true;
            return true;
        }
        if (t == QLatin1String("0") || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            out = false;
            return true;
        }
        return false;
    case Kind::Integer: {
        qlonglong i = 0;
        // Colours also accept hex behind 0x: "0xFF8000" gives 16744448.
        if (f.check == Check::Colour && t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            i = t.mid(2).toLongLong(&ok, 16);
        else
            i = t.toLongLong(&ok, 10);
        // The range is checked on the 64-bit value before narrowing, so "5000000000" is refused
        // instead of wrapping.
        if (!ok || i < f.lo || i > f.hi)
            return false;
        out = qint32(i);
        return true;
    }
    case Kind::Double: {
        // The C locale makes "2.5" valid whatever the user's locale is; "2,5" is refused.
        const double d = QLocale::c().toDouble(t, &ok);
        if (!ok || !std::isfinite(d) || d < f.lo || d > f.hi)
            return false;
        if (f.hi == MaxPhotoSide && d <= 0)
            return false;
        out = d;
        return true;
    }
    case Kind::String:
        // Texts are taken as typed, including their spaces.
        if (f.check == Check::NonEmpty && t.isEmpty())
            return false;
        // Font names are stored trimmed; other texts keep their spaces.
        out = QString(f.check == Check::NonEmpty ? t : raw);
        return true;
    }
    return false;
}

}  // namespace

// Keys in table order; they also appear in the unknown-setting message.
QStringList LayoutRecordKeys()
{
    QStringList keys;
    for (const Field &f : Fields)
        keys.append(QLatin1String(f.key));
    return keys;
}

// Every row is set on the copy, so a missing entry resets its member to the built-in default
// instead of keeping the value in s. A preselected mode replaces the stored PageMode.
void ReadLayoutRecord(TDataFile &file, const QString &section, TLayoutSettings &s,
                      std::optional<TPageMode> preselectedMode)
{
    // Read into a copy, so that a file that fails half-way changes nothing.
    TLayoutSettings r = s;
    for (const Field &f : Fields) {
        const QString key = QLatin1String(f.key);
        // The preselected mode is used as given and is not sanitized.
        if (preselectedMode && key == QLatin1String("PageMode")) {
            r.PageMode = *preselectedMode;
            continue;
        }
        const Value def = f.get(Initial());
        Value v;
        switch (f.kind) {
        case Kind::Integer:
            v = file.ReadInteger(section, key, std::get<qint32>(def));
            break;
        case Kind::Double:
            v = file.ReadDouble(section, key, std::get<double>(def));
            break;
        case Kind::Boolean:
            v = file.ReadBoolean(section, key, std::get<bool>(def));
            break;
        case Kind::String:
            v = file.ReadString(section, key, std::get<QString>(def));
            break;
        }
        // Sanitizing also covers values a foreign or damaged file stores out of range.
        f.set(r, sanitized(f, std::move(v)));
    }
    s = std::move(r);
}

void WriteLayoutRecord(TDataFile &file, const QString &section, const TLayoutSettings &s)
{
    // The direction of the automatic turn matters wherever pictures are
    // turned: with rotation for best fit, and always outside the grid mode.
    const bool ccwInForce = s.RotateBestFit || s.PageMode != pmColumnsRows;
    // Inside a caller's update the record joins that update. Otherwise it opens its own, so the
    // whole record replaces the file in one step.
    const bool ownUpdate = !file.InUpdate();
    if (ownUpdate)
        file.BeginUpdate();
    try {
        for (const Field &f : Fields) {
            const QString key = QLatin1String(f.key);
            if (!ccwInForce && key == QLatin1String("CounterClockwise"))
                continue;  // keep what was stored while it was in force
            const Value v = f.get(s);
            switch (f.kind) {
            case Kind::Integer:
                file.WriteInteger(section, key,
                                  f.check == Check::Flag01 ? (std::get<qint32>(v) == 1 ? 1 : 0) : std::get<qint32>(v));
                break;
            case Kind::Double:
                file.WriteDouble(section, key, std::get<double>(v));
                break;
            case Kind::Boolean:
                file.WriteBoolean(section, key, std::get<bool>(v));
                break;
            case Kind::String:
                file.WriteString(section, key, std::get<QString>(v));
                break;
            }
        }
        // Commits only an update this function opened; a caller's update stays open for the caller
        // to commit.
        if (ownUpdate)
            file.CommitUpdate();
    } catch (...) {
        // Discards only its own update, then rethrows; a caller's update is left for the caller to
        // roll back.
        if (ownUpdate)
            file.RollbackUpdate();
        throw;
    }
}

// On failure s is unchanged and error, when given, names either the known keys or the expected
// values.
bool SetLayoutValueFromText(TLayoutSettings &s, const QString &key, const QString &text, QString *error)
{
    const Field *f = fieldFor(key);
    if (!f) {
        if (error)
            *error = Tr::tr("Unknown layout setting “%1”. Known settings: %2.")
                         .arg(key, LayoutRecordKeys().join(QLatin1String(", ")));
        return false;
    }
    Value v;
    if (!parse(*f, text, v)) {
        if (error)
            *error = Tr::tr("Invalid value “%1” for %2: expected %3.")
                         .arg(text, QLatin1String(f->key), rangeText(*f));
        return false;
    }
    // parse has already enforced the row's bounds, so the value is set without sanitized.
    f->set(s, v);
    return true;
}

// An unknown key gives an empty string, which cannot be told apart from an empty text value.
QString LayoutValueAsText(const TLayoutSettings &s, const QString &key)
{
    const Field *f = fieldFor(key);
    if (!f)
        return {};
    const Value v = f->get(s);
    switch (f->kind) {
    case Kind::Integer:
        // Zero-padded to six hex digits: 255 gives "0x0000FF", which parse reads back.
        if (f->check == Check::Colour)
            return QLatin1String("0x")
                   + QString::number(quint32(std::get<qint32>(v)), 16).toUpper().rightJustified(6, u'0');
        return QString::number(std::get<qint32>(v));
    case Kind::Double:
        // The shortest text that reads back as the same double, with a dot as decimal point, so
        // parse's C-locale reading accepts it.
        return QString::number(std::get<double>(v), 'g', QLocale::FloatingPointShortest);
    case Kind::Boolean:
        // These words are accepted by parse, so the text can be set back.
        return std::get<bool>(v) ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::String:
        return std::get<QString>(v);
    }
    return {};
}
