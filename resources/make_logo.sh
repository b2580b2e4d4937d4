#!/usr/bin/env bash
# Regenerates quenwick_logo.png, the maker's word-mark: "VORNA" in Poppins Bold on a transparent
# 500 x 200 canvas, filled with the brand's pink-to-violet gradient. Needs ImageMagick 6 (convert).
# The output is committed, so building never needs this script.
set -euo pipefail
cd "$(dirname "$0")"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Letter shapes as an alpha mask, and a horizontal gradient to fill them with.
convert -size 500x200 xc:none -font Poppins-Bold.ttf -pointsize 104 -kerning 10 \
    -fill white -gravity center -annotate +0+6 "VORNA" "$tmp/mask.png"
convert -size 200x500 gradient:'#FF5FA2-#B46BFF' -rotate -90 "$tmp/gradient.png"

# A thin underline bar under the word, in the same gradient.
convert -size 500x200 xc:none -fill white -draw "roundrectangle 70,162 430,170 4,4" "$tmp/bar.png"
convert "$tmp/mask.png" "$tmp/bar.png" -compose over -composite "$tmp/shape.png"

convert "$tmp/gradient.png" "$tmp/shape.png" -compose CopyOpacity -composite \
    -strip -define png:exclude-chunks=date,time -define png:color-type=6 -define png:bit-depth=8 \
    -interlace none PNG32:quenwick_logo.png
