#!/usr/bin/env bash
# Maintenance windows: PgDn through 10 000 customers of the demo in a headless window, and
# opening the window, against the floor under them: the same 10 000 moves made by a procedure
# in the same engine (no screen), and an empty batch run (start and end of the process).
#
#   bench/ui/mant.sh [BUILD_DIR]      (a Release build: cmake -DCMAKE_BUILD_TYPE=Release)
set -euo pipefail
. "$(dirname "$0")/common.sh"
records=10000
cat > ../data/FILL.PRX <<PRX
FILESELECT 'customers;8'
N=1
DO_WHILE N<=$records
  R=FILELOCATE('NEW';customers)
  CODE{customers}=N;NAME{customers}='Customer '+FN\$FLDS(N);CITY{customers}='Town'
  RC_INSERT customers
  N=N+1
LOOP
END
PRX
cat > ../data/WALK.PRX <<PRX
FILESELECT 'customers'
S=FILELOCATE('TOP';customers)
DO_WHILE S==0
  S=FILELOCATE('NXT';customers)
LOOP
END
PRX
"$orvale" /APNAME:DE /DPATH:../data "/RUN:'PrcExec FILL.PRX'" </dev/null >/dev/null 2>&1

quit='key Esc\nanswer yes\n'
empty=$(run "empty run" "ExpEval A=1" "$quit")
open=$(run "open and close" "MantMain CUST,1,64,9,1" "key Esc\n$quit")
# From the first customer to the last: one PgDn fewer than there are customers.
pgdn_script=$(printf 'key PgDn\\n%.0s' $(seq $((records - 1))))
pgdn=$(run "PgDn" "MantMain CUST,1,64,9,1" "${pgdn_script}key Esc\nkey Esc\n$quit")
walk=$(run "procedure walk" "PrcExec WALK.PRX" "$quit")
"$build/orvale-db" --app .. --prefix DE dump 1 | tail -1 | grep -q "Customer $records" ||
  { echo "the last customer is not there"; exit 1; }
printf '%-52s %8s\n' "measurement ($records customers)" "ms"
printf '%-52s %8d\n' "empty batch run (process start and end)" "$empty"
printf '%-52s %8d\n' "open the window, Esc (incl. process)" "$open"
printf '%-52s %8d\n' "open, PgDn x $((records - 1)), Esc (incl. process)" "$pgdn"
printf '%-52s %8d\n' "floor: procedure TOP + NXT x $records (incl. process)" "$walk"
printf '%-52s %8d\n' "window opening, us ((open - empty) * 1000)" "$(( (open - empty) * 1000 ))"
printf '%-52s %8.1f\n' "per PgDn, us ((pgdn - open) * 1000 / n)" \
  "$(echo "scale=1; ($pgdn - $open) * 1000 / ($records - 1)" | bc)"
printf '%-52s %8.1f\n' "per procedure move, us ((walk - empty) * 1000 / n)" \
  "$(echo "scale=1; ($walk - $empty) * 1000 / $records" | bc)"
