/*
 * Turns print-system media names into names people read, and reduces paper names to keys that can
 * be compared. ReadablePaperName strips the borderless suffix with MediaKey, splits the rest at
 * underscores and asks StandardName for a known name of the class. Failing that, it looks the size
 * up in kStandardSizes within a millimetre. As a last resort it lets SizeText print the size in
 * inches, centimetres or millimetres. PaperNameKey works on its own and needs no prior call.
 */
#include "platform/printing/papernames.h"
#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace {

// Names of the standard media whose names say more than their size.
QString StandardName(const QString &className)
{
    // The anchors make the whole class name match, so iso_sra3 gives "SRA3" but a class with
    // anything after the digits falls through to the later tests.
    static const QRegularExpression series(QStringLiteral("^iso_(a|b|c|ra|sra)(\\d+)$"));
    QRegularExpressionMatch m = series.match(className);
    if (m.hasMatch())
        return m.captured(1).toUpper() + m.captured(2);
    static const QRegularExpression jis(QStringLiteral("^jis_b(\\d+)$"));
    m = jis.match(className);
    if (m.hasMatch())
        return QStringLiteral("JIS B") + m.captured(1);
    static const QRegularExpression arch(QStringLiteral("^na_arch-([a-e])$"));
    m = arch.match(className);
    if (m.hasMatch())
        return QStringLiteral("Arch ") + m.captured(1).toUpper();
    // Only na_c, na_d and na_e match; na_letter and the like have more than one letter after na_
    // and reach the list below.
    static const QRegularExpression ansi(QStringLiteral("^na_([c-e])$"));
    m = ansi.match(className);
    if (m.hasMatch())
        return QStringLiteral("ANSI ") + m.captured(1).toUpper();
    // 2A0 and 4A0 have a digit right after iso_, which the series pattern above does not take.
    if (className == QLatin1String("iso_2a0"))
        return QStringLiteral("2A0");
    if (className == QLatin1String("iso_4a0"))
        return QStringLiteral("4A0");
    // Names in words go through the translator under the Printer context; letter-and-number names
    // above are left untranslated.
    if (className == QLatin1String("na_letter"))
        return QCoreApplication::translate("Printer", "US Letter");
    if (className == QLatin1String("na_legal"))
        return QCoreApplication::translate("Printer", "US Legal");
    if (className == QLatin1String("na_executive"))
        return QCoreApplication::translate("Printer", "Executive");
    if (className == QLatin1String("na_ledger"))
        return QCoreApplication::translate("Printer", "Ledger");
    if (className == QLatin1String("na_invoice"))
        return QCoreApplication::translate("Printer", "Statement");
    if (className == QLatin1String("na_foolscap"))
        return QCoreApplication::translate("Printer", "Foolscap");
    if (className == QLatin1String("na_super-a"))
        return QStringLiteral("Super A");
    if (className == QLatin1String("na_super-b"))
        return QStringLiteral("Super B");
    if (className == QLatin1String("iso_dl"))
        return QCoreApplication::translate("Printer", "DL envelope");
    if (className == QLatin1String("na_number-10"))
        return QCoreApplication::translate("Printer", "Envelope #10");
    if (className == QLatin1String("na_monarch"))
        return QCoreApplication::translate("Printer", "Monarch envelope");
    // An empty result makes ReadablePaperName try the size instead.
    return QString();
}

// Standard papers a custom size may be within a millimetre of, in
// hundredths of a millimetre.
struct TStandardSize {
    const char *className;
    int width, length;
};
// Searched in order, and the first entry within a millimetre on both sides wins, so order would
// matter only if two entries lay that close.
const TStandardSize kStandardSizes[] = {
    {"iso_a0", 84100, 118900}, {"iso_a1", 59400, 84100}, {"iso_a2", 42000, 59400},
    {"iso_a3", 29700, 42000},  {"iso_a4", 21000, 29700}, {"iso_a5", 14800, 21000},
    {"iso_a6", 10500, 14800},  {"iso_b3", 35300, 50000}, {"iso_b4", 25000, 35300},
    {"iso_b5", 17600, 25000},  {"jis_b3", 36400, 51500}, {"jis_b4", 25700, 36400},
    {"jis_b5", 18200, 25700},  {"jis_b6", 12800, 18200}, {"na_letter", 21590, 27940},
    {"na_legal", 21590, 35560}, {"na_executive", 18415, 26670}, {"na_ledger", 27940, 43180},
};

