#!/usr/bin/env python3
"""The real orvale on the demo application in a real terminal under tmux, keeping invoices as
documents as a person does.

  doc_session.py ORVALE ORVALE_DB DEMO_DATA_DIR

Invoices opens from the Files menu. Invoice 2001 is typed in: customer 2, a date and three
lines (items A1, B2 and C3, each chosen in the items' lookup window, with their quantities),
and saved with Ctrl+End. It is opened again
by its number: the quantity of its second line becomes 9, its third line is deleted with F8,
and it is saved again. Invoice 1002 is opened and deleted with Alt+7 (Anular Doc.) and "s". Fast find
(F6) for customer 2 shows invoice 2001, and PgDn finds no further one. Then orvale-db
dump shows exactly the expected header and line records, each item's stock and each customer's
balance equal the seed's less (plus) the sums of the remaining lines, and orvale-db check
passes. A missing tmux fails the check.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from demo_app import DemoApp, require_tmux  # noqa: E402
from tmux_util import Session, quit_orvale, start, stop, wait_for  # noqa: E402


def main():
    orvale, orvale_db, data_dir = sys.argv[1], sys.argv[2], sys.argv[3]
    require_tmux()
    with tempfile.TemporaryDirectory() as tmp:
        demo = DemoApp(tmp, data_dir, orvale, orvale_db)
        datas = demo.datas

        customers_before = demo.balances()
        exit_file = os.path.join(tmp, "exit.txt")
        session = f"orvale-doc-{os.getpid()}"
        start(session, f"cd '{datas}' && TERM=tmux-256color '{orvale}' /APNAME:DE "
                       f"/DPATH:../data; echo $? > '{exit_file}'")
        tmux = Session(session)
        screen, shows, send, field = tmux.screen, tmux.shows, tmux.send, tmux.field
        try:
            def typed(text, label=None):
                send("-l", text)
                if label:
                    field(label, text)

            def number(n):
                wait_for("search mode", shows("Busqueda"), show=screen)
                typed(n, "Number:")
                send("Enter")

            def line(item, name, quantity, status):
                # The item is chosen in its lookup: Enter on the empty field opens the items'
                # window, Esc goes to its search, the code finds the item and Alt+0 hands it
                # back, the entry going on to the quantity.
                wait_for(f"line {status}", shows(status), show=screen)
                send("Enter")
                wait_for("the items' lookup", shows("Alt+0 Ok"), show=screen)
                send("Escape")
                wait_for("search mode in the lookup", shows("Busqueda"), show=screen)
                send("-l", item)
                send("Enter")
                wait_for(name, shows(name), show=screen)
                send("M-0")
                wait_for("the lookup closed", lambda: "Alt+0 Ok" not in screen(), show=screen)
                typed(quantity)
                send("Enter")

            wait_for("the main window", shows("Orvale"), show=screen)
            send("F10")
            wait_for("the menu bar", shows("Arrows Move"), show=screen)
            send("Enter")
            wait_for("the Files menu", shows("Customers"), show=screen)
            send("Down", "Down", "Down", "Down", "Enter")
            # A new invoice: number, customer, date, three lines, Ctrl+End saves it.
            number("2001")
            wait_for("a new invoice", shows("Nueva alta"), show=screen)
            typed("2", "Customer:")
            send("Enter")
            typed("20261213")
            send("Enter")
            line("A1", "Bolts", "5", " 1 / 0")
            line("B2", "Nuts", "3", " 2 / 1")
            line("C3", "Hinge", "2", " 3 / 2")
            wait_for("a fourth line", shows(" 4 / 3"), show=screen)
            wait_for("the total", shows("26,15"), show=screen)
            send("C-End")
            wait_for("the invoice saved",
                     lambda: len([r for r in demo.invoices() if r[0] == 2001]) == 4,
                     show=screen)
            # Opened again: line 2 takes 9, line 3 goes.
            number("2001")
            wait_for("the invoice read", shows("Modificaci"), show=screen)
            send("Enter")
            send("Enter")
            wait_for("its first line", shows(" 1 / 3"), show=screen)
            send("Down")
            wait_for("its second line", shows(" 2 / 3"), show=screen)
            send("Tab")
            send("-l", "9")
            send("Down")
            wait_for("its third line", shows(" 3 / 3"), show=screen)
            send("F8")
            wait_for("the line deleted", shows(" 3 / 2"), show=screen)
            send("C-End")
            wait_for("the invoice saved again",
                     lambda: len([r for r in demo.invoices() if r[0] == 2001]) == 3,
                     show=screen)
            # Another invoice deleted.
            number("1002")
            wait_for("invoice 1002 read", shows("Modificaci"), show=screen)
            send("M-7")
            wait_for("the delete question", shows("Anular Registro"), show=screen)
            send("s")
            wait_for("invoice 1002 gone",
                     lambda: all(r[0] != 1002 for r in demo.invoices()),
                     show=screen)
            # Fast find: customer 2's invoices, the first shown, PgDn the next (none left).
            wait_for("search mode again", shows("Busqueda"), show=screen)
            send("F6")
            wait_for("the fast find", shows("Customer:"), show=screen)
            typed("2")
            send("Enter")
            wait_for("customer 2's invoice", lambda: "2001" in tmux.line_of("Number:"), show=screen)
            send("PageDown")
            wait_for("no further invoice", shows("Fin de fichero"), show=screen)
            send("Enter")
            wait_for("the message gone", lambda: "Fin de fichero" not in screen(), show=screen)
            send("Escape")
            wait_for("the main window alone", lambda: "Busqueda" not in screen(), show=screen)
            quit_orvale(send, screen, exit_file)
        finally:
            stop(session)
        # The seed's invoices have no header record; the one saved here has.
        expected = [
            (1001, "1", 1, "A1", 10.0, 25.0), (1001, "2", 1, "C3", 4.0, 16.8),
            (1003, "1", 3, "C3", 2.0, 8.4), (2001, "", 2, "", 0.0, 0.0),
            (2001, "1", 2, "A1", 5.0, 12.5), (2001, "2", 2, "B2", 9.0, 15.75),
        ]
        demo.check_invoices(expected, customers_before)
    print("document session: 1 passed, 0 failed")


if __name__ == "__main__":
    main()
