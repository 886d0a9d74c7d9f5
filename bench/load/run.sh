#!/usr/bin/env bash
# Loading records from standard input: `orvale-db load` of RECORDS 200-byte records (a
# 10-digit key and 190 bytes of payload, in random order, one per line on a pipe) into a
# data file with one key, side by side with the sqlite3 shell's `.import` of the same lines
# from a pipe into a table with an index on the same key (one transaction, WAL).
#   bench/load/run.sh [RECORDS]     (default 1000000)
# Prints the best of three runs of each and the ratio; both must count the same records.
set -euo pipefail
cd "$(dirname "$0")/../.."

# shellcheck source=scripts/packages.sh
source scripts/packages.sh
ORVALE_PACKAGES=(cmake ninja-build g++ python3 sqlite3)
ensure_packages

records=${1:-1000000}
build=${ORVALE_BENCH_BUILD:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVALE_TESTS=OFF >/dev/null
cmake --build "$build" --target orvale-db >/dev/null
db=$(cd "$build" && pwd)/orvale-db

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app/data"
printf '01**00records\r\n01       010 AKEY\r\n01       190 ADATA\r\n' > "$work/app/data/BEDICC.DAT"
awk -v n="$records" 'BEGIN {
  srand(42)
  for (i = 0; i < n; i++) k[i] = i
  for (i = n - 1; i > 0; i--) { j = int(rand() * (i + 1)); t = k[i]; k[i] = k[j]; k[j] = t }
  for (i = 0; i < n; i++) printf "%010d%-190s\n", k[i], "payload of record " k[i]
}' > "$work/input.txt"

# The best of three runs of a command whose standard input is the records through a pipe,
# in nanoseconds; `reset` empties the target first. The output of the last run is kept in
# $work/out.
best() {
  local reset=$1
  shift
  local best_ns=0
  for _ in 1 2 3; do
    "$reset"
    local t0 t1
    t0=$(date +%s%N)
    cat "$work/input.txt" | (cd "$work" && "$@" > out)
    t1=$(date +%s%N)
    local ns=$((t1 - t0))
    if [ "$best_ns" -eq 0 ] || [ "$ns" -lt "$best_ns" ]; then best_ns=$ns; fi
  done
  echo "$best_ns"
}

reset_engine() { rm -rf "$work/app/datas"; }
reset_sqlite() {
  rm -f "$work/load.sqlite"*
  sqlite3 "$work/load.sqlite" "PRAGMA journal_mode=WAL;
    CREATE TABLE records(rec TEXT); CREATE INDEX records_key ON records(substr(rec, 1, 10));" >/dev/null
}

engine_ns=$(best reset_engine "$db" --app app --prefix BE load records)
engine_out=$(cat "$work/out")
sqlite_ns=$(best reset_sqlite sqlite3 load.sqlite ".import /dev/stdin records" \
  "SELECT count(*) FROM records;")
sqlite_count=$(cat "$work/out")
if [ "$engine_out" != "$records inserted, 0 with a duplicate key" ] || [ "$sqlite_count" != "$records" ]; then
  echo "counts differ: orvale-db \"$engine_out\", sqlite3 $sqlite_count" >&2
  exit 1
fi

/usr/bin/python3 - "$records" "$engine_ns" "$sqlite_ns" <<'PY'
import sys
n, e, s = (int(x) for x in sys.argv[1:4])
print(f"{n} records of 200 bytes from a pipe (best of 3)")
for name, ns in (("orvale-db load", e), ("sqlite3 .import", s)):
    print(f"{name:16} {ns / 1e9:7.3f} s  {ns / n:7.0f} ns/record")
print(f"ratio orvale-db/sqlite3  {e / s:6.2f}")
PY