QString Number(double v, int decimals)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString s = locale.toString(v, 'f', decimals);
    const QChar point = locale.decimalPoint().at(0);
    // Trimming happens only when a decimal point is present, so a whole number printed with no
    // decimals, such as 100, keeps its zeros.
    if (s.contains(point)) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(point))
            s.chop(1);
    }
    return s;
}

// The size in the unit the media name gives it in.
QString SizeText(const QString &sizePart, int width, int length)
{
    // Matches size parts like "8.5x11in" or "210x297mm"; anything else leaves m without a match.
    static const QRegularExpression re(QStringLiteral("^([0-9.]+)x([0-9.]+)(mm|in)$"));
    const QRegularExpressionMatch m = re.match(sizePart);
    const QChar times(0x00D7);
    // Inch sizes keep the numbers written in the name, to at most three decimals: "4x6in" gives "4
    // × 6 in".
    if (m.hasMatch() && m.captured(3) == QLatin1String("in"))
        return QStringLiteral("%1 %2 %3 in")
            .arg(Number(m.captured(1).toDouble(), 3), times, Number(m.captured(2).toDouble(), 3));
    // Without a matching size part, the size comes from width and length in hundredths of a
    // millimetre: 8900 and 12700 give 89 and 127.
    const double w = m.hasMatch() ? m.captured(1).toDouble() : width / 100.0;
    const double l = m.hasMatch() ? m.captured(2).toDouble() : length / 100.0;
    // Photo sizes in whole centimetres are known by them ("10 × 15 cm").
    if (std::fmod(w, 10.0) == 0.0 && std::fmod(l, 10.0) == 0.0)
        return QStringLiteral("%1 %2 %3 cm").arg(Number(w / 10, 0), times, Number(l / 10, 0));
    // Whole millimetres, rounded by Number: 148.52 gives 149.
    return QStringLiteral("%1 %2 %3 mm").arg(Number(w, 0), times, Number(l, 0));
}

}  // namespace

// Each suffix is tested once, in this order and ignoring case, against what earlier chops left;
// "x_borderless.fb" loses only ".fb".
QString MediaKey(const QString &media, bool *borderless)
{
    QString key = media;
    bool bl = false;
    for (const char *suffix : {"_borderless", ".borderless", ".fullbleed", ".fb"}) {
        if (key.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) {
            key.chop(int(qstrlen(suffix)));
            bl = true;
        }
    }
    // The out-parameter is optional and written only when given.
    if (borderless)
        *borderless = bl;
    return key;
}

// A name of only spaces or punctuation gives an empty key, which equals the key of any other such
// name.
QString PaperNameKey(const QString &name)
{
    QString key;
    for (const QChar c : name)
        if (c.isLetterOrNumber())
            key += c.toLower();
    return key;
}

QString ReadablePaperName(const QString &media, int width, int length, bool noteBorderless)
{
    bool borderless = false;
    const QString key = MediaKey(media, &borderless);
    // "na_letter_8.5x11in" splits into na, letter and 8.5x11in, so StandardName is asked about
    // "na_letter".
    const QStringList parts = key.split(QLatin1Char('_'));
    QString name;
    // Custom names and names of fewer than three parts skip the class lookup;
    // "custom_100x150mm_100x150mm" would otherwise offer "custom_100x150mm" as a class.
    if (parts.size() >= 3 && parts[0] != QLatin1String("custom"))
        name = StandardName(parts[0] + QLatin1Char('_') + parts[1]);
    if (name.isEmpty()) {
        // A custom size the print system made of a standard one that is a
        // little off (a driver's A5 of 148.52 x 209.9 mm).
        for (const TStandardSize &s : kStandardSizes)
            if (qAbs(s.width - width) <= 100 && qAbs(s.length - length) <= 100) {
                // Every table entry names a class StandardName knows, and the break keeps the
                // first match.
                name = StandardName(QString::fromLatin1(s.className));
                break;
            }
    }
    if (name.isEmpty())
        name = SizeText(parts.size() >= 3 ? parts[2] : QString(), width, length);
    // The note wraps whichever name was chosen, through the translator.
    if (borderless && noteBorderless)
        name = QCoreApplication::translate("Printer", "%1 (borderless)").arg(name);
    return name;
}
