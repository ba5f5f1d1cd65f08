#pragma once
// Minimal EXIF reading: the orientation tag of IFD0, straight from the bytes
// of an APP1 segment or a TIFF header. Every offset is checked against the
// buffer, so damaged or hostile data gives "no orientation".
#include <cstddef>
#include <cstdint>

// Orientation (1..8) from TIFF-structured data ("II*\0" or "MM\0*" first);
// 0 when the data holds none or is damaged.
int ExifOrientationFromTiff(const uint8_t *data, size_t len);

// The same for the payload of a JPEG APP1 segment ("Exif\0\0" then TIFF data);
// 0 when it is not an EXIF segment.
int ExifOrientationFromApp1(const uint8_t *data, size_t len);
