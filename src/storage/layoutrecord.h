#pragma once
// The layout record: the fixed set of data-file entries that stores one
// TLayoutSettings. Presets keep one record per section of the preset file;
// a project keeps one in the section with the empty name.
#include "engine/layoutsettings.h"
#include <QString>
#include <QStringList>
#include <optional>

class TDataFile;

// Reads the record of `section` into `s`. Missing entries take the initial
// values of TLayoutSettings; values outside the range the editors allow are
// brought into it (a damaged or hostile file cannot produce a layout the
// engine cannot build). With `preselectedMode` set (the mode the user just
// chose for a new layout) the stored page mode is not read.
//
// Afterwards the caller must tell the screen cell cache to parse its texts
// again (TScreenCellList::ReParseNeeded), since the texts may have changed;
// ApplyPreset and the project loader do.
//
// Throws EDataFileError when the file is not a valid data file.
void ReadLayoutRecord(TDataFile &file, const QString &section, TLayoutSettings &s,
                      std::optional<TPageMode> preselectedMode = std::nullopt);

// Writes the record of `s` into `section`, every entry replacing the one of
// the same name, all in one replacement of the file. `s.Landscape` is stored
// as it is: keep it equal to the printer's orientation before calling.
// "CounterClockwise" is written only while it is in force (rotation for best
// fit on, or a page mode that always rotates); otherwise the value stored
// earlier stays.
// Throws EDataFileError on a read-only file, a refused section name or a
// failed write; the file then stays as it was.
void WriteLayoutRecord(TDataFile &file, const QString &section, const TLayoutSettings &s);

// The keys of the record in the order they are read and written, followed by
// the page footer texts "TextPF1".."TextPF3".
QStringList LayoutRecordKeys();

// Sets one field named by its record key (or "TextPF1".."TextPF3") from the
// text a user typed, as on the command line. Booleans take 0/1/true/false;
// an empty value clears a text. An unknown key, a malformed value or one
// outside the field's range leaves `s` unchanged, returns false and puts a
// message naming the key and its range into `error`.
bool SetLayoutValueFromText(TLayoutSettings &s, const QString &key, const QString &text,
                            QString *error);

// The value of one field as text, in the form SetLayoutValueFromText takes.
// Empty for an unknown key.
QString LayoutValueAsText(const TLayoutSettings &s, const QString &key);
