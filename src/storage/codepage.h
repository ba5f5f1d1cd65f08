#pragma once
// 8-bit text as the data files store it: the Windows code page of the
// user's language. All four interface languages (English, German, Spanish,
// French) use Windows-1252, which is therefore the code page of every file
// we write and read.
//
// Characters the code page cannot hold become "?" when text is converted to
// it; they do not survive a round trip. Every byte converts back to a
// character: the five bytes Windows-1252 leaves undefined (81, 8D, 8F, 90,
// 9D hex) become the control characters of the same number, so that bytes
// read from a file are written back unchanged.
#include <QByteArray>
#include <QString>

namespace codepage {

// Text to Windows-1252 bytes; unrepresentable characters (a surrogate pair
// counts as one character) become '?'.
QByteArray fromUnicode(const QString &text);

// Windows-1252 bytes to text.
QString toUnicode(const char *bytes, qsizetype len);
inline QString toUnicode(const QByteArray &bytes) { return toUnicode(bytes.constData(), bytes.size()); }

// Whether every character of `text` survives fromUnicode.
bool canEncode(const QString &text);

}  // namespace codepage
