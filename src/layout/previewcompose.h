#pragma once
// Composing the preview page away from the user-interface thread.
//
// A page with drop shadows, a background and a dozen pictures takes far
// longer to draw than a frame of the event loop lasts. The window therefore
// takes a snapshot of everything the page renderer reads (settings, a copy
// of every picture record, the page assignment pointing at those copies,
// the metrics and the screen cell cache with its decoded bitmaps, which are
// shared, not copied), draws the page from it on a worker and, when the
// pass is still the one wanted, installs the page bitmap and what the
// renderer learned about each cell. Pictures the cache does not hold are
// not decoded on the worker: they are listed as misses and the window asks
// its decoder for them when the pass lands.
#include "engine/appstate.h"
#include "engine/pagerender.h"
#include "layout/previewbox.h"
#include <QHash>
#include <QImage>
#include <QSet>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct TPreviewPass {
    // Taken on the user-interface thread.
    std::unique_ptr<TAppState> app;          // the copy the worker draws from
    std::vector<PPictureRec> realRecords;    // record of the window's list for each copy
    QHash<const TPictureRec *, PPictureRec> copyOf;  // the other way round
    int page = 0;
    QSize size;                // the page bitmap
    QRect printable;           // printable area on it
    QRect target;              // area inside the margins on it
    int scrDpi = 96;
    TColor paper = clWhite;
    bool hatchBorder = false;  // the printer tab shows the unprintable border hatched
    bool marginGuides = true;
    bool drawCells = true;
    QImage background;         // the background picture scaled to the preview, or null
    QSet<TPreviewDecodeKey> failed;                     // keys name the window's records
    QHash<TPreviewDecodeKey, TDecodedPicture> logos;    // logos the decoder holds
    QSet<const TPictureRec *> placeholders;             // the window's records still awaited

    // Filled in by the worker.
    QImage pageBitmap;
    QImage underlay;
    std::vector<TCellRequest> misses;  // `rec` names the window's record
    QString error;
    bool givenUp = false;
};

// Copies what a pass needs from `app`. Cache entries of records no longer
// in the list are left out.
std::unique_ptr<TPreviewPass> MakePreviewPass(const TAppState &app);

// Draws the page of `pass` (underlay, page, frame) on the calling thread.
// `stale` is asked between cells; once it answers true the pass is given
// up (givenUp set, nothing more drawn).
void ComposePreviewPass(TPreviewPass &pass, const std::function<bool()> &stale);

// Installs what the renderer learned during `pass` in `app`: the screen
// cell cache (entries pointing at the window's records again, in the
// pass's order) and the cell metrics of the pass. `app` must still hold the
// records the pass was taken from.
void InstallPreviewPass(TPreviewPass &pass, TAppState &app);

// Whether `app`'s picture list is still the one `pass` was taken from.
bool PassMatches(const TPreviewPass &pass, const TAppState &app);
