#pragma once
// Text tags: placeholders in the page and cell texts that are replaced by
// facts about the page or the picture when the text is drawn.
//
// Page tags begin with "&":
//   &N page count, &n page number, &P and &f folder path, &p folder name,
//   &D today's date (long), &d today's date (short), &t the time now,
//   && an ampersand, "& " is kept as it stands.
// Cell tags begin with a backslash:
//   \F file name, \f name without extension, \e extension, \P folder path,
//   \p folder name, \D \d \t modified date (long, short) and time,
//   \X \x \y created date (long, short) and time, \S size in KB,
//   \R width x height, \w width, \h height, \c colours, \b bits per pixel,
//   \# sequential number, \= one blank, \\ a backslash, "\ " is kept.
// Cell tags of the photo's own data (empty when the photo has none):
//   \K \k \m date taken (long, short) and time, \C camera, \L lens,
//   \E exposure (aperture, shutter, ISO, focal length), \a aperture,
//   \s shutter speed, \i ISO, \z focal length, \T title,
//   \B description, \W keywords.
//
// The text is read once from left to right: what a tag produces is never
// read again, so a file name holding "&" or "\" shows as it is. A tag
// character followed by anything else drops both; a trailing one is dropped.
#include "engine/layoutsettings.h"
#include "engine/picturelist.h"
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <array>

// What the page tags stand for on one page.
struct TPageTagFacts {
    int pageIndex = 0;   // 0-based page being drawn
    int pageCount = 1;   // number of pages of the layout (last page + 1)
    QString currentDir;  // folder the pictures were taken from
    QLocale locale;      // date, time and number formats (the user's: QLocale::system())
    QDateTime now;       // moment of drawing; invalid means the current time
};

QString ExpandPageTags(const QString &text, const TPageTagFacts &facts);

// The three page header parts (TextPH1..3) and the three page footer parts
// (TextPF1..3) of `settings`, expanded for one page.
struct TPageTexts {
    std::array<QString, 3> header;
    std::array<QString, 3> footer;
};
TPageTexts ExpandPageTexts(const TLayoutSettings &settings, const TPageTagFacts &facts);

// Cell tags of `text` for the picture `rec`. `listIndex` is its 0-based
// position in the picture list and `listCount` the number of records there
// (blank cells included); "\#" is empty when listIndex is negative.
QString ExpandCellTags(const TPictureRec &rec, const QString &text, int listIndex,
                       int listCount, const QLocale &locale);
// The same with position and count taken from `list`.
QString ExpandCellTags(const TPictureRec &rec, const QString &text,
                       const TPictureRecList &list, const QLocale &locale);

// The six caption lines of a cell: header 1..3, then footer 1..3. A manual
// label of the picture (texth1..textf3) stands as typed; an empty one gives
// way to the layout's tag text of that line, expanded.
using TCellTexts = std::array<QString, 6>;
TCellTexts ExpandCellTexts(const TLayoutSettings &settings, const TPictureRec &rec,
                           int listIndex, int listCount, const QLocale &locale);

// Pieces the cell tags are made of, for the labeling dialogs.
QString FileSizeKBText(qint64 bytes, const QLocale &locale);  // "1,500 KB"
QString SequenceNumberText(int listIndex, int listCount);      // "007"
