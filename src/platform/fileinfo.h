#pragma once
// File facts: dates and sizes as the picture list and the viewer show them.
#include "base/basetypes.h"
#include <QDateTime>
#include <QString>

// Conversion between QDateTime and the day-number date-time.
TDateTime DateTimeToTDateTime(const QDateTime &dt);  // wall-clock fields of dt
QDateTime TDateTimeToDateTime(TDateTime d);          // as local time

// A UTC file time stamp as local date-time, with the zone rules in force at
// that date. An invalid stamp gives 0.
TDateTime FileTimeToLocal(const QDateTime &utc);

// Looks the file up; on success sets modified, created and size. A missing
// file leaves the outputs unchanged. Returns whether the file was found.
bool ReadFileTimes(const QString &path, TDateTime &modified, TDateTime &created, qint64 &size);

// Creation date (when `Created` and known), else last-write date; 0 when the
// file is not found.
TDateTime GetFileDate(const QString &path, bool Created);

// File size in bytes, -1 when the file is not found.
qint64 GetFileSize64(const QString &path);
