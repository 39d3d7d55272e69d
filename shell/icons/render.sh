#!/usr/bin/env bash
# Regenerates every picture of the product from the SVG sources in this folder:
#   ../../src/assets/zeko-logo.png    512x512 RGBA logo, transparent corners (the page's own)
#   ../../src/assets/placeholder.png  stand-in for a missing photograph or signature
#   32x32.png 128x128.png 128x128@2x.png icon.icns icon.ico   installer and executable icons
#   32x32.rgba                        raw pixels of 32x32.png, embedded as the window icon
# Every icon is the logo on a white ground, every pixel opaque: the window icon must be the
# same picture, pixel for pixel, as the 32-pixel image of icon.ico, and the other sizes keep
# the same look. icon.ico holds 32, 16, 24, 48, 64 and 256 in that order, stored as PNG.
#
# Run by hand after changing an SVG, then commit the outputs; the build never runs it.
# Needs rsvg-convert (librsvg2-bin), ImageMagick, icotool (icoutils), png2icns (icnsutils).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
assets="$here/../../src/assets"
magick=/usr/bin/convert  # the real ImageMagick, whatever stands first on PATH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Logo rendered at each size (sharper than scaling one raster), flattened on white and kept
# as 8-bit RGBA. -strip and the excluded chunks keep the output byte-stable between runs.
icon_png() {
  local size=$1 out=$2
  rsvg-convert -w "$size" -h "$size" -b white "$here/zeko-logo.svg" \
    | "$magick" png:- -alpha on -strip -define png:exclude-chunks=date,time PNG32:"$out"
}

for size in 16 24 32 48 64 128 256 512; do
  icon_png "$size" "$work/$size.png"
done

cp "$work/32.png" "$here/32x32.png"
cp "$work/128.png" "$here/128x128.png"
cp "$work/256.png" "$here/128x128@2x.png"
"$magick" "$here/32x32.png" -depth 8 rgba:"$here/32x32.rgba"

icotool --create --output="$here/icon.ico" \
  --raw="$work/32.png" --raw="$work/16.png" --raw="$work/24.png" \
  --raw="$work/48.png" --raw="$work/64.png" --raw="$work/256.png"
png2icns "$here/icon.icns" "$work/16.png" "$work/32.png" "$work/128.png" \
  "$work/256.png" "$work/512.png" >/dev/null

rsvg-convert -w 512 -h 512 "$here/zeko-logo.svg" -o "$assets/zeko-logo.png"
rsvg-convert "$here/placeholder.svg" -o "$assets/placeholder.png"
