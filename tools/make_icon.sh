#!/usr/bin/env bash
# Build-time step: draws the program's icon (packaging/drels.svg) with librsvg's rsvg-convert,
# as a PNG file (the web page's icons for an installed app, the window's icon before
# make_icon_table makes a C++ table of it) or as a Windows icon file of several sizes, put
# together by icoutils' icotool: the sizes below 256 as bitmaps, which every Windows reads, the
# 256-pixel one as PNG (Windows Vista and later), a tenth of its size as a bitmap.
#   make_icon.sh ICON.svg SIZE OUTPUT.png
#   make_icon.sh ICON.svg SIZE,SIZE,... OUTPUT.ico
set -euo pipefail
if [[ $# -ne 3 || ! $2 =~ ^[0-9]+(,[0-9]+)*$ ]]; then
  echo "usage: make_icon.sh ICON.svg SIZE OUTPUT.png | make_icon.sh ICON.svg SIZE,SIZE,... OUTPUT.ico" >&2
  exit 2
fi
svg=$1 output=$3
IFS=, read -ra sizes <<<"$2"
# Written beside the output and moved into place whole: a failed step leaves no half file.
scratch=$(mktemp -d "$(dirname "$output")/.make_icon.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
draw() { rsvg-convert --width "$1" --height "$1" --format png --output "$2" "$svg"; }
case $output in
  *.png)
    [[ ${#sizes[@]} -eq 1 ]] || { echo "make_icon.sh: a PNG file has one size" >&2; exit 2; }
    draw "${sizes[0]}" "$scratch/made"
    ;;
  *.ico)
    images=()
    for size in "${sizes[@]}"; do
      ((size >= 1 && size <= 256)) || { echo "make_icon.sh: $size is no icon size" >&2; exit 2; }
      draw "$size" "$scratch/$size.png"
      if ((size == 256)); then images+=(--raw="$scratch/$size.png"); else images+=("$scratch/$size.png"); fi
    done
    icotool --create --output="$scratch/made" "${images[@]}"
    ;;
  *)
    echo "make_icon.sh: $output is neither .png nor .ico" >&2
    exit 2
    ;;
esac
mv "$scratch/made" "$output"
