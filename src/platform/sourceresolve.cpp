#include "platform/sourceresolve.h"
#include <QFileInfo>

QString ResolvePathToLocalFile(const QString &path)
{
    // Archive members are extracted by the browser's source layer; a plain
    // path is already local.
    return path;
}
