#pragma once
// Papers between the platform's print dialogs and the print system: the
// dialogs name their page sizes by the driver's names ("A4", "4x6"), the
// print system by its media names ("iso_a4_210x297mm").
#include <QList>
#include <QPageSize>
#include <QSizeF>
#include <QString>

// Of the page sizes a print dialog offers for a printer, the one that is the
// printer's paper `media` (print-system name, `mm` its size, portrait): the
// one of that name, else the nearest in size within a millimetre; an
// invalid size when none is.
QPageSize DialogPageSize(const QList<QPageSize> &offered, const QString &media, QSizeF mm);
