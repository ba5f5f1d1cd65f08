#pragma once
// From marks in the file list to the layout's picture list.
//
// The marks of the folder shown live in the file list's items; the list of
// marked files keeps full paths of marked files across folders while several
// folders are being marked. Paths compare exactly (letter case counts): two
// names that differ only in case are two files here.
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

class TFileListModel;
class TPictureRecList;
struct TAppState;

// Brings `list` in line with the marks of the folder shown: paths of marked
// items that are missing are appended in list order, paths of unmarked items
// are removed. Entries of other folders stay as they are.
void SyncCheckmarkList(QStringList &list, const TFileListModel &model);

// Marks or unmarks one file in the list of marked files (the viewer's mark
// buttons). Returns true when the list changed.
bool SingleFileToFromCheckmarkList(QStringList &list, const QString &filename, bool selected);

// Progress of FillPicList: `position` of `maximum` steps done.
using TFillProgress = std::function<void(int position, int maximum)>;

// Makes the picture list of `app` hold exactly the marked pictures:
//  - items of the folder shown and entries of app.checkmarkfilelist that are
//    not pictures are unmarked / dropped;
//  - records whose file is no longer marked are deleted (blank cells stay),
//    new marked files are appended, records still marked keep their place and
//    their settings;
//  - the places that hold pictures of `currentDir` (with a trailing '/') are
//    refilled with those pictures in the order the file list shows them;
//    copies of one picture stand together.
// `filesys` false: the folder is not a plain folder, files are resolved to
// local copies.
void FillPicList(TAppState &app, TFileListModel &model, const QString &currentDir, bool filesys,
                 const TFillProgress &progress = {});

// FillPicList in three steps, so that the window can read the pictures'
// headers on a worker thread:
//
// 1. On the user-interface thread: non-pictures are unmarked and dropped as
//    above. Returns the marked files that have no record yet, in the order
//    of the list of marked files: these are the ones to read.
QStringList PrepareFillPicList(TAppState &app, TFileListModel &model);
// 2. On any thread: a record for each of `paths` (its size, dates and
//    header), in order, into `out`. `progress` is told each file done; once
//    `cancel` is set the reading stops and `out` holds what was read.
void ReadPictureRecords(const QStringList &paths, bool filesys, TPictureRecList &out,
                        const std::function<void(int done)> &progress = {},
                        const std::atomic<bool> *cancel = nullptr);
// 3. On the user-interface thread: the picture list takes the records read
//    in step 2 (`fresh` is emptied; a marked file missing from it is read
//    here) and is ordered as FillPicList orders it.
void FinishFillPicList(TAppState &app, TFileListModel &model, const QString &currentDir, bool filesys,
                       TPictureRecList &fresh);
