#pragma once
// Refuses an output that would replace one of the files it is made from.
// Files are compared by what they are on disk (device and inode after links
// are followed), not by how their names are spelled: a symbolic link, a hard
// link or "./a/../a.jpg" all name the same picture.
#include <QString>
#include <QStringList>

struct TAppState;

// The files a layout is made from: its pictures, and the logo or background
// picture when one is set.
QStringList LayoutInputFiles(const TAppState &app);

// False when one of `outputs` is the same file as one of `inputs`; *error
// then names both, and says what the input is (`role`, by default "one of
// the pictures of the layout"). Outputs that do not exist yet never clash.
bool CheckOutputsAreNotInputs(const QStringList &outputs, const QStringList &inputs,
                              QString *error, const QString &role = QString());
