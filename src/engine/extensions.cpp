/*
 * Holds the fixed picture extension list and the browsable list built from it, and tests a path's
 * extension against the picture list only.
 */
#include "engine/extensions.h"
#include <QFileInfo>

const QStringList &PictureExtensions()
{
    static const QStringList list = {
        ".jpg", ".jpeg", ".jif", ".jpe", ".bmp", ".emf", ".wmf", ".png",
        ".pcx", ".dcx", ".tif", ".tiff", ".fax", ".g3n", ".g3f", ".gif",
        ".dib", ".rle", ".tga", ".targa", ".vda", ".icb", ".vst", ".pix",
        ".jp2", ".j2k", ".jpc", ".j2c", ".dcm", ".psd", ".heif", ".heic",
    };
    return list;
}

const QStringList &BrowsableExtensions()
{
    static const QStringList list = PictureExtensions() + QStringList{".kvl"};
    return list;
}

bool IsPictureFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // Takes the last dot of the file name only, so "a.tar.JPG" is tested as ".jpg"; a name without
    // a dot is no picture.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && PictureExtensions().contains(name.mid(dot).toLower());
}
