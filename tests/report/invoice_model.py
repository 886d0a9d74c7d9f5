#!/usr/bin/env python3
"""An independent model of the demo's invoice document (apps/demo/data/INVOICE.PDC).

Usage: invoice_model.py ORVALE_DB APPDIR OUTPUT [--pdf] [NUMBER ...]

The records come from `orvale-db --app APPDIR dump` of invoices, customers and items. Each
invoice (all of them, or the NUMBERs given) is one 66-line page: the heading, the invoice
number, date and customer, the column heading, one line per invoice line in line order with
its item's description, then the subtotal, 21 % VAT and the total. Amounts are worked out here
with decimal arithmetic from quantity and price, rounded half away from zero to cents, and
printed as the engine's masks print them in English (decimal point, right-aligned, a zero as
blanks). OUTPUT (a text file) must equal the model byte for byte. With --pdf, OUTPUT is a PDF:
qpdf --check must pass and pdftotext -layout must give the model's lines on the same pages.
Exit status 0 when they match, 1 with the first difference otherwise.
"""
import subprocess
import sys
from decimal import ROUND_HALF_UP, Decimal

PAGE = 66
CENT = Decimal("0.01")


def dump(db, app, name):
    out = subprocess.run([db, "--app", app, "dump", name], check=True, capture_output=True)
    return [line for line in out.stdout.decode("utf-8").split("\n") if line]


def money(value, width):
    """#######,.# with two decimals: a zero is an empty number, printed as blanks."""
    if value == 0:
        return " " * width
    return f"{value:.2f}".rjust(width)


def cents(value):
    return value.quantize(CENT, rounding=ROUND_HALF_UP)


def invoices(db, app, wanted):
    customers = {int(r[0:6]): r[6:46].rstrip() for r in dump(db, app, "customers")}
    items = {r[0:10].rstrip(): r[10:50].rstrip() for r in dump(db, app, "items")}
    docs = {}
    for r in dump(db, app, "invoices"):
        if not r[8:12].strip():
            continue  # the header record a document window saves: no line to print
        number = int(r[0:8])
        doc = docs.setdefault(number, {"customer": int(r[12:18]), "date": r[18:26], "lines": []})
        doc["lines"].append((r[26:36].rstrip(), Decimal(r[36:46].strip()), Decimal(r[46:56].strip())))
    for number in sorted(docs):
        if not wanted or number in wanted:
            yield number, docs[number], customers, items


def page(number, doc, customers, items):
    date = doc["date"]
    code = doc["customer"]
    lines = [
        "ORVALE DEMO SUPPLIES" + " " * 47 + "INVOICE",
        "",
        "Invoice:  " + str(number).rjust(8),
        "Date:     " + f"{date[0:4]}-{date[4:6]}-{date[6:8]}",
        "Customer: " + str(code).rjust(6) + " " + customers.get(code, "")[:40].ljust(40),
        "",
        "Item       Description                      Quantity      Price        Amount",
        "---------- ------------------------------ ---------- ---------- ------------",
    ]
    subtotal = Decimal(0)
    for item, qty, price in doc["lines"]:
        amount = cents(qty * price)
        subtotal += amount
        lines.append(item.ljust(10) + " " + items.get(item, "")[:30].ljust(30) + " " +
                     money(qty, 10) + " " + money(price, 10) + " " + money(amount, 12))
    vat = cents(subtotal * 21 / 100)
    for label, value in (("Subtotal", subtotal), ("VAT 21% ", vat), ("Total   ", subtotal + vat)):
        lines.append(" " * 53 + label + " " + money(value, 12))
    return lines + [""] * (PAGE - len(lines))


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def check_text(expected, output):
    with open(output, "rb") as f:
        got = f.read().decode("cp1252")
    want = "".join(line + "\r\n" for line in expected)
    if got == want:
        return
    got_lines, want_lines = got.split("\r\n"), want.split("\r\n")
    for n, (g, w) in enumerate(zip(got_lines, want_lines), 1):
        if g != w:
            fail(f"line {n}: got {g!r}, expected {w!r}")
    fail(f"{len(got_lines)} lines, expected {len(want_lines)}")


def check_pdf(pages, output):
    check = subprocess.run(["qpdf", "--check", output], capture_output=True)
    if check.returncode != 0:
        fail("qpdf --check: " + check.stdout.decode() + check.stderr.decode())
    text = subprocess.run(["pdftotext", "-layout", output, "-"], check=True,
                          capture_output=True).stdout.decode("utf-8")
    got_pages = text.split("\f")
    if got_pages and not got_pages[-1].strip():
        got_pages.pop()
    if len(got_pages) != len(pages):
        fail(f"{len(got_pages)} pages, expected {len(pages)}")
    for n, (got, want) in enumerate(zip(got_pages, pages), 1):
        # pdftotext lays words out again: compare each page's words in order.
        got_words = got.split()
        want_words = " ".join(want).split()
        if got_words != want_words:
            fail(f"page {n}: got {got_words}, expected {want_words}")


def main():
    args = sys.argv[1:]
    pdf = "--pdf" in args
    args = [a for a in args if a != "--pdf"]
    db, app, output = args[0], args[1], args[2]
    wanted = {int(n) for n in args[3:]}
    pages = [page(*doc) for doc in invoices(db, app, wanted)]
    if not pages:
        fail("no invoice to print")
    if pdf:
        check_pdf(pages, output)
    else:
        check_text([line for p in pages for line in p], output)


if __name__ == "__main__":
    main()
