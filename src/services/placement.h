#pragma once
// Window placement remembered per arrangement of monitors, and placing a
// window over one monitor.
//
// Qt works in device-independent pixels (its high-dpi scaling), so the
// stored position and size are already independent of the monitor's
// resolution and are kept as they are.
#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>

class QWidget;
class TSettingsStore;

struct TMonitorInfo {
    int ppi = 96;
    bool primary = false;
    QRect geometry;  // device-independent pixels
};

// The monitors of the desktop in the system's order.
QList<TMonitorInfo> CurrentMonitors();

// The name under which the placement for this arrangement is stored: one
// "N=PPIDPI(Primary,left,top,width,height)" text per monitor, joined by ":".
QString MonitorConfiguration(const QList<TMonitorInfo> &monitors);
QString MonitorConfiguration();

enum TShowState { ssNormal = 1, ssMinimized = 2, ssMaximized = 3 };

struct TWindowPlacement {
    QRect normal;  // the window's normal (not maximised) rectangle
    int showState = ssNormal;
};

// The placement stored for `configuration` in `store`; what is missing comes
// from `workArea` (the whole work area, normal state). A rectangle that no
// longer meets the work area, or is smaller than a usable window, is put
// back onto it.
TWindowPlacement ReadPlacement(const TSettingsStore &store, const QString &configuration, const QRect &workArea);
void WritePlacement(TSettingsStore &store, const QString &configuration, const TWindowPlacement &placement);

// The same for a window and the program's settings file.
void SavePlacement(QWidget *form, const QString &settingsFile);
void RestorePlacement(QWidget *form, const QString &settingsFile);

// The rectangle a window covers on monitor `monitor` (0 based): the next
// monitor in second-screen mode, monitor 0 when that number is beyond the
// last one.
QRect MonitorRectFor(const QList<QRect> &monitors, int monitor, bool secondScreenMode);
void PlaceOnMonitor(QWidget *form, int monitor, bool secondScreenMode);
// The number of the monitor that holds most of `form`.
int MonitorOf(const QWidget *form);

// `frame` (a window's outer rectangle, title bar and borders included)
// made to fit `available`: no larger than it, and moved inside it.
QRect FitFrameOnScreen(const QRect &frame, const QRect &available);

// The frame a window has around its client area: known once a window
// manager has framed it, otherwise taken from another framed top-level
// window of the program (they all get the same frame), or none.
QMargins WindowFrameMargins(const QWidget *form);

// Places a top-level window so that its frame covers `frame`, fitted on
// the available area (without panels and docks) of the screen that holds
// most of it.
void PlaceByFrame(QWidget *form, const QRect &frame);

// Keeps a window's frame on the available area of its screen: once it has
// been shown and framed, a window whose title bar or edges lie off the
// screen is moved (and if need be shrunk) back onto it, once per showing,
// so that a placement stored for a larger or another monitor still shows
// the whole window. Installed on the window; owned by it.
void KeepOnScreen(QWidget *form);
