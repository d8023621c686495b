#!/bin/sh
# Makes the README's pictures from the built program, so they never drift:
# pictures.sh VANTREL WINDOW_PICTURE FOLDER writes FOLDER/window.png (the
# window on its defaults) and FOLDER/sheet.png (the sheet vantrel print makes
# of them, its PDF page through pdftoppm at 100 dpi). Run where nothing of
# the user's counts: a folder of its own, its own XDG folders, English.
set -eu
vantrel=$1
picture=$2
out=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
export LC_ALL=C.UTF-8 LANGUAGE= QT_QPA_PLATFORM=offscreen SOURCE_DATE_EPOCH=0 ASAN_OPTIONS=detect_leaks=0
cd "$work"
"$picture" Vantrel.cfg "$out/window.png"
"$vantrel" print --settings sheet.cfg --new-series --centre --pdf sheet.pdf -q
pdftoppm -r 100 -png -singlefile sheet.pdf sheet
mv sheet.png "$out/sheet.png"
