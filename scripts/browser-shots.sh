#!/bin/bash
# Screenshots of the browser as a user meets it, under openbox on Xvfb, at
# scale 1 and 2: marks and a selection, the properties dialog, a drag in
# progress.
#
#   scripts/browser-shots.sh OUTDIR
#
# Makes a folder of sample photos (one with camera data), starts the
# program on it and drives it with xdotool (scripts/packages.txt).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: browser-shots.sh OUTDIR}
mkdir -p "$out"
photos=$(mktemp -d)/Holiday
mkdir -p "$photos/Beach" "$photos/Mountains"
i=0
for c in "#c0603a" "#3a78c2" "#5fa85a" "#d8b23a" "#8a4fb0" "#3ab0a8" "#b03a5a" "#707070"; do
    i=$((i + 1))
    convert -size 1200x800 "gradient:$c-white" -quality 85 "$photos/IMG_00$i.jpg"
done
# Camera data for the properties dialog, written by Exiv2's own tool when
# it is there.
if command -v exiv2 >/dev/null; then
    exiv2 -M"set Exif.Image.Make Fictive" -M"set Exif.Image.Model Fictive X100" \
        -M"set Exif.Photo.ExposureTime 1/250" -M"set Exif.Photo.FNumber 28/10" \
        -M"set Exif.Photo.ISOSpeedRatings 200" -M"set Exif.Photo.FocalLength 35/1" \
        -M"set Exif.Photo.DateTimeOriginal 2024:07:14 10:30:00" \
        -M"set Exif.GPSInfo.GPSLatitudeRef N" -M"set Exif.GPSInfo.GPSLatitude 43/1 17/1 30/1" \
        -M"set Exif.GPSInfo.GPSLongitudeRef E" -M"set Exif.GPSInfo.GPSLongitude 5/1 22/1 12/1" \
        "$photos/IMG_002.jpg" || true
fi

for scale in 1 2; do
    steps='
        win=$(xdotool search --sync --name "Sheetcrafter" | head -1)
        xdotool windowactivate --sync "$win" || true
        sleep 1
        # Mark the first and third picture, select the second and third.
        xdotool key Home space Right Right space shift+Left
        sleep 0.7
        import -window root "$OUT/browser-marks-s$SCALE.png"
        # The properties of the focused picture.
        xdotool key alt+Return
        sleep 1.5
        import -window root "$OUT/browser-properties-s$SCALE.png"
        xdotool key Escape
        sleep 0.5
        # A drag from the list towards the folder tree, held in mid-air.
        eval "$(xdotool getwindowgeometry --shell "$win")"
        s=$SCALE
        lx=$((X + WIDTH * 45 / 100)); ly=$((Y + 150 * s))
        xdotool mousemove "$lx" "$ly" mousedown 1
        for k in 1 2 3 4 5 6 7 8; do xdotool mousemove_relative -- $((-25 * s)) $((12 * s)); sleep 0.1; done
        sleep 0.5
        import -window root "$OUT/browser-drag-s$SCALE.png"
        xdotool key Escape mouseup 1
    '
    "$here/scripts/screenshots.sh" "$out" --scale "$scale" --wm --wait 5 --name browser-end \
        --do "$steps" -- "$photos"
done
rm -rf "$(dirname "$photos")"
