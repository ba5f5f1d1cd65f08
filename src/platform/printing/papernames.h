#pragma once
// Names of papers for people, made from the print system's media names
// ("iso_a4_210x297mm", "na_letter_8.5x11in_borderless",
// "custom_148.52x209.9mm_148.52x209.9mm"): "A4", "US Letter", "10 × 15 cm".
#include <QString>

// The media name without what the print system appends to tell variants of
// one size apart ("_borderless", ".FullBleed"); `borderless` tells whether
// that was a borderless variant.
QString MediaKey(const QString &media, bool *borderless = nullptr);

// The name people know for the paper: a standard name where the media name
// or, for a custom size, its size within a millimetre is one, else its size
// in the unit the media name uses ("4 × 6 in", "10 × 15 cm", "89 × 127 mm").
// Width and length are in hundredths of a millimetre. `noteBorderless` adds
// "(borderless)" for a borderless variant.
QString ReadablePaperName(const QString &media, int width, int length, bool noteBorderless);

// A paper name reduced to its letters and digits in lower case, so that
// the names different programs give one paper ("Super B", "SuperB") meet.
QString PaperNameKey(const QString &name);
