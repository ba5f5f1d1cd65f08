/*
 * Turns file marks into the layout's picture list, with the marked-file list and the picture list
 * in TAppState as shared state. The marks of the folder shown are mirrored into the full-path
 * list. FillPicList runs three steps in order. PrepareFillPicList unmarks non-pictures and
 * collects the paths that have no record. ReadPictureRecords builds records for those paths into a
 * separate list, so it can run off the user-interface thread. FinishFillPicList deletes unmarked
 * records, adopts or reads new ones, and reorders the places of the folder shown. Steps 1 and 3
 * change app state; step 2 does not.
 */
#include "browser/marks.h"
#include "browser/filelistmodel.h"
#include "engine/appstate.h"
#include "engine/extensions.h"
#include "engine/picturelist.h"
#include <QSet>
#include <memory>
#include <unordered_map>

namespace {

// Exchanges two records of the list (both positions valid).
void Exchange(TPictureRecList &list, int a, int b)
{
    if (a == b)
        return;
    if (a > b)
        std::swap(a, b);
    // This holds if Move takes a record out and inserts it at the target. Moving b to a shifts the
    // records in between one place later, and the second move puts the old a where b was. For
    // example, [A,B,C,D] with a=1, b=3 becomes [A,D,B,C], then [A,D,C,B].
    list.Move(b, a);
    list.Move(a + 1, b);
}

QString FolderPart(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // The trailing slash is kept so the result compares with currentDir. "/p/q/r.jpg" gives
    // "/p/q/"; a path with no slash gives an empty string.
    return slash < 0 ? QString() : path.left(slash + 1);
}

}  // namespace

void SyncCheckmarkList(QStringList &list, const TFileListModel &model)
{
    for (int row = 0; row < model.Count(); ++row) {
        const TFileItem &item = model.Item(row);
        // This is a linear search for each row, so the cost grows with rows times list length.
        // Missing marked paths are appended in row order.
        const int at = list.indexOf(item.path);
        if (at < 0 && item.marked)
            list.append(item.path);
        else if (at >= 0 && !item.marked)
            list.removeAt(at);
    }
}

bool SingleFileToFromCheckmarkList(QStringList &list, const QString &filename, bool selected)
{
    // Only the first occurrence of a duplicate entry is removed. Asking for the state the file
    // already has returns false and leaves the list unchanged.
    const int at = list.indexOf(filename);
    if (at < 0 && selected) {
        list.append(filename);
        return true;
    }
    if (at >= 0 && !selected) {
        list.removeAt(at);
        return true;
    }
    return false;
}

QStringList PrepareFillPicList(TAppState &app, TFileListModel &model)
{
    // Only pictures can be in a layout.
    QList<int> nonPictures;
    // Folders and non-pictures among the marked rows are gathered first, then unmarked in a single
    // SetMarkedRows call.
    for (int row = 0; row < model.Count(); ++row)
        if (model.IsMarked(row) && (model.Item(row).isDir || !IsPictureFile(model.Item(row).name)))
            nonPictures.append(row);
    model.SetMarkedRows(nonPictures, false);

    QStringList &marked = app.checkmarkfilelist;
    // The filter covers entries of every folder in the list, not just the folder shown.
    marked.erase(std::remove_if(marked.begin(), marked.end(), [](const QString &p) { return !IsPictureFile(p); }),
                 marked.end());

    QSet<QString> present;
    for (int i = 0; i < app.pictures.Count(); ++i)
        present.insert(app.pictures[i]->filename);
    QStringList toRead;
    QSet<QString> queued;
    // The set of queued paths stops a path listed twice from being read twice, and the list's
    // order is kept. For example, marked [a, b, a] with a record for b gives [a].
    for (const QString &entry : std::as_const(marked))
        if (!present.contains(entry) && !queued.contains(entry)) {
            queued.insert(entry);
            toRead.append(entry);
        }
    return toRead;
}

void ReadPictureRecords(const QStringList &paths, bool filesys, TPictureRecList &out,
                        const std::function<void(int done)> &progress, const std::atomic<bool> *cancel)
{
    for (int i = 0; i < paths.size(); ++i) {
        // Cancellation is checked before each file, so a file already being read is finished
        // first. progress receives the running count, from 1 up to n.
        if (cancel && cancel->load())
            return;
        out.Add(paths[i], filesys);
        if (progress)
            progress(i + 1);
    }
}

