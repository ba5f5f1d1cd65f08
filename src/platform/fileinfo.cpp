#include "platform/fileinfo.h"
#include <QFileInfo>
#include <QTimeZone>
#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
}

TDateTime DateTimeToTDateTime(const QDateTime &dt)
{
    if (!dt.isValid())
        return 0;
    const double days = double(kEpoch.daysTo(dt.date()));
    const double frac = double(dt.time().msecsSinceStartOfDay()) / 86400000.0;
    // Before the epoch the fraction counts away from day zero.
    return days >= 0 ? days + frac : days - frac;
}

QDateTime TDateTimeToDateTime(TDateTime d)
{
    if (!std::isfinite(d) || std::fabs(d) > 3e6)
        return QDateTime();
    const double whole = std::trunc(d);
    const double frac = std::fabs(d - whole);
    qint64 ms = qint64(std::llround(frac * 86400000.0));
    qint64 days = qint64(whole);
    if (ms >= 86400000) {
        // The time of day rounded up to midnight: the next calendar day,
        // also before the epoch, where the fraction counts forward as well.
        ms -= 86400000;
        days += 1;
    }
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::LocalTime);
}

TDateTime FileTimeToLocal(const QDateTime &utc)
{
    if (!utc.isValid())
        return 0;
    // toLocalTime applies the offset (and daylight saving) of that instant.
    return DateTimeToTDateTime(utc.toLocalTime());
}

bool ReadFileTimes(const QString &path, TDateTime &modified, TDateTime &created, qint64 &size)
{
    QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists())
        return false;
    modified = FileTimeToLocal(fi.lastModified().toUTC());
    // Not every file system records a creation time; where it is missing the
    // last-write time stands in, so a "created" caption never shows 1899.
    const QDateTime birth = fi.birthTime();
    created = birth.isValid() ? FileTimeToLocal(birth.toUTC()) : modified;
    size = fi.size();
    return true;
}

TDateTime GetFileDate(const QString &path, bool Created)
{
    TDateTime modified = 0, created = 0;
    qint64 size = 0;
    if (!ReadFileTimes(path, modified, created, size))
        return 0;
    if (Created && created != 0)
        return created;
    return modified;
}

qint64 GetFileSize64(const QString &path)
{
    QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists())
        return -1;
    return fi.size();
}
