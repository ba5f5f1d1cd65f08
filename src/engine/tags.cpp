#include "engine/tags.h"
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

const QChar kDelimiter = QLatin1Char('/');

// The pair starting at `i`: the tag character and the one code point after
// it. Returns the length of that code point (0 when the text ends), so a
// character outside the basic plane is taken or dropped whole.
int NextCodePointLength(const QString &text, int i)
{
    if (i >= text.size())
        return 0;
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return 2;
    return 1;
}

// Copies `text`, handing the character after every tag character to
// `replace`, which appends what the tag stands for (nothing for a pair it
// does not know).
template <typename Replace>
QString Scan(const QString &text, QChar tagChar, Replace replace)
{
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != tagChar) {
            out.append(c);
            ++i;
            continue;
        }
        const int len = NextCodePointLength(text, i + 1);
        if (len == 1)
            replace(text.at(i + 1), out);
        i += 1 + len;
    }
    return out;
}

// A folder path without its trailing delimiters; the root stays "/".
QString WithoutTrailingDelimiter(const QString &dir)
{
    QString d = dir;
    while (d.size() > 1 && d.endsWith(kDelimiter))
        d.chop(1);
    return d;
}

// The last component of a folder path, surrounding blanks trimmed.
QString LastComponent(const QString &dir)
{
    const QString d = WithoutTrailingDelimiter(dir);
    if (d == kDelimiter)
        return QString();
    return d.mid(d.lastIndexOf(kDelimiter) + 1).trimmed();
}

QString FileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(kDelimiter) + 1);
}

// The folder part of a path, without the trailing delimiter ("/" for a file
// directly in the root, empty for a bare name).
QString FolderOf(const QString &path)
{
    const int slash = path.lastIndexOf(kDelimiter);
    if (slash < 0)
        return QString();
    return slash == 0 ? QString(kDelimiter) : path.left(slash);
}

// The extension of a file name with its dot, or empty when it has no dot.
QString ExtensionWithDot(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

// A day-number date-time as calendar date and wall-clock time. Taken apart
// by hand, not through a local QDateTime, so that a stored time that falls
// into a daylight-saving gap is shown as it was stored.
bool SplitDateTime(TDateTime d, QDate &date, QTime &time)
{
    if (d == 0 || !std::isfinite(d) || std::fabs(d) > 3e6)
        return false;  // 0: the date is not known
    const double whole = std::trunc(d);
    qint64 ms = std::llround(std::fabs(d - whole) * 86400000.0);
    qint64 days = qint64(whole);
    if (ms >= 86400000) {
        ms -= 86400000;
        ++days;
    }
    date = QDate(1899, 12, 30).addDays(days);
    time = QTime::fromMSecsSinceStartOfDay(int(ms));
    return date.isValid();
}

enum class TDatePart { LongDate, ShortDate, ShortTime };

QString FormatStamp(TDateTime d, TDatePart part, const QLocale &locale)
{
    QDate date;
    QTime time;
    if (!SplitDateTime(d, date, time))
        return QString();
    switch (part) {
    case TDatePart::LongDate: return locale.toString(date, QLocale::LongFormat);
    case TDatePart::ShortDate: return locale.toString(date, QLocale::ShortFormat);
    case TDatePart::ShortTime: return locale.toString(time, QLocale::ShortFormat);
    }
    return QString();
}

}  // namespace

QString FileSizeKBText(qint64 bytes, const QLocale &locale)
{
    // Kilobytes rounded to the nearest, halves to the even neighbour; exact
    // in integers for every size. Worked on the magnitude so that a negative
    // size rounds the same way.
    const bool negative = bytes < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(bytes) : quint64(bytes);
    quint64 kb = magnitude / 1024;
    const quint64 rest = magnitude % 1024;
    if (rest > 512 || (rest == 512 && (kb & 1)))
        ++kb;
    if (kb == 0)
        return QStringLiteral(" KB");  // zero shows no digit at all
    // Every three digits carry the user's thousands separator, whatever
    // grouping the locale uses for other numbers (some leave four digits
    // ungrouped, some group by two above the thousands).
    const QString digits = QString::number(kb);
    const QString separator = locale.groupSeparator();
    QString text;
    if (negative)
        text += QLatin1Char('-');
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += separator;
        text += digits.at(i);
    }
    return text + QStringLiteral(" KB");
}

QString SequenceNumberText(int listIndex, int listCount)
{
    if (listIndex < 0)
        return QString();
    const int width = int(QString::number(std::max(listCount, 0)).size());
    return QStringLiteral("%1").arg(qint64(listIndex) + 1, width, 10, QLatin1Char('0'));
}

QString ExpandPageTags(const QString &text, const TPageTagFacts &facts)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    const QDateTime now = facts.now.isValid() ? facts.now : QDateTime::currentDateTime();
    const QLocale &loc = facts.locale;
    return Scan(text, QLatin1Char('&'), [&](QChar tag, QString &out) {
        switch (tag.unicode()) {
        case 'N': out += QString::number(facts.pageCount); break;
        case 'n': out += QString::number(qint64(facts.pageIndex) + 1); break;
        case 'P':
        case 'f': out += WithoutTrailingDelimiter(facts.currentDir); break;
        case 'p': out += LastComponent(facts.currentDir); break;
        case 'D': out += loc.toString(now.date(), QLocale::LongFormat); break;
        case 'd': out += loc.toString(now.date(), QLocale::ShortFormat); break;
        case 't': out += loc.toString(now.time(), QLocale::ShortFormat); break;
        case '&': out += QLatin1Char('&'); break;
        case ' ': out += QLatin1String("& "); break;
        default: break;
        }
    });
}

