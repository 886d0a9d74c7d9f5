#!/usr/bin/env python3
"""The real orvale on the demo application in a real terminal under tmux, maintaining
customers and invoices as a person does.

  mant_session.py ORVALE ORVALE_DB DEMO_DATA_DIR

Customers opens from the Files menu: customer 2 is found by its code, renamed and saved
(Alt+7), PgDn shows customer 3, Alt+1 starts customer 7, which is saved, and customer 1 is
found and deleted after F8 and "s". Then customer 3 is found and its name changed while a
batch run of orvale changes the same record: saving the stale record shows "Datos
Cambiados" and the batch's change stays. On the invoices' screen, with a barcode scanner on a
pseudo-terminal: a new line takes its customer from the customers' lookup and its item from a
scanned unknown code that opens the items' lookup; a second line takes both from scanned
codes (the lookups, whose screens have the same scanner, give it back when they close). An invoice line changed through the generated screen (MantAuto) moves the item's stock
by the difference. orvale-db dump shows exactly those changes and orvale-db check passes. A
missing tmux fails the check.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from demo_app import DemoApp, require_tmux  # noqa: E402
from tmux_util import cursor, quit_orvale, session_io, start, stop, wait_for  # noqa: E402

# The key is written as the numeric code field holds it, right-aligned in six columns.
STALE = ("FILESELECT 'customers;8'\r\n"
         "R=FILEFIND('     3';customers;1)\r\n"
         "CITY{customers}='Sevilla'\r\n"
         "RC_WRITE customers\r\n"
         "END\r\n")


def main():
    orvale, orvale_db, data_dir = sys.argv[1], sys.argv[2], sys.argv[3]
    require_tmux()
    with tempfile.TemporaryDirectory() as tmp:
        demo = DemoApp(tmp, data_dir, orvale, orvale_db)
        with open(os.path.join(demo.data, "STALE.PRX"), "w", newline="") as f:
            f.write(STALE)
        datas, batch, db = demo.datas, demo.batch, demo.db
        customers_before = db("dump", "1").stdout.splitlines()
        stock_before = db("dump", "2").stdout
        # The barcode scanner: a pseudo-terminal whose other end the invoices' screen opens
        # as COM1 (its SCANDEF$) while CHKSCAN is true.
        scanner, tty = os.openpty()
        port = os.ttyname(tty)
        os.close(tty)
        with open(os.path.join(datas, "input.txt"), "w", newline="") as f:
            f.write(f"ExpEval CHKSCAN=1\r\nExpEval COM1$='{port}'\r\n")
        exit_file = os.path.join(tmp, "exit.txt")
        session = f"orvale-mant-{os.getpid()}"
        start(session, f"cd '{datas}' && TERM=tmux-256color '{orvale}' /APNAME:DE "
                       f"/DPATH:../data /INPUT:input.txt; echo $? > '{exit_file}'")
        try:
            screen, shows, send = session_io(session)

            def line_of(label):
                for line in screen().splitlines():
                    if label in line:
                        return line
                return ""

            def field(label, text):
                wait_for(f"{text} in {label}", lambda: text in line_of(label), show=screen)

            def menu(item_downs):
                # Escape and the next key too close together read as one Alt sequence.
                wait_for("the main window alone", lambda: "Mantenimiento" not in screen(),
                         show=screen)
                send("F10")
                wait_for("the menu bar", shows("Arrows Move"), show=screen)
                send("Enter")
                wait_for("the Files menu", shows("Customers"), show=screen)
                send(*(["Down"] * item_downs), "Enter")
                wait_for("the maintenance window", shows("Busqueda"), show=screen)

            def screen_field():
                """The label of the field with the cursor, from tmux's cursor position."""
                col, row = cursor(session)
                lines = screen().splitlines()
                head = lines[row][:col + 1] if row < len(lines) else ""
                words = head[:head.rfind(":") + 1].split()
                return words[-1] if words else ""

            def lookup(code, name):
                # A lookup window opens on a record: Esc goes to search mode, the code finds
                # the record and Alt+0 hands it back.
                wait_for("the lookup window", shows("Alt+0 Ok"), show=screen)
                send("Escape")
                wait_for("search mode in the lookup", shows("Busqueda"), show=screen)
                send("-l", code)
                field("Code:", code)
                send("Enter")
                wait_for(name, shows(name), show=screen)
                send("M-0")
                wait_for("the lookup closed", lambda: "Alt+0 Ok" not in screen(), show=screen)

            def find(code, name):
                send("-l", code)
                field("Code:", code)
                send("Enter")
                field("Name:", name)
                wait_for("edit mode", shows("Edicion"), show=screen)

            menu(0)
            find("2", "Berg Tools")
            send("-l", "Renamed Ltd")
            field("Name:", "Renamed Ltd")
            send("M-7")
            wait_for("search mode after the save", shows("Busqueda"), show=screen)
            send("NPage")
            field("Name:", "Castell Supplies")
            send("M-1")
            wait_for("a new record", lambda: "Castell" not in screen(), show=screen)
            send("-l", "7")
            send("Enter")
            send("-l", "Newcomer")
            field("Name:", "Newcomer")
            send("M-7")
            wait_for("the new record saved", lambda: "Newcomer" in db("dump", "1").stdout,
                     show=screen)
            send("Escape")
            wait_for("search mode", shows("Busqueda"), show=screen)
            find("1", "Alvarez Hardware")
            send("F8")
            wait_for("the delete question", shows("Anular Registro"), show=screen)
            send("s")
            wait_for("the record deleted",
                     lambda: "Alvarez" not in db("dump", "1").stdout, show=screen)
            wait_for("search mode", shows("Busqueda"), show=screen)
            # A second engine changes customer 3 while this one shows it.
            find("3", "Castell Supplies")
            send("-l", "Stale Edit")
            field("Name:", "Stale Edit")
            batch("STALE.PRX")
            send("M-7")
            wait_for("the stale save refused", shows("Datos Cambiados"), show=screen)
            send("Enter")
            wait_for("the box closed", lambda: "Datos Cambiados" not in screen(), show=screen)
            # Nothing of the person's is lost either: the edit is still on the screen.
            field("Name:", "Stale Edit")
            send("Escape")
            # Invoices on their own screen: a new line 1004/1 takes its customer from the
            # customers' lookup (Enter on the empty field, Alt+0 chooses), and its item from
            # a scanned code that is no item's, which opens the items' lookup.
            menu(2)
            send("M-1")
            wait_for("a new invoice line", shows("Modificaci"), show=screen)
            send("-l", "1004")
            send("Enter")
            send("-l", "1")
            send("Enter")
            wait_for("the customer field", lambda: screen_field() == "Customer:", show=screen)
            send("Enter")
            lookup("3", "Castell Supplies")
            field("Customer:", "3")
            wait_for("the date field", lambda: screen_field() == "Date:", show=screen)
            send("Enter")
            wait_for("the item field", lambda: screen_field() == "Item:", show=screen)
            os.write(scanner, b"ZZ9")
            lookup("B2", "Nuts")
            field("Item:", "B2")
            send("-l", "3")
            field("Quantity:", "3")
            send("C-End")
            wait_for("the first line saved", lambda: "    1004   1     3" in db("dump", "3").stdout,
                     show=screen)
            # Line 2 from the scanner alone: a customer's code, then an item's.
            send("-l", "1004")
            send("Enter")
            send("-l", "2")
            send("Enter")
            wait_for("the customer field", lambda: screen_field() == "Customer:", show=screen)
            os.write(scanner, b"1")
            wait_for("the date field", lambda: screen_field() == "Date:", show=screen)
            send("Enter")
            wait_for("the item field", lambda: screen_field() == "Item:", show=screen)
            os.write(scanner, b"C3")
            wait_for("the quantity field", lambda: screen_field() == "Quantity:", show=screen)
            field("Item:", "C3")
            send("-l", "1")
            field("Quantity:", "1")
            send("C-End")
            wait_for("the second line saved", lambda: "    1004   2     1" in db("dump", "3").stdout,
                     show=screen)
            # The next new line shows today's date: leaving it is a change to confirm.
            send("Escape")
            wait_for("the loss question", shows("Posible perdida"), show=screen)
            send("s")
            wait_for("search mode", shows("Busqueda"), show=screen)
            send("Escape")
            # Invoices through the generated screen: line 1 of invoice 1001 takes 15 of A1.
            menu(3)
            send("-l", "1001")
            send("Enter")
            send("-l", "1")
            send("Enter")
            wait_for("the invoice line", shows("Edicion"), show=screen)
            send("Enter", "Enter", "Enter")
            field("QUANTITY:", "10")
            send("-l", "15")
            field("QUANTITY:", "15")
            # Ctrl+End completes the screen, which saves the line.
            send("C-End")
            wait_for("search mode after the save", shows("Busqueda"), show=screen)
            send("Escape")
            wait_for("the main window alone", lambda: "Busqueda" not in screen(), show=screen)
            quit_orvale(send, screen, exit_file)
        finally:
            stop(session)
            os.close(scanner)
        def records(lines):
            """Customers by code: name, city and balance (as a number)."""
            out = {}
            for line in lines:
                balance = line[134:146].strip()
                out[int(line[:6])] = (line[6:46].rstrip(), line[86:111].rstrip(),
                                      float(balance) if balance else 0.0)
            return out

        expected = records(customers_before)
        del expected[1]
        expected[2] = ("Renamed Ltd",) + expected[2][1:]
        expected[3] = (expected[3][0], "Sevilla", expected[3][2])
        expected[7] = ("Newcomer", "", 0.0)
        customers = records(db("dump", "1").stdout.splitlines())
        if customers != expected:
            sys.exit(f"customers are\n{customers}\nexpected\n{expected}")
        stock = {line[:10].strip(): line for line in db("dump", "2").stdout.splitlines()}
        before = {line[:10].strip(): line for line in stock_before.splitlines()}
        # A1 through the generated screen, B2 and C3 through the new invoice lines.
        for code, taken in (("A1", 5), ("B2", 3), ("C3", 1)):
            now = int(stock[code][60:68]) if code in stock else None
            if now != int(before[code][60:68]) - taken:
                sys.exit(f"stock of {code} is {now}, expected {taken} less than\n"
                         f"{before[code]}\n{stock}")
        # Invoice, line and customer, then the item after the date.
        lines = [(line[:18], line[26:36].strip()) for line in db("dump", "3").stdout.splitlines()
                 if line[:8].strip() == "1004"]
        if lines != [("    1004   1     3", "B2"), ("    1004   2     1", "C3")]:
            sys.exit(f"the new invoice lines are {lines}")
        demo.check()
    print("maintenance session: 1 passed, 0 failed")


if __name__ == "__main__":
    main()
