#include "platform/printing/dialogpaper.h"
#include "platform/printing/papernames.h"
#include <cups/cups.h>
#include <cmath>

QPageSize DialogPageSize(const QList<QPageSize> &offered, const QString &media, QSizeF mm)
{
    bool borderless = false;
    const QString key = MediaKey(media, &borderless);
    int found = -1;
    // The size first, as it stands: names may mean other sizes to a driver.
    double bestOff = 0;
    for (qsizetype i = 0; i < offered.size(); ++i) {
        const QSizeF s = offered[i].size(QPageSize::Millimeter);
        const double off = qMax(qAbs(s.width() - mm.width()), qAbs(s.height() - mm.height()));
        bool offeredBorderless = false;
        MediaKey(offered[i].key(), &offeredBorderless);
        if (off <= 1.0 && (found < 0 || off < bestOff - 0.01 ||
                           (qAbs(off - bestOff) <= 0.01 && offeredBorderless == borderless))) {
            found = int(i);
            bestOff = off;
        }
    }
    // Then the driver's name for the print system's one.
    for (qsizetype i = 0; i < offered.size() && found < 0; ++i) {
        bool offeredBorderless = false;
        const QString driverKey = MediaKey(offered[i].key(), &offeredBorderless);
        const pwg_media_t *pm = pwgMediaForPPD(driverKey.toUtf8().constData());
        if (pm && QString::fromUtf8(pm->pwg) == key && offeredBorderless == borderless)
            found = int(i);
    }
    if (found < 0) {
        // A dialog's own idea of a standard size may differ from the
        // driver's paper of that name ("SuperB").
        const QString name = PaperNameKey(ReadablePaperName(
            media, int(std::lround(mm.width() * 100)), int(std::lround(mm.height() * 100)), false));
        for (qsizetype i = 0; i < offered.size() && found < 0; ++i)
            if (PaperNameKey(offered[i].key()) == name || PaperNameKey(offered[i].name()) == name)
                found = int(i);
    }
    return found >= 0 ? offered[found] : QPageSize();
}
