#!/bin/sh
# 100 000 lines to a PDF device and to a TXT device against libharu used directly from C;
# run from the build folder of a Release build: sh ../bench/devices/run.sh [LINES]
set -eu
lines=${1:-100000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
direct=$(bench/pdf_direct "$lines" "$dir/direct.pdf")
pdf=$(bench/devices_bench "$lines" "$dir/device.pdf /LP:0 /WD:0")
txt=$(bench/devices_bench "$lines" "$dir/device.txt /LP:0 /WD:0")
qpdf --check "$dir/device.pdf" >/dev/null
echo "lines $lines"
echo "libharu direct  ${direct}s  $(stat -c %s "$dir/direct.pdf") bytes  $(qpdf --show-npages "$dir/direct.pdf") pages"
echo "PDF device      ${pdf}s  $(stat -c %s "$dir/device.pdf") bytes  $(qpdf --show-npages "$dir/device.pdf") pages"
echo "TXT device      ${txt}s  $(stat -c %s "$dir/device.txt") bytes"
awk -v p="$pdf" -v t="$txt" -v d="$direct" \
  'BEGIN { printf "PDF device / direct %.2f   TXT device / direct %.2f\n", p / d, t / d }'
