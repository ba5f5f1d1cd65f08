/*
 * Remembers a window's normal rectangle and maximised state in a settings store, in a section
 * named after the monitor arrangement, so each arrangement keeps its own placement. SavePlacement
 * and RestorePlacement build that name from the current screens and pass it to WritePlacement and
 * ReadPlacement, which checks stored values against the work area. A second group fits a window's
 * outer frame onto the screen it overlaps most: FitFrameOnScreen computes the rectangle, and
 * PlaceByFrame and the TKeepOnScreen event filter apply it with the frame margins taken off.
 * KeepOnScreen attaches that filter once per window, and the filter re-checks after each showing
 * until the window manager has framed the window.
 */
#include "services/placement.h"
#include "platform/settingsstore.h"
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {
// Below this size a stored rectangle is not trusted and ReadPlacement uses the whole work area.
constexpr int kMinWidth = 320;
constexpr int kMinHeight = 240;
}

QList<TMonitorInfo> CurrentMonitors()
{
    QList<TMonitorInfo> out;
    const QScreen *primary = QGuiApplication::primaryScreen();
    for (const QScreen *s : QGuiApplication::screens()) {
        TMonitorInfo m;
        // Logical DPI times the pixel ratio, e.g. 96 × 2.0 = 192; a change of scaling therefore
        // gives a new arrangement name.
        m.ppi = int(std::lround(s->logicalDotsPerInch() * s->devicePixelRatio()));
        m.primary = s == primary;
        m.geometry = s->geometry();
        out.append(m);
    }
    return out;
}

QString MonitorConfiguration(const QList<TMonitorInfo> &monitors)
{
    QStringList parts;
    for (int i = 0; i < monitors.size(); ++i) {
        const TMonitorInfo &m = monitors[i];
        // A primary 1920×1080 monitor at the origin, index 0, at 96 DPI gives
        // "0=96DPI(True,0,0,1920,1080)"; changing this format would make stored placements
        // unreachable.
        parts.append(QStringLiteral("%1=%2DPI(%3,%4,%5,%6,%7)")
                         .arg(i)
                         .arg(m.ppi)
                         .arg(m.primary ? QStringLiteral("True") : QStringLiteral("False"))
                         .arg(m.geometry.left())
                         .arg(m.geometry.top())
                         .arg(m.geometry.width())
                         .arg(m.geometry.height()));
    }
    return parts.join(QLatin1Char(':'));
}

QString MonitorConfiguration()
{
    return MonitorConfiguration(CurrentMonitors());
}

TWindowPlacement ReadPlacement(const TSettingsStore &store, const QString &configuration, const QRect &workArea)
{
    TWindowPlacement p;
    const QString &sec = configuration;
    // Each value missing from the store defaults to the matching edge or size of the work area.
    const int top = store.ReadInteger(sec, QStringLiteral("Top"), workArea.top());
    const int left = store.ReadInteger(sec, QStringLiteral("Left"), workArea.left());
    const int height = store.ReadInteger(sec, QStringLiteral("Height"), workArea.height());
    const int width = store.ReadInteger(sec, QStringLiteral("Width"), workArea.width());
    p.normal = QRect(left, top, width, height);
    // A hand-edited or foreign value must not make the window vanish.
    if (width < kMinWidth || height < kMinHeight || width > 4 * workArea.width() || height > 4 * workArea.height()
        || !p.normal.intersects(workArea))
        p.normal = workArea;
    const int state = store.ReadInteger(sec, QStringLiteral("WindowState"), ssNormal);
    // A program that starts minimised looks as if it did not start.
    p.showState = state == ssMaximized ? ssMaximized : ssNormal;
    return p;
}

void WritePlacement(TSettingsStore &store, const QString &configuration, const TWindowPlacement &placement)
{
    const QString &sec = configuration;
    store.WriteInteger(sec, QStringLiteral("Top"), placement.normal.top());
    store.WriteInteger(sec, QStringLiteral("Left"), placement.normal.left());
    store.WriteInteger(sec, QStringLiteral("Height"), placement.normal.height());
    store.WriteInteger(sec, QStringLiteral("Width"), placement.normal.width());
    store.WriteInteger(sec, QStringLiteral("WindowState"), placement.showState);
}

void SavePlacement(QWidget *form, const QString &settingsFile)
{
    TWindowPlacement p;
    // Falls back to the current geometry when Qt reports no valid normal geometry.
    p.normal = form->normalGeometry().isValid() ? form->normalGeometry() : form->geometry();
    if (form->isMaximized())
        p.showState = ssMaximized;
    else if (form->isMinimized())
        p.showState = ssMinimized;
    TSettingsStore store(settingsFile);
    WritePlacement(store, MonitorConfiguration(), p);
}

void RestorePlacement(QWidget *form, const QString &settingsFile)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen a 1024×768 area at the origin stands in.
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const TSettingsStore store(settingsFile);
    const TWindowPlacement p = ReadPlacement(store, MonitorConfiguration(), work);
    form->setGeometry(p.normal);
    if (p.showState == ssMaximized)
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
}

