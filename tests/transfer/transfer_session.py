#!/usr/bin/env python3
"""The real orvale exporting the demo's customers through the FileTrans dialogs in a real
terminal under tmux, as a person does.

  transfer_session.py ORVALE ORVALE_DB DEMO_DATA_DIR

The Transfers menu's "Export the customers to CSV" asks for the columns (the address left
out with a click), the
relational update type, whether to save the configuration (no), the file in the file
chooser, the append choice and the key bounds (customers 2 to 3); the box at the end counts
the records. Python's csv module reads the two customers back from the file. "Count the
customers" then counts the two of the same bounds, which its dialog offers again. A missing tmux fails the check.
"""
import csv
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from demo_app import DemoApp, require_tmux  # noqa: E402
from tmux_util import ended_well, find, press, session_io, start, wait_for  # noqa: E402


def main():
    orvale, orvale_db, data_dir = sys.argv[1], sys.argv[2], sys.argv[3]
    require_tmux()
    with tempfile.TemporaryDirectory() as tmp:
        demo = DemoApp(tmp, data_dir, orvale, orvale_db)
        datas = demo.datas
        exit_file = os.path.join(tmp, "exit.txt")
        session = f"orvale-transfer-{os.getpid()}"
        start(session, f"cd '{datas}' && TERM=tmux-256color '{orvale}' /APNAME:DE "
                       f"/DPATH:../data; echo $? > '{exit_file}'")
        try:
            screen, shows, send = session_io(session)

            def dialog(title, *keys):
                wait_for(title, shows(title), show=screen)
                send(*keys)
                wait_for(f"{title} closed", lambda: title not in screen(), show=screen)

            def transfers(downs):
                wait_for("the main window alone", lambda: "Contados" not in screen(),
                         show=screen)
                send("F10")
                wait_for("the menu bar", shows("Arrows Move"), show=screen)
                send(*(["Right"] * 5), "Enter")
                wait_for("the Transfers menu", shows("Count the customers"), show=screen)
                send(*(["Down"] * downs), "Enter")

            transfers(0)
            # The columns are check boxes (a key on one leaves the dialog): the person
            # unticks the address with the mouse and confirms with the Ok button.
            wait_for("the columns", shows("Selecci\u00f3n de Campos"), show=screen)
            col, row = find(screen(), "ADDRESS:")
            press(send, col + len("ADDRESS:") + 1, row)
            wait_for("the address unticked", lambda: "ADDRESS:[ ]" in screen(), show=screen)
            col, row = find(screen(), "Ok")
            press(send, col, row)
            dialog("Actualizacion Relacional", "Enter")
            dialog("Salvar esta Configur", "n")
            wait_for("the file chooser", shows("customers.FD"), show=screen)
            send("Tab")
            send("-l", "customers.csv")
            send("Enter")
            dialog("Selecci\u00f3n de Fichero", "Enter", "Enter")
            wait_for("the bounds", shows("L\u00edmites de Transacci\u00f3n"), show=screen)
            send("-l", "2")
            send("Enter")
            send("-l", "3")
            send("Enter")
            dialog("Contados 2 registros en customers", "Enter")
            with open(os.path.join(datas, "customers.csv"), encoding="cp1252", newline="") as f:
                rows = [(r[0], r[1], r[2]) for r in csv.reader(f)]
            if rows != [("2", "Berg Tools", "Zaragoza"), ("3", "Castell Supplies", "Valencia")]:
                sys.exit(f"customers.csv holds {rows}")
            transfers(3)
            dialog("Salvar esta Configur", "n")
            # The bounds dialog starts with the bounds confirmed last time.
            wait_for("the bounds again", lambda: "CODE (Hasta):     3" in screen(), show=screen)
            dialog("L\u00edmites de Transacci\u00f3n", "Enter", "Enter")
            dialog("Contados 2 registros en customers", "Enter")
            send("Escape")
            wait_for("the closing question", shows("?"), show=screen)
            send("s")
            ended_well(exit_file, screen)
            demo.check()
        finally:
            subprocess.run(["tmux", "kill-session", "-t", session], capture_output=True)


if __name__ == "__main__":
    main()
