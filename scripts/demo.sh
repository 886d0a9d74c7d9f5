#!/usr/bin/env bash
# Builds the engine and runs the bundled demo application. Each run starts from empty data
# files, so it can be repeated.
#
# In a terminal: the demo's data are seeded, then the demo opens with its menu (F10 or
# Alt+letter for the menu bar, Esc to close).
# Without a terminal: the batch job. A procedure seeds the demo's customers, items and
# invoices through the save pipeline (whose relation updates keep stock and balances), a
# second procedure recomputes every customer's balance from the invoices and writes a
# summary, three more export the customers to CSV, import a supplier's price list and list
# the invoice lines accumulated per item, and orvale-db shows and checks the files.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=scripts/packages.sh
source scripts/packages.sh
ensure_packages

build=${ORVALE_DEMO_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target orvale orvale-db
bin=$(pwd)/$build
app=$(pwd)/apps/demo

find "$app/datas" -mindepth 1 ! -name .gitkeep ! -name "QX_LANG_*.MSJ" -delete
cd "$app/datas"
if [ -t 0 ] && [ -t 1 ] && [ -z "${ORVALE_SCRIPT:-}" ]; then
  "$bin/orvale" /APNAME:DE "/DPATH:$app/data" "/RUN:'PrcExec SEED.PRX'" </dev/null
  exec "$bin/orvale" /APNAME:DE "/DPATH:$app/data"
fi
for procedure in SEED.PRX BALANCES.PRX EXPORT.PRX PRICES.PRX STATS.PRX; do
  echo "== orvale: PrcExec $procedure"
  "$bin/orvale" /APNAME:DE "/DPATH:$app/data" "/RUN:'PrcExec $procedure'"
done
echo "== balances.txt"
cat balances.txt
echo "== customers.csv (the customers exported)"
cat customers.csv
echo "== prices.txt (the supplier's price list imported)"
cat prices.txt
echo "== itemstats.txt (invoice lines accumulated per item in a virtual file)"
cat itemstats.txt
for report in 3 6; do
  echo "== orvale: Report DEreport.ppn,$report"
  "$bin/orvale" /APNAME:DE "/DPATH:$app/data" "/RUN:'Report DEreport.ppn,$report'"
done
echo "== customers.txt and stock.txt (blank lines left out)"
grep -hv '^[[:space:]]*$' customers.txt stock.txt
echo "== items (stock after the invoice lines)"
"$bin/orvale-db" --app "$app" dump items
echo "== orvale-db check"
"$bin/orvale-db" --app "$app" check
