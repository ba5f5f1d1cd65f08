#pragma once
// Window placement remembered per arrangement of monitors, and placing a
// window over one monitor.
//
// Qt works in device-independent pixels (its high-dpi scaling), so the
// stored position and size are already independent of the monitor's
// resolution and are kept as they are.
#include <QList>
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