QRect MonitorRectFor(const QList<QRect> &monitors, int monitor, bool secondScreenMode)
{
    if (monitors.isEmpty())
        return {};
    // With two monitors, monitor 1 in second-screen mode gives target 2, which is out of range, so
    // monitor 0 is used.
    int target = secondScreenMode ? monitor + 1 : monitor;
    if (target < 0 || target >= monitors.size())
        target = 0;
    return monitors[target];
}

int MonitorOf(const QWidget *form)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    const QScreen *s = form && form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    // A screen missing from the list gives -1, reported as monitor 0.
    const int i = int(screens.indexOf(const_cast<QScreen *>(s)));
    return i < 0 ? 0 : i;
}

void PlaceOnMonitor(QWidget *form, int monitor, bool secondScreenMode)
{
    QList<QRect> rects;
    for (const QScreen *s : QGuiApplication::screens())
        rects.append(s->geometry());
    const QRect r = MonitorRectFor(rects, monitor, secondScreenMode);
    // An empty monitor list gives a null rectangle, and the window is left where it is.
    if (r.isValid())
        form->setGeometry(r);
}

QRect FitFrameOnScreen(const QRect &frame, const QRect &available)
{
    if (!available.isValid())
        return frame;
    const int w = std::min(frame.width(), available.width());
    const int h = std::min(frame.height(), available.height());
    // Since w is no wider than the area, the clamp's upper bound is never below its lower one; a
    // 800-wide frame at x=500 on a 1024-wide area at 0 moves to x=224.
    const int x = std::clamp(frame.x(), available.x(), available.x() + available.width() - w);
    const int y = std::clamp(frame.y(), available.y(), available.y() + available.height() - h);
    return QRect(x, y, w, h);
}

namespace {

QMargins MarginsOf(const QWidget *w)
{
    const QRect f = w->frameGeometry(), g = w->geometry();
    // The gaps between the outer frame and the client rectangle on each side; right() and bottom()
    // are inclusive in both, so the differences hold.
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                    f.bottom() - g.bottom());
}

bool Framed(const QWidget *w)
{
    // A frame equal to the client geometry means the window manager has not framed the window yet,
    // so its margins would read as zero.
    return w->isVisible() && w->isWindow() && !(w->windowFlags() & Qt::FramelessWindowHint) &&
           w->frameGeometry() != w->geometry();
}

const QScreen *ScreenFor(const QRect &r)
{
    const QScreen *best = nullptr;
    // Starting below zero means some screen is chosen even when none overlaps; a best overlap of
    // zero then gives the primary screen instead.
    qint64 bestArea = -1;
    for (const QScreen *s : QGuiApplication::screens()) {
        const QRect i = s->geometry().intersected(r);
        const qint64 a = i.isValid() ? qint64(i.width()) * i.height() : 0;
        if (a > bestArea) {
            bestArea = a;
            best = s;
        }
    }
    if (bestArea <= 0)
        best = QGuiApplication::primaryScreen();
    return best;
}

// Puts a framed window back on its screen's available area after it was
// shown: window managers tell the frame only once the window is mapped.
class TKeepOnScreen : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *w = static_cast<QWidget *>(o);
        switch (e->type()) {
        case QEvent::Show:
            // Set on every Show, so each showing gets one successful check.
            m_pending = true;
            Check(w);
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            // Later moves, resizes and state changes re-check only while no check has yet got past
            // the frame test.
            if (m_pending)
                Check(w);
            break;
        default:
            break;
        }
        // Lets the window receive every event as usual; the filter only watches.
        return QObject::eventFilter(o, e);
    }

private:
    void Check(QWidget *w)
    {
        // Returns before clearing the flag, so an unframed, maximised or full-screen window is
        // checked again on its next move, resize or state change.
        if (!Framed(w) || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return;
        m_pending = false;
        const QRect frame = w->frameGeometry();
        const QScreen *s = ScreenFor(frame);
        if (!s)
            return;
        const QRect fitted = FitFrameOnScreen(frame, s->availableGeometry());
        if (fitted != frame)
            w->setGeometry(fitted.marginsRemoved(MarginsOf(w)));
    }

    bool m_pending = false;
};

}  // namespace

QMargins WindowFrameMargins(const QWidget *form)
{
    // The window's own margins first, else those of any other framed top-level window; with none,
    // zero margins treat the frame as the client rectangle.
    if (form && Framed(form))
        return MarginsOf(form);
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w != form && Framed(w))
            return MarginsOf(w);
    return QMargins();
}

void PlaceByFrame(QWidget *form, const QRect &frame)
{
    if (!form || !frame.isValid())
        return;
    const QScreen *s = ScreenFor(frame);
    // When no screen is found the frame is used unfitted.
    const QRect fitted = s ? FitFrameOnScreen(frame, s->availableGeometry()) : frame;
    form->setGeometry(fitted.marginsRemoved(WindowFrameMargins(form)));
}

void KeepOnScreen(QWidget *form)
{
    // The object name marks an installed filter, so repeated calls add only one; as the window's
    // child it is deleted with it.
    if (form && !form->findChild<QObject *>(QStringLiteral("keepOnScreen"), Qt::FindDirectChildrenOnly)) {
        auto *k = new TKeepOnScreen(form);
        k->setObjectName(QStringLiteral("keepOnScreen"));
        form->installEventFilter(k);
    }
}