TPageTexts ExpandPageTexts(const TLayoutSettings &settings, const TPageTagFacts &facts)
{
    TPageTexts t;
    TPageTagFacts f = facts;
    if (!f.now.isValid())
        f.now = QDateTime::currentDateTime();  // one moment for all six parts
    t.header = {ExpandPageTags(settings.TextPH1, f), ExpandPageTags(settings.TextPH2, f),
                ExpandPageTags(settings.TextPH3, f)};
    t.footer = {ExpandPageTags(settings.TextPF1, f), ExpandPageTags(settings.TextPF2, f),
                ExpandPageTags(settings.TextPF3, f)};
    return t;
}

QString ExpandCellTags(const TPictureRec &rec, const QString &text, int listIndex,
                       int listCount, const QLocale &locale)
{
    if (!text.contains(QLatin1Char('\\')))
        return text;
    // File facts come from the path the picture was chosen by, so a picture
    // taken out of an archive shows its name and folder there.
    const QString &path = rec.sourcefilepath;
    return Scan(text, QLatin1Char('\\'), [&](QChar tag, QString &out) {
        switch (tag.unicode()) {
        case 'F': out += FileNameOf(path); break;
        case 'f': {
            const QString name = FileNameOf(path);
            out += name.left(name.size() - ExtensionWithDot(name).size());
            break;
        }
        case 'e': {
            const QString ext = ExtensionWithDot(FileNameOf(path));
            if (ext.size() >= 2)
                out += ext.mid(1);
            break;
        }
        case 'P': out += FolderOf(path); break;
        case 'p': out += LastComponent(FolderOf(path)); break;
        case 'D': out += FormatStamp(rec.filemodified, TDatePart::LongDate, locale); break;
        case 'd': out += FormatStamp(rec.filemodified, TDatePart::ShortDate, locale); break;
        case 't': out += FormatStamp(rec.filemodified, TDatePart::ShortTime, locale); break;
        case 'X': out += FormatStamp(rec.filecreated, TDatePart::LongDate, locale); break;
        case 'x': out += FormatStamp(rec.filecreated, TDatePart::ShortDate, locale); break;
        case 'y': out += FormatStamp(rec.filecreated, TDatePart::ShortTime, locale); break;
        case 'S': out += FileSizeKBText(rec.filesize, locale); break;
        case 'R':
            out += QString::number(rec.width) + QLatin1String(" x ") + QString::number(rec.height);
            break;
        case 'w': out += QString::number(rec.width); break;
        case 'h': out += QString::number(rec.height); break;
        case 'c': out += QString::number(rec.colors); break;
        case 'b': out += QString::number(rec.bits); break;
        case 'K': out += FormatStamp(rec.ptime, TDatePart::LongDate, locale); break;
        case 'k': out += FormatStamp(rec.ptime, TDatePart::ShortDate, locale); break;
        case 'm': out += FormatStamp(rec.ptime, TDatePart::ShortTime, locale); break;
        case 'C': out += rec.pcamera; break;
        case 'L': out += rec.plens; break;
        case 'E': {
            QStringList parts;
            for (const QString *p : {&rec.pfnumber, &rec.pshutter, &rec.piso, &rec.pzoom})
                if (!p->isEmpty())
                    parts << *p;
            out += parts.join(QStringLiteral(", "));
            break;
        }
        case 'a': out += rec.pfnumber; break;
        case 's': out += rec.pshutter; break;
        case 'i': out += rec.piso; break;
        case 'z': out += rec.pzoom; break;
        case 'T': out += rec.ptitle; break;
        case 'B': out += rec.pdescription; break;
        case 'W': out += rec.pkeywords; break;
        case '#': out += SequenceNumberText(listIndex, listCount); break;
        case '=': out += QLatin1Char(' '); break;
        case '\\': out += QLatin1Char('\\'); break;
        case ' ': out += QLatin1String("\\ "); break;
        default: break;
        }
    });
}

QString ExpandCellTags(const TPictureRec &rec, const QString &text,
                       const TPictureRecList &list, const QLocale &locale)
{
    return ExpandCellTags(rec, text, list.IndexOf(&rec), list.Count(), locale);
}

TCellTexts ExpandCellTexts(const TLayoutSettings &settings, const TPictureRec &rec,
                           int listIndex, int listCount, const QLocale &locale)
{
    const std::array<const QString *, 6> manual = {&rec.texth1, &rec.texth2, &rec.texth3,
                                                   &rec.textf1, &rec.textf2, &rec.textf3};
    const std::array<const QString *, 6> tagged = {&settings.TextCH1, &settings.TextCH2,
                                                   &settings.TextCH3, &settings.TextCF1,
                                                   &settings.TextCF2, &settings.TextCF3};
    TCellTexts t;
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = manual[i]->isEmpty()
                   ? ExpandCellTags(rec, *tagged[i], listIndex, listCount, locale)
                   : *manual[i];
    return t;
}
