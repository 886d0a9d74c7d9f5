# The stock listing of bench/reports_bench printed from its text dump (code|group|name|qty|
# cents per line, in key order): a new page for each group with its headings, detail rows 6
# to 62, "--- end of page ---" and the group's quantity so far at row 64, the group total
# below the last detail row, 66 lines a page, CR LF line ends. The same bytes as the report
# engine's listing.
BEGIN { FS = "|"; ORS = ""; page = 0 }
function cut(s, w) { s = substr(s, 1, w); while (length(s) < w) s = s " "; return s }
function right(s, w,   t) {
  if (length(s) > w) { t = ""; while (length(t) < w) t = t "*"; return t }
  while (length(s) < w) s = " " s
  return s
}
function money(c,   i, t) {
  if (c == 0) return right("", 12)
  i = int(c / 100); t = ""
  while (i >= 1000) { t = sprintf(",%03d", i % 1000) t; i = int(i / 1000) }
  return right(i t sprintf(".%02d", c % 100), 12)
}
function qty(q) { return q == 0 ? right("", 8) : right(q "", 8) }
function flush(   r) { for (r = 1; r <= 66; r++) print lines[r] "\r\n"; split("", lines) }
function heading() {
  page++
  lines[1] = "Stock sheet " right(page "", 4)
  lines[2] = "Group " cut(group, 4)
  lines[4] = "Code   Name                      Qty       Amount"
  lines[5] = "------ -------------------- -------- ------------"
  row = 6
}
function endgroup() {
  lines[row] = "                     Total " qty(tq) " " money(ta)
  lines[64] = "--- end of page --- " qty(tq)
  flush()
}
{
  if ($2 != group) {
    if (NR > 1) endgroup()
    group = $2; tq = 0; ta = 0
    heading()
  }
  if (row > 62) { lines[64] = "--- end of page --- " qty(tq); flush(); heading() }
  a = $4 * $5
  lines[row] = cut($1, 6) " " cut($3, 20) " " qty($4) " " money(a)
  tq += $4; ta += a; row++
}
END { if (NR) endgroup() }
