#!/usr/bin/env bash
# Transfer benchmark: one million delimited lines imported into a data file and exported
# again by orvale (IMPORT and EXPORT in a procedure, start-up included), and the same rows
# imported and exported by sqlite3 (.import in CSV mode into a table with a primary key,
# and a CSV export in key order), side by side in the same run.
#   bench/transfer/run.sh [LINES]
# Prints the time of each step and the ratios; both exports must hold the same rows.
set -euo pipefail
cd "$(dirname "$0")/../.."

# shellcheck source=scripts/packages.sh
source scripts/packages.sh
ORVALE_PACKAGES=(cmake ninja-build g++ sqlite3 python3)
ensure_packages

lines=${1:-1000000}
build=${ORVALE_BENCH_BUILD:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVALE_TESTS=OFF >/dev/null
cmake --build "$build" --target orvale >/dev/null
orvale=$(cd "$build" && pwd)/orvale

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One data file: ID N8 (key 1), NAME A30, CITY A20, AMOUNT with 2 decimals.
printf '01**00rows\r\n01       008 NID\r\n01       030 ANAME\r\n01       020 ACITY\r\n01       012 2AMOUNT\r\n31<0001008\r\n' \
  > "$work/BEDICC.DAT"
printf 'FILE=1\r\nSTRUCT$=%s\r\nIMPORT %s,48\r\n' "'ID,NAME,CITY,AMOUNT'" "'rows.csv'" \
  > "$work/IMP.PRX"
printf 'FILE=1\r\nSTRUCT$=%s\r\nEXPORT %s,48\r\n' "'ID,NAME,CITY,AMOUNT'" "'out.csv'" \
  > "$work/EXP.PRX"
# The rows in a shuffled key order, texts with commas and quotes among them.
python3 - "$work/rows.csv" "$lines" <<'PY'
import csv, random, sys
path, n = sys.argv[1], int(sys.argv[2])
ids = list(range(1, n + 1))
random.Random(7).shuffle(ids)
with open(path, "w", newline="", encoding="cp1252") as f:
    w = csv.writer(f, quoting=csv.QUOTE_NONNUMERIC)
    for i in ids:
        name = "Customer %d" % i if i % 10 else 'Shop "%d", Ltd' % i
        w.writerow([i, name, "City %d" % (i % 997), "%d.%02d" % (i % 100000, i % 100)])
PY

ns() { date +%s%N; }
run_orvale() { (cd "$work" && "$orvale" /APNAME:BE "/RUN:'PrcExec $1'"); }

t0=$(ns); run_orvale IMP.PRX; t1=$(ns); run_orvale EXP.PRX; t2=$(ns)
orvale_import=$((t1 - t0)); orvale_export=$((t2 - t1))

printf 'CREATE TABLE rows(id INTEGER PRIMARY KEY, name TEXT, city TEXT, amount REAL);\n' |
  sqlite3 "$work/bench.db"
t0=$(ns)
sqlite3 "$work/bench.db" ".mode csv" ".import $work/rows.csv rows"
t1=$(ns)
sqlite3 -csv "$work/bench.db" "SELECT id, name, city, printf('%.2f', amount) FROM rows ORDER BY id" \
  > "$work/sqlite.csv"
t2=$(ns)
sqlite_import=$((t1 - t0)); sqlite_export=$((t2 - t1))

# Both exports hold the same rows (read as CSV, amounts as numbers).
python3 - "$work/out.csv" "$work/sqlite.csv" "$lines" <<'PY'
import csv, sys
def rows(path):
    with open(path, newline="", encoding="cp1252") as f:
        return [(int(r[0]), r[1], r[2], round(float(r[3] or 0), 2)) for r in csv.reader(f)]
a, b = rows(sys.argv[1]), rows(sys.argv[2])
if len(a) != int(sys.argv[3]) or a != b:
    sys.exit("exports differ: %d and %d rows" % (len(a), len(b)))
PY

ms() { awk -v n="$1" 'BEGIN { printf "%.0f ms", n / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "$lines delimited lines"
echo "import: orvale $(ms $orvale_import), sqlite3 $(ms $sqlite_import), ratio $(ratio $orvale_import $sqlite_import)"
echo "export: orvale $(ms $orvale_export), sqlite3 $(ms $sqlite_export), ratio $(ratio $orvale_export $sqlite_export)"
