#!/bin/bash
# Takes screenshots of the program under a virtual X server.
#
#   scripts/screenshots.sh OUTDIR [--scale S] [--size WxH] [--wait SECONDS] [--name NAME]
#                          [--wm] [--do COMMANDS] -- ARGS...
#
# Runs build/sheetcrafter ARGS on a fresh Xvfb display at 96 dpi with
# QT_SCALE_FACTOR=S, waits, saves OUTDIR/NAME-sS.png of the whole screen and
# ends the program. Needs xvfb and imagemagick (scripts/packages.txt).
# --wm runs openbox, so that windows get frames and are placed as on a
# desktop. --do runs shell COMMANDS (with DISPLAY set, e.g. xdotool key
# and mouse steps) after the wait and before the capture; they may save
# more captures themselves with: import -window root FILE.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: screenshots.sh OUTDIR [--scale S] [--size WxH] [--wait S] [--name NAME] -- ARGS...}
shift
scale=1
size=1600x1000
wait=4
name=layout
wm=0
steps=
while [ $# -gt 0 ]; do
    case "$1" in
    --scale) scale=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --wait) wait=$2; shift 2 ;;
    --name) name=$2; shift 2 ;;
    --wm) wm=1; shift ;;
    --do) steps=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
    esac
done
mkdir -p "$out"
prog=${SHEETCRAFTER:-$here/build/sheetcrafter}

# A display number nobody uses.
disp=90
while [ -e /tmp/.X11-unix/X$disp ] || [ -e /tmp/.X$disp-lock ]; do disp=$((disp + 1)); done
Xvfb ":$disp" -screen 0 "${size}x24" -dpi 96 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
    [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
    [ -n "${wmpid:-}" ] && kill "$wmpid" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$disp ] && break; sleep 0.1; done

# A private settings home, so screenshots never change the user's files.
home=$(mktemp -d)
if [ "$wm" = 1 ]; then
    DISPLAY=":$disp" HOME="$home" openbox >/dev/null 2>&1 &
    wmpid=$!
    sleep 0.5
fi
DISPLAY=":$disp" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
    XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    "$prog" "$@" >/dev/null 2>&1 &
app=$!
sleep "$wait"
if [ -n "$steps" ]; then
    DISPLAY=":$disp" OUT="$out" SCALE="$scale" bash -c "$steps"
fi
file="$out/$name-s$scale.png"
DISPLAY=":$disp" import -window root "$file"
rm -rf "$home"
echo "$file"
