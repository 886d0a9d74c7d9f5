#!/bin/sh
# The report engine's stock listing of RECORDS records in GROUPS groups (default 100 000 in
# 200) to a TXT device against mawk printing the same listing from a text dump of the
# records (the two files must be equal), and to a PDF device against libharu used directly
# (bench/devices/pdf_direct) for as many lines as the listing has. Run from the build folder
# of a Release build: sh ../bench/reports/run.sh [RECORDS [GROUPS]]
set -eu
records=${1:-100000}
groups=${2:-200}
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
bin=$(pwd)/bench
out=$("$bin/reports_bench" "$records" "$groups" "$dir" "$here/../../tests/report/listing.pdc")
txt=$(echo "$out" | awk '$1 == "txt" { print $2 }')
pdf=$(echo "$out" | awk '$1 == "pdf" { print $2 }')
start=$(date +%s.%N)
mawk -f "$here/listing.awk" "$dir/dump.txt" >"$dir/awk.txt"
end=$(date +%s.%N)
awk_s=$(echo "$start $end" | awk '{ printf "%.3f", $2 - $1 }')
cmp "$dir/list.txt" "$dir/awk.txt"
qpdf --check "$dir/list.pdf" >/dev/null
lines=$(grep -c '[^[:space:]]' "$dir/list.txt")
direct=$("$bin/pdf_direct" "$lines" "$dir/direct.pdf")
echo "records $records  groups $groups  pages $(qpdf --show-npages "$dir/list.pdf")  printed lines $lines"
echo "engine TXT  ${txt}s   mawk from the dump  ${awk_s}s   (files equal)"
echo "engine PDF  ${pdf}s   libharu direct      ${direct}s"
awk -v t="$txt" -v a="$awk_s" -v p="$pdf" -v d="$direct" \
  'BEGIN { printf "TXT engine / mawk %.2f   PDF engine / libharu %.2f\n", t / a, p / d }'
