#!/usr/bin/env python3
"""Writes the small seed files the fuzz targets start from (fuzz/corpus/).

Entries are built byte by byte: an 80-byte header (magic 274, two 36-byte
names, a count) followed by the data, optionally scrambled with the data-file
key (byte 0 of each buffer kept, then XOR with the key from its start).
"""
import os
import struct
import zlib

KEY = b"Vq3Lm8Rt2Xw7Kd4Hn9Bz5Pc6Jf1Ys"
HERE = os.path.dirname(os.path.abspath(__file__))


def scramble(buf, key):
    if not key:
        return buf
    out = bytearray(buf)
    for i in range(1, len(out)):
        out[i] ^= key[(i - 1) % len(key)]
    return bytes(out)


def entry(section, ident, data, key=b""):
    head = struct.pack("<i", 274) + section.ljust(36, b"\0")[:36] + ident.ljust(36, b"\0")[:36]
    head += struct.pack("<i", len(data))
    return scramble(head, key) + scramble(data, key)


def ints(*v):
    return b"".join(struct.pack("<i", x) for x in v)


def doubles(*v):
    return b"".join(struct.pack("<d", x) for x in v)


def lines(*v):
    return b"".join(x + b"\r\n" for x in v)


def project(key=b"", version=True):
    out = b""
    if version:
        out += entry(b"", b"KvlVersion", ints(2), key)
    out += entry(b"", b"CurrentDir", b"/tmp\0", key)
    out += entry(b"", b"CurrentPidl", struct.pack("<i", 4) + b"/tmp", key)
    out += entry(b"", b"Columns", ints(3), key)
    out += entry(b"", b"RotateBestFit", b"\1", key)
    out += entry(b"", b"Spacing", doubles(5.0), key)
    out += entry(b"", b"ImageFilename", b"paper.jpg\0", key)
    out += entry(b"", b"TextCF3", b"\\F\0", key)
    out += entry(b"Files", b"Filenames", lines(b"input.kvl", b"", b"/tmp/x.jpg"), key)
    out += entry(b"Files", b"Texts", lines(b"a", b"", b"", b"", b"", b"f", b"b"), key)
    out += entry(b"Files", b"nCols", ints(1, 2, 1), key)
    out += entry(b"Files", b"nRows", ints(1, 1, 3), key)
    out += entry(b"Files", b"Rotateset", ints(-1, 0, 3), key)
    out += entry(b"Files", b"Zoom", doubles(1.0, 2.0, 0.5), key)
    out += entry(b"Files", b"Hpan", doubles(0.0, 10.0), key)
    out += entry(b"Files", b"Vpan", doubles(-5.0), key)
    return out


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def thumbnail(w, h, texts):
    """A grey 8-bit RGB PNG of w x h with the given text chunks after IHDR."""
    rows = b"".join(b"\0" + b"\x80" * (3 * w) for _ in range(h))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + b"".join(texts) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def write(folder, name, content):
    path = os.path.join(HERE, "corpus", folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(content)


def main():
    write("datafile", "empty", b"")
    write("datafile", "version", entry(b"", b"KvlVersion", ints(2)))
    write("datafile", "scrambled", entry(b"<None>", b"Columns", ints(4), KEY) + entry(b"<None>", b"TextPH2", b"Title\0", KEY))
    write("datafile", "types", entry(b"S", b"i", ints(-7)) + entry(b"S", b"d", doubles(2.5)) + entry(b"S", b"b", b"\1")
          + entry(b"T", b"s", b"text\0") + entry(b"T", b"l", b"\xef\xbb\xbfone\r\ntwo\n"))
    write("datafile", "long-name", entry(b"x" * 36, b"y" * 36, b"z"))
    write("datafile", "truncated", entry(b"S", b"data", b"0123456789")[:85])
    write("project", "plain.kvl", project())
    write("project", "scrambled.kvl", project(KEY))
    write("project", "version1.kvl", project(version=False))
    uri = b"file:///home/user/photos/a.jpg"
    write("thumbpng", "plain.png", thumbnail(8, 4, [chunk(b"tEXt", b"Thumb::URI\0" + uri),
                                                    chunk(b"tEXt", b"Thumb::MTime\0" + b"1700000000")]))
    write("thumbpng", "compressed.png", thumbnail(4, 8, [chunk(b"zTXt", b"Thumb::URI\0\0" + zlib.compress(uri)),
                                                         chunk(b"iTXt", b"Thumb::Size\0\1\0en\0\0" + zlib.compress(b"1234")),
                                                         chunk(b"zTXt", b"Comment\0\0" + zlib.compress(b"x" * 4096))]))


if __name__ == "__main__":
    main()
