#!/usr/bin/env python3
"""An independent model of the stock listing that tests/report/listing_test.cpp prints.

Usage: listing_model.py DATA.csv OUTPUT [--pdf]

DATA.csv holds code,group,name,qty,cents per record. The model lays the listing out page by
page as the template describes it (a document per group, each on a new page; heading lines
at rows 1, 2, 4 and 5; detail rows from 6 to 62; "--- end of page ---" and the group's
quantity so far at row 64 on every page; the group total on the row after the last detail row; 66 lines a page) and compares it
line by line with OUTPUT, a text file. With --pdf, OUTPUT is a PDF file: qpdf --check must
pass and the text pdftotext -layout gives must hold the same words on the same pages.
Exit status 0 when they match, 1 with the first difference otherwise.
"""
import csv
import subprocess
import sys
from decimal import Decimal

PAGE = 66
FIRST_DETAIL, LAST_DETAIL, FOOTER_ROW = 6, 62, 64


def money(value):
    """The mask #,###,###.## : two decimals, thousands separators, right-aligned in 12; a
    zero is an empty number, which leaves the part blank."""
    if value == 0:
        return " " * 12
    text = f"{value:,.2f}"
    return text.rjust(12) if len(text) <= 12 else "*" * 12


def qty(value):
    if value == 0:
        return " " * 8
    text = str(value)
    return text.rjust(8) if len(text) <= 8 else "*" * 8


def text_mask(value, width):
    return value[:width].ljust(width)


class Listing:
    def __init__(self):
        self.pages = []
        self.page = None

    def new_page(self):
        self.page = {}
        self.pages.append(self.page)

    def put(self, row, col, text):
        line = self.page.get(row, "")
        if len(line) < col - 1:
            line += " " * (col - 1 - len(line))
        self.page[row] = line[: col - 1] + text

    def heading(self, group):
        self.put(1, 1, "Stock sheet " + str(len(self.pages)).rjust(4))
        self.put(2, 1, "Group " + text_mask(group, 4))
        self.put(4, 1, "Code   Name                      Qty       Amount")
        self.put(5, 1, "------ -------------------- -------- ------------")

    def footer(self, carried):
        """The page footer, with the group's quantity so far (blanks while it is zero)."""
        self.put(FOOTER_ROW, 1, "--- end of page --- " + qty(carried))

    def lines(self):
        out = []
        for page in self.pages:
            for row in range(1, PAGE + 1):
                out.append(page.get(row, ""))
        return out


def model(rows):
    groups = {}
    for r in sorted(rows, key=lambda r: (r["group"], r["code"])):
        groups.setdefault(r["group"], []).append(r)
    listing = Listing()
    for group, records in groups.items():
        listing.new_page()
        listing.heading(group)
        row = FIRST_DETAIL
        total_qty, total_amount = 0, Decimal(0)
        for i, r in enumerate(records):
            if row > LAST_DETAIL:
                listing.footer(total_qty)
                listing.new_page()
                listing.heading(group)
                row = FIRST_DETAIL
            amount = Decimal(r["qty"]) * Decimal(r["cents"]) / 100
            listing.put(row, 1, " ".join([text_mask(r["code"], 6), text_mask(r["name"], 20),
                                          qty(r["qty"]), money(amount)]))
            total_qty += r["qty"]
            total_amount += amount
            row += 1
        listing.put(row, 22, "Total " + qty(total_qty) + " " + money(total_amount))
        listing.footer(total_qty)
    return listing


def read_rows(path):
    with open(path, newline="") as f:
        return [{"code": c, "group": g, "name": n, "qty": int(q), "cents": int(p)}
                for c, g, n, q, p in csv.reader(f)]


def compare(expected, actual, what):
    for i, (e, a) in enumerate(zip(expected, actual)):
        if e != a:
            print(f"{what} line {i + 1} differs:\n  model:  {e!r}\n  report: {a!r}")
            return 1
    if len(expected) != len(actual):
        print(f"{what}: the model has {len(expected)} lines, the report {len(actual)}")
        return 1
    return 0


def check_text(listing, path):
    with open(path, "rb") as f:
        data = f.read().decode("cp1252")
    if not data.endswith("\r\n"):
        print("the report does not end with a line end")
        return 1
    return compare(listing.lines(), data[:-2].split("\r\n"), "text")


def check_pdf(listing, path):
    check = subprocess.run(["qpdf", "--check", path], capture_output=True, text=True)
    if check.returncode != 0:
        print("qpdf --check failed:\n" + check.stdout + check.stderr)
        return 1
    text = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True,
                          check=True).stdout
    pages = text.split("\f")
    if pages and not pages[-1].strip():
        pages.pop()
    if len(pages) != len(listing.pages):
        print(f"the PDF has {len(pages)} pages, the model {len(listing.pages)}")
        return 1
    for n, (page, lines) in enumerate(zip(listing.pages, pages), 1):
        want = [" ".join(page[r].split()) for r in sorted(page) if page[r].strip()]
        got = [" ".join(l.split()) for l in lines.splitlines() if l.strip()]
        if compare(want, got, f"PDF page {n}"):
            return 1
    return 0


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    listing = model(read_rows(sys.argv[1]))
    if "--pdf" in sys.argv[3:]:
        return check_pdf(listing, sys.argv[2])
    return check_text(listing, sys.argv[2])


if __name__ == "__main__":
    sys.exit(main())
