#include "browser/marks.h"
#include "browser/filelistmodel.h"
#include "engine/appstate.h"
#include "engine/extensions.h"
#include <QSet>

namespace {

// Exchanges two records of the list (both positions valid).
void Exchange(TPictureRecList &list, int a, int b)
{
    if (a == b)
        return;
    if (a > b)
        std::swap(a, b);
    list.Move(b, a);
    list.Move(a + 1, b);
}

QString FolderPart(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

}  // namespace

void SyncCheckmarkList(QStringList &list, const TFileListModel &model)
{
    for (int row = 0; row < model.Count(); ++row) {
        const TFileItem &item = model.Item(row);
        const int at = list.indexOf(item.path);
        if (at < 0 && item.marked)
            list.append(item.path);
        else if (at >= 0 && !item.marked)
            list.removeAt(at);
    }
}

bool SingleFileToFromCheckmarkList(QStringList &list, const QString &filename, bool selected)
{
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

void FillPicList(TAppState &app, TFileListModel &model, const QString &currentDir, bool filesys,
                 const TFillProgress &progress)
{
    // Only pictures can be in a layout.
    QList<int> nonPictures;
    for (int row = 0; row < model.Count(); ++row)
        if (model.IsMarked(row) && (model.Item(row).isDir || !IsPictureFile(model.Item(row).name)))
            nonPictures.append(row);
    model.SetMarkedRows(nonPictures, false);

    QStringList &marked = app.checkmarkfilelist;
    marked.erase(std::remove_if(marked.begin(), marked.end(), [](const QString &p) { return !IsPictureFile(p); }),
                 marked.end());

    const int maximum = std::max<int>(0, int(marked.size()) - 1);
    if (progress && !marked.isEmpty())
        progress(0, maximum);

    TPictureRecList &pics = app.pictures;
    const QSet<QString> markedSet(marked.begin(), marked.end());
    for (int i = pics.Count() - 1; i >= 0; --i) {
        const QString &f = pics[i]->filename;
        if (!f.isEmpty() && !markedSet.contains(f))
            pics.Delete(i, &app.cellCache);
    }

    int step = 0;
    for (const QString &entry : std::as_const(marked)) {
        if (progress)
            progress(std::min(step++, maximum), maximum);
        if (pics.IndexOfFile(entry) < 0)
            pics.Add(entry, filesys);
    }

    // The places that hold pictures of the folder shown take them in list order.
    int slot = pics.FirstIndexOfPath(currentDir);
    if (slot >= 0) {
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
                    if (pics[j]->filename == p && slot < pics.Count() - 1) {
                        ++slot;
                        Exchange(pics, j, slot);
                    }
                }
            }
            do {
                ++slot;
            } while (slot < pics.Count()
                     && (pics[slot]->filename.isEmpty() || pics[slot]->filename == p
                         || FolderPart(pics[slot]->filename) != currentDir));
            if (slot >= pics.Count())
                break;
        }
    }
    if (progress && !marked.isEmpty())
        progress(maximum, maximum);
}
