#pragma once
// Reading thumbnail files that other programs may have written, and that
// anyone who can write to a picture folder can plant there: the file is
// opened only when it is a regular file (never a pipe, device or link, which
// could block a worker for good), refused above a size no thumbnail of its
// size class reaches, and only the few text keys of the thumbnail convention
// are taken from it, each inflated up to a small limit.
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>

struct TThumbPng {
    bool ok = false;       // a PNG within the limits
    int width = 0;         // from its header
    int height = 0;
    // The convention's keys found before the picture data (Thumb::URI,
    // Thumb::MTime, Thumb::Size, ...) and our own "X-Sheetcrafter::" ones,
    // by key.
    QHash<QByteArray, QByteArray> texts;
};

// The largest thumbnail file accepted for pictures of at most `maxSide`
// pixels on their longest side.
qint64 ThumbFileLimit(int maxSide);

// Parses the header and the convention's text keys of a PNG in memory.
// Not ok when the bytes are no PNG, its header is damaged or its sides
// exceed `maxSide`.
TThumbPng ParseThumbPng(const QByteArray &png, int maxSide);

// Reads the file at `path` into `bytes` when it is a regular file (not a
// link) of at most `limit` bytes; false otherwise, without ever blocking on
// the open or the reads.
bool ReadRegularFile(const QString &path, qint64 limit, QByteArray &bytes);

// Reads a thumbnail file: its metadata, and its picture when `picture` is
// given. A refused or damaged file gives a result that is not ok.
TThumbPng ReadThumbFile(const QString &path, int maxSide, QImage *picture = nullptr);