void FinishFillPicList(TAppState &app, TFileListModel &model, const QString &currentDir, bool filesys,
                       TPictureRecList &fresh)
{
    const QStringList &marked = app.checkmarkfilelist;
    TPictureRecList &pics = app.pictures;
    const QSet<QString> markedSet(marked.begin(), marked.end());
    // The loop runs backward so each Delete only shifts records that have already been visited.
    // Records with an empty filename are blank cells and are kept.
    for (int i = pics.Count() - 1; i >= 0; --i) {
        const QString &f = pics[i]->filename;
        if (!f.isEmpty() && !markedSet.contains(f))
            pics.Delete(i, &app.cellCache);
    }

    // The records read ahead, by the path they were read for.
    std::unordered_map<QString, std::unique_ptr<TPictureRec>> readAhead;
    while (fresh.Count() > 0) {
        // Records are taken from the end until fresh is empty. They are keyed by sourcefilepath,
        // the path they were read for; if two records share a path, the one taken last (earlier in
        // fresh) wins.
        std::unique_ptr<TPictureRec> rec(fresh.Extract(fresh.Count() - 1));
        const QString key = rec->sourcefilepath;
        readAhead[key] = std::move(rec);
    }
    QSet<QString> present;
    for (int i = 0; i < pics.Count(); ++i)
        present.insert(pics[i]->filename);
    // The marked path and the adopted record's filename are both added to the present set, so a
    // path whose record carries another filename is not added twice.
    for (const QString &entry : marked) {
        if (present.contains(entry))
            continue;
        present.insert(entry);
        const auto it = readAhead.find(entry);
        if (it != readAhead.end() && it->second) {
            // Ownership passes from the map to the picture list. A marked path with no ready
            // record, for example after a cancelled read, is read here on this thread instead.
            PPictureRec rec = it->second.release();
            pics.Append(rec);
            present.insert(rec->filename);
        } else {
            present.insert(pics.Add(entry, filesys)->filename);
        }
    }

    // The places that hold pictures of the folder shown take them in list order.
    int slot = pics.FirstIndexOfPath(currentDir);
    if (slot >= 0) {
        // Marked rows are visited in the file list's order, and each row's record is swapped into
        // the current slot.
        for (int row = 0; row < model.Count(); ++row) {
            if (!model.IsMarked(row))
                continue;
            const QString p = model.PathAt(row);
            const int i = pics.IndexOfFile(p);
            if (i >= 0) {
                if (i != slot)
                    Exchange(pics, i, slot);
                // Further copies of the same picture follow it.
                for (int j = i + 1; j < pics.Count(); ++j) {
                    // The slot does not pass the last index. Copies found after the record are
                    // swapped to the places right behind it, so all copies of a picture end up
                    // together.
                    if (pics[j]->filename == p && slot < pics.Count() - 1) {
                        ++slot;
                        Exchange(pics, j, slot);
                    }
                }
            }
            // The slot moves on past blanks, further copies of p, and records of other folders, to
            // the next place that holds a picture of the folder shown. Running off the end stops
            // the refill.
            do {
                ++slot;
            } while (slot < pics.Count()
                     && (pics[slot]->filename.isEmpty() || pics[slot]->filename == p
                         || FolderPart(pics[slot]->filename) != currentDir));
            if (slot >= pics.Count())
                break;
        }
    }
}

void FillPicList(TAppState &app, TFileListModel &model, const QString &currentDir, bool filesys,
                 const TFillProgress &progress)
{
    const QStringList toRead = PrepareFillPicList(app, model);
    // The maximum is the marked count minus one, and never below zero. With 5 marked files,
    // positions run from 0 to 4; reading all 5 would report 5, which min clamps to 4.
    const int maximum = std::max<int>(0, int(app.checkmarkfilelist.size()) - 1);
    // No progress is reported when nothing is marked, so a range of 0 to 0 is never shown.
    const bool report = progress && !app.checkmarkfilelist.isEmpty();
    if (report)
        progress(0, maximum);
    TPictureRecList fresh;
    ReadPictureRecords(toRead, filesys, fresh, [&](int done) {
        if (report)
            progress(std::min(done, maximum), maximum);
    });
    FinishFillPicList(app, model, currentDir, filesys, fresh);
    if (report)
        progress(maximum, maximum);
}
