#!/usr/bin/env bash
# Document windows: an invoice of 500 lines of the demo loaded into the document window, and
# loaded and saved (its 500 line records deleted and written again through the save pipeline,
# each moving the stock and the balance); line by line, a line inserted before the first and
# left blank (the 500 records moved one line down, then back up); against the floor under
# them: the same reading and the same deletes and inserts made by procedures in the same
# engine (no screen), and an empty batch run (start and end of the process).
#
#   bench/ui/doc.sh [BUILD_DIR]      (a Release build: cmake -DCMAKE_BUILD_TYPE=Release)
set -euo pipefail
. "$(dirname "$0")/common.sh"
lines=500
# The invoice screen with room for the lines.
cp ../data/INVOICE.PAN ../data/BIG.PAN
sed 's/MAXLIN%="50"/MAXLIN%="600"/' ../data/INVOICE.PPN > ../data/BIG.PPN
cp ../data/INVNAV.PAN ../data/BIGNAV.PAN
sed 's/MAXLIN%="50"/MAXLIN%="600"/' ../data/INVNAV.PPN > ../data/BIGNAV.PPN
cat > ../data/FILL.PRX <<PRX
FILESELECT 'customers;8,items;8,invoices'
N=1
DO_WHILE N<=$lines
  CALL LINE,,1 N
  N=N+1
LOOP
END
:LINE
LOCALVARS L
R=FILELOCATE('NEW';invoices)
NUMBER{invoices}=9001;N_LINE{invoices}=L;CUSTOMER{invoices}=1;DATE{invoices}='20261213'
ITEM{invoices}='A1';QUANTITY{invoices}=1;PRICE{invoices}=2.5;AMOUNT{invoices}=2.5
RC_INSERT invoices
RETURN
PRX
cat > ../data/READ.PRX <<PRX
FILESELECT 'invoices'
S=FILEFIND('    9001   1';invoices;1)
DO_WHILE S==0 & NUMBER{invoices}==9001
  T#=T#+AMOUNT{invoices}
  S=FILELOCATE('NXT';invoices)
LOOP
END
PRX
cat > ../data/REWRITE.PRX <<PRX
FILESELECT 'customers;8,items;8,invoices'
N=1
DO_WHILE N<=$lines
  S=FILEFIND('    9001'+FN\$MASK('###0';N);invoices;1)
  RC_DELETE invoices
  CALL LINE,FILL.PRX,1 N
  N=N+1
LOOP
END
PRX
"$orvale" /APNAME:DE /DPATH:../data "/RUN:'PrcExec SEED.PRX'" </dev/null >/dev/null 2>&1
"$orvale" /APNAME:DE /DPATH:../data "/RUN:'PrcExec FILL.PRX'" </dev/null >/dev/null 2>&1

count() {  # the line records of invoice 9001
  "$build/orvale-db" --app .. --prefix DE dump 3 |
    awk 'substr($0, 1, 8) == "    9001" && substr($0, 9, 4) != "    "' | wc -l
}

quit='key Esc\nanswer yes\n'
doc="LnManMain BIG,1,70,20,3"
empty=$(run "empty run" "ExpEval A=1" "$quit")
open=$(run "open and close" "$doc" "key Esc\n$quit")
load=$(run "load" "$doc" "type 9001\nkey Enter\nkey Esc\nkey Esc\n$quit")
save=$(run "load and save" "$doc" "type 9001\nkey Enter\nkey Ctrl+End\nkey Esc\n$quit")
[ "$(count)" = "$lines" ] || { echo "invoice 9001 has $(count) lines after the save"; exit 1; }
nav=$(run "line by line: F9 on line 1, left blank" "LnManMain BIGNAV,1,70,20,3" \
  "type 9001\nkey Enter\nkey Enter\nkey Enter\nkey F9\nkey Esc\nkey Esc\nkey Esc\n$quit")
[ "$(count)" = "$lines" ] || { echo "invoice 9001 has $(count) lines line by line"; exit 1; }
"$build/orvale-db" --app .. --prefix DE dump 3 |
  awk 'substr($0, 1, 8) == "    9001" && substr($0, 9, 4) != "    " { n++; if (substr($0, 9, 4) + 0 != n) bad = 1 }
       END { exit bad }' || { echo "invoice 9001 is not numbered 1 to $lines"; exit 1; }
read=$(run "procedure read" "PrcExec READ.PRX" "$quit")
rewrite=$(run "procedure rewrite" "PrcExec REWRITE.PRX" "$quit")
[ "$(count)" = "$lines" ] || { echo "invoice 9001 has $(count) lines after the rewrite"; exit 1; }
"$build/orvale-db" --app .. --prefix DE check >/dev/null || { echo "orvale-db check failed"; exit 1; }
printf '%-56s %8s\n' "measurement (an invoice of $lines lines)" "ms"
printf '%-56s %8d\n' "empty batch run (process start and end)" "$empty"
printf '%-56s %8d\n' "document window: open, Esc (incl. process)" "$open"
printf '%-56s %8d\n' "document window: load the invoice (incl. process)" "$load"
printf '%-56s %8d\n' "document window: load and save it (incl. process)" "$save"
printf '%-56s %8d\n' "line by line: F9 on line 1, left blank (incl. process)" "$nav"
printf '%-56s %8d\n' "peer: procedure reading the $lines lines" "$read"
printf '%-56s %8d\n' "peer: procedure deleting and inserting the $lines lines" "$rewrite"
