#pragma once
// The ordered list of pictures a layout places on its pages.
#include "engine/basetypes.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TScreenCellList;

struct TPictureRec {
    QString filename;        // local file that is decoded; empty for a blank cell
    QString sourcefilepath;  // the path as the caller gave it (tags read names from here)
    int nrows = 1;
    int ncols = 1;
    TDateTime filemodified = 0;
    TDateTime filecreated = 0;
    // Bytes. Held in 64 bits so that files of 2 GiB and more never show a
    // negative or wrapped size.
    qint64 filesize = 0;
    int width = 0;
    int height = 0;
    qint32 colors = 0;
    int bits = 0;
    // What the photo's own data says (EXIF, XMP, IPTC); empty or 0 when it
    // says nothing. ptime is when it was taken, pzoom the focal length.
    double ptime = 0;
    QString pshutter, pfnumber, pquality, pzoom, pflash, piso;
    QString pcamera, plens, ptitle, pdescription, pkeywords;
    int rotateset = -1;  // quarter turns clockwise 0..3; -1 automatic
    QString texth1, texth2, texth3;
    QString textf1, textf2, textf3;
    double zoomfactor = 1.0;
    double panVertical = 0;
    double panHorizontal = 0;
    int lastRotateSet = 0;

    bool isBlank() const { return filename.isEmpty(); }
};
using PPictureRec = TPictureRec *;

// 2 to the power `bits` as the record's 32-bit colour count. Depths of 31
// bits and more do not fit; they saturate at the largest positive value.
qint32 ColorsForBits(int bits);

class TPictureRecList {
public:
    TPictureRecList() = default;
    TPictureRecList(const TPictureRecList &) = delete;
    TPictureRecList &operator=(const TPictureRecList &) = delete;
    ~TPictureRecList() { Clear(); }

    // Creates a record for F (blank when F is empty), appends and returns it.
    // filesys false: F is resolved to a local file first.
    PPictureRec Add(const QString &F, bool filesys = true);
    // Inserts an already built record at 0..Count; the list takes ownership.
    // Throws std::invalid_argument for a record the list already holds and
    // std::out_of_range for a position outside the list (the record then
    // stays the caller's).
    void Insert(int Index, PPictureRec item);
    // Appends an already built record; the list takes ownership.
    void Append(PPictureRec item) { Insert(Count(), item); }
    // Moves every record of `from` to the end of this list, in order, and
    // leaves `from` empty. A record is owned by one list only, so none can
    // be there twice; no look-up per record.
    void TakeAll(TPictureRecList &from);
    void Delete(int Index, TScreenCellList *cachelist = nullptr);
    void Remove(PPictureRec item, TScreenCellList *cachelist = nullptr);
    // Takes a record out of the list without freeing it (for reordering).
    PPictureRec Extract(int Index);
    // Moves the record at `from` to position `to`; both must be in the list.
    void Move(int from, int to);
    int IndexOf(const TPictureRec *Item) const;
    int IndexOfFile(const QString &F) const;
    int FirstIndexOfPath(const QString &F) const;
    void Clear();
    int Count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    // Throws std::out_of_range for an index outside the list.
    PPictureRec Items(int Index) const;
    PPictureRec operator[](int Index) const { return Items(Index); }
    // Replaces the record at Index (the old one is freed). The record that is
    // already there is kept as it is; a null record, or one held at another
    // position, throws std::invalid_argument.
    void SetItem(int Index, PPictureRec item);

    // Number of records that name a file (not blank cells).
    int PictureCount() const;

private:
    std::vector<std::unique_ptr<TPictureRec>> m_items;
};

// Fills `list` with the picture files of `folder` (sorted by name without
// regard to letter case, depth first into subfolders when `recurse` is set).
// Subfolders whose name begins with "." and links to folders are not entered.
// `extensions` holds lower-case extensions with their dot (".jpg").
// Returns the number of matching files skipped by `archiveOnly` (always 0
// here: the file system has no archive attribute).
// `stopped`, when set, is asked between the entries of a folder and before
// each subfolder; once it answers true the scan ends with what it has
// found so far.
int ScanFolder(const QString &folder, QStringList &list, const QStringList &extensions,
               bool archiveOnly, bool recurse, const std::function<bool()> &stopped = {});

// The "-p FOLDER" start: scans the folder with its subfolders and adds every
// picture found to `pictures`. Returns the paths found.
QStringList BuildListFromFolder(const QString &folder, TPictureRecList &pictures,
                                const QStringList &extensions);
