/*
 * Turns the layout's error flags and the record count into the status text, the preview message
 * and the output switch; ShowLayoutStatus also resets the page counters when the result asks for
 * it.
 */
#include "engine/layoutstatus.h"
#include <QCoreApplication>

namespace {

QString Tr(const char *text)
{
    return QCoreApplication::translate("LayoutStatus", text);
}

TLayoutStatus Blocked(TLayoutStatusCase c, const char *status, const char *message)
{
    TLayoutStatus s;
    s.Case = c;
    s.StatusText = QStringLiteral(" ") + Tr(status);
    s.PreviewMessage = Tr(message);
    s.IsError = true;
    s.ResetPage = true;
    s.OutputsEnabled = false;
    return s;
}

}  // namespace

TLayoutStatus LayoutStatus(const TLayoutState &state, int recordCount)
{
    // The flags are checked in this order, so with several set the spacing error wins. Each one
    // blocks the outputs and resets the page.
    if (state.SpacingExceeded)
        return Blocked(lscSpacingExceeded, "Spacing exceeds cell dimensions",
                       "Reduce spacing, columns, rows or margins");
    if (state.MarginsExceeded)
        return Blocked(lscMarginsExceeded, "Margins exceed page dimensions",
                       "Reduce margins or select larger page format");
    if (state.SizeExceeded)
        return Blocked(lscSizeExceeded, "Cell size exceeds page dimensions",
                       "Reduce cell size or select larger page format");

    TLayoutStatus s;
    // No records is not an error, but the outputs stay disabled, the page resets and the text gets
    // no leading space.
    if (recordCount <= 0) {
        s.Case = lscNoPictures;
        s.StatusText = Tr("No pictures files marked.");
        s.PreviewMessage = Tr("Open a project or choose pictures for the layout in the browser");
        s.ResetPage = true;
        return s;
    }
    s.OutputsEnabled = true;
    // LastPage counts from 0: 10 records with LastPage = 2 read "10 pictures on 3 pages".
    if (state.LastPage > 0) {
        s.Case = lscSeveralPages;
        s.StatusText = QStringLiteral(" ") +
                       Tr("%1 pictures on %2 pages").arg(recordCount).arg(state.LastPage + 1);
    } else {
        s.Case = lscOnePage;
        s.StatusText = QStringLiteral(" ") + Tr("%1 pictures on 1 page").arg(recordCount);
    }
    return s;
}

TLayoutStatus ShowLayoutStatus(TLayoutState &state, int recordCount, int &page)
{
    TLayoutStatus s = LayoutStatus(state, recordCount);
    if (s.ResetPage) {
        page = 0;
        state.LastPage = 0;
    }
    return s;
}
