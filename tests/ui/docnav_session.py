#!/usr/bin/env python3
"""The real orvale on the demo application in a real terminal under tmux, keeping invoices line
by line as a person does.

  docnav_session.py ORVALE ORVALE_DB DEMO_DATA_DIR

"Invoices line by line" opens from the Files menu; each line there is a record, written as the
person leaves it. Invoice 1001 (A1 10, C3 4) is opened by its number: its first line is deleted
with F8, a line is inserted before the one left with F9 and item B2 with quantity 3 typed into
it; Up on the first line shows "No hay datos", in its fields and again with the grid itself
focused by a click on its heading (the terminal's cursor on the grid's row). At each step orvale-db dump shows the invoice's
records as the grid shows its lines, and at the end each item's stock and each customer's
balance equal the seed's less (plus) the sums of the lines, and orvale-db check passes. A missing
tmux fails the check.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from demo_app import DemoApp, require_tmux  # noqa: E402
from tmux_util import (Session, cursor, find, press, quit_orvale, start, stop,  # noqa: E402
                       wait_for)


def main():
    orvale, orvale_db, data_dir = sys.argv[1], sys.argv[2], sys.argv[3]
    require_tmux()
    with tempfile.TemporaryDirectory() as tmp:
        demo = DemoApp(tmp, data_dir, orvale, orvale_db)
        datas = demo.datas

        def invoice_1001():
            return [r[1:5] for r in demo.invoices() if r[0] == 1001]

        customers_before = demo.balances()
        exit_file = os.path.join(tmp, "exit.txt")
        session = f"orvale-docnav-{os.getpid()}"
        start(session, f"cd '{datas}' && TERM=tmux-256color '{orvale}' /APNAME:DE "
                       f"/DPATH:../data; echo $? > '{exit_file}'")
        tmux = Session(session)
        screen, shows, send = tmux.screen, tmux.shows, tmux.send
        try:
            wait_for("the main window", shows("Orvale"), show=screen)
            send("F10")
            wait_for("the menu bar", shows("Arrows Move"), show=screen)
            send("Enter")
            wait_for("the Files menu", shows("Customers"), show=screen)
            send("Down", "Down", "Down", "Down", "Down", "Enter")
            wait_for("search mode", shows("Busqueda"), show=screen)
            send("-l", "1001")
            send("Enter")
            send("Enter")
            send("Enter")
            wait_for("its first line", shows(" 1 / 2"), show=screen)
            wait_for("a line on disk", shows("Modo Mantenimiento"), show=screen)
            send("F8")
            wait_for("the line deleted", shows(" 1 / 1"), show=screen)
            wait_for("its record deleted, the next one line 1",
                     lambda: invoice_1001() == [("1", 1, "C3", 4.0)], show=screen)
            send("F9")
            wait_for("a line inserted", shows(" 1 / 2"), show=screen)
            wait_for("a line not on disk", shows("Modo Inser"), show=screen)
            wait_for("the records moved down",
                     lambda: invoice_1001() == [("2", 1, "C3", 4.0)], show=screen)
            send("-l", "B2")
            send("Enter")
            send("-l", "3")
            send("Enter")
            wait_for("the next line", shows(" 2 / 2"), show=screen)
            wait_for("the new line written",
                     lambda: invoice_1001() == [("1", 1, "B2", 3.0), ("2", 1, "C3", 4.0)],
                     show=screen)
            send("Up")
            wait_for("the first line again", shows(" 1 / 2"), show=screen)
            send("Up")
            wait_for("no record before the first", shows("No hay datos"), show=screen)
            send("Enter")
            wait_for("the box closed", lambda: "No hay datos" not in screen(), show=screen)

            col, row = find(screen(), "Item      |Quantity")
            press(send, col, row)
            wait_for("the grid focused on its first row",
                     lambda: cursor(session) == (col, row + 1), show=screen)
            send("Up")
            wait_for("no record before the first, from the grid", shows("No hay datos"),
                     show=screen)
            send("Enter")
            wait_for("the box closed again", lambda: "No hay datos" not in screen(), show=screen)
            send("Escape")
            wait_for("the lines left", shows("Edicion [AvPag"), show=screen)
            send("Escape")
            wait_for("search mode again", shows("Busqueda"), show=screen)
            send("Escape")
            wait_for("the main window alone", lambda: "Busqueda" not in screen(), show=screen)
            quit_orvale(send, screen, exit_file)
        finally:
            stop(session)
        expected = [
            (1001, "1", 1, "B2", 3.0, 5.25), (1001, "2", 1, "C3", 4.0, 16.8),
            (1002, "1", 2, "B2", 20.0, 35.0), (1002, "2", 2, "A1", 6.0, 15.0),
            (1003, "1", 3, "C3", 2.0, 8.4),
        ]
        demo.check_invoices(expected, customers_before)
    print("line by line session: 1 passed, 0 failed")


if __name__ == "__main__":
    main()
