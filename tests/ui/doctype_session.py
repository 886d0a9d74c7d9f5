#!/usr/bin/env python3
"""The real orvale in a real terminal under tmux on a document screen with a document-type box
(the fixture DT: invoices with the date and a kind before the number), used as a person does.

  doctype_session.py ORVALE ORVALE_DB DEMO_DATA_DIR FIXTURE_DIR

The window opens from the command line (RUN) on the search for a number. Shift+Tab goes back
to the kind: the box of "Invoice,Credit note,Quote" drops below it; Down twice chooses "Credit
note", which the kind shows; Tab goes on to the number and the box is gone. Credit note 2001 is
typed in (customer 2, one line of 5 A1) and saved with Ctrl+End; the next document keeps the
kind. Esc goes back to the header's date, Esc again closes the window and orvale ends with 0.
orvale-db dump shows the new header and line records, the item's stock less the line's 5, and
orvale-db check passes. A missing tmux fails the check.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from demo_app import DemoApp, require_tmux  # noqa: E402
from tmux_util import Session, ended_well, start, stop, wait_for  # noqa: E402


def main():
    orvale, orvale_db, data_dir, fixture_dir = sys.argv[1:5]
    require_tmux()
    with tempfile.TemporaryDirectory() as tmp:
        demo = DemoApp(tmp, data_dir, orvale, orvale_db,
                       extra=[os.path.join(fixture_dir, name) for name in ("DT.PAN", "DT.PPN")])
        datas, db = demo.datas, demo.db

        def records(number):
            return [r for r in db("dump", "3").stdout.splitlines() if r[0:8].strip() == number]

        exit_file = os.path.join(tmp, "exit.txt")
        session = f"orvale-doctype-{os.getpid()}"
        start(session, f"cd '{datas}' && TERM=tmux-256color '{orvale}' /APNAME:DE "
                       f"/DPATH:../data \"/RUN:'LnManMain DT,1,70,20,3'\"; "
                       f"echo $? > '{exit_file}'")
        tmux = Session(session)
        screen, shows, send, field, line_of = (tmux.screen, tmux.shows, tmux.send, tmux.field,
                                               tmux.line_of)
        try:
            wait_for("the search for a number", shows("Busqueda"), show=screen)
            send("BTab")
            wait_for("the kind", shows("Tipo de Documento"), show=screen)
            # The box drops on the row below the kind, over the number, still empty.
            wait_for("the box", lambda: " v " in line_of("Number:"), show=screen)
            send("Down")
            field("Kind:", "Invoice")
            send("Down")
            field("Kind:", "Credit note")
            field("Number:", "Credit note")
            send("Tab")
            wait_for("the number again", shows("Busqueda"), show=screen)
            wait_for("the box gone", lambda: "Credit note" not in line_of("Number:"), show=screen)
            send("-l", "2001")
            send("Enter")
            wait_for("a new document", shows("Nueva alta"), show=screen)
            send("-l", "2")
            send("Enter")
            wait_for("its first line", shows(" 1 / 0"), show=screen)
            send("-l", "A1")
            send("Enter")
            send("-l", "5")
            send("Enter")
            wait_for("a second line", shows(" 2 / 1"), show=screen)
            send("C-End")
            wait_for("the credit note saved", lambda: len(records("2001")) == 2, show=screen)
            wait_for("the next document", shows("Busqueda"), show=screen)
            field("Kind:", "Credit note")
            send("Escape")
            wait_for("the header's date", shows("Datos Cabecera"), show=screen)
            send("Escape")
            ended_well(exit_file, screen)
        finally:
            stop(session)
        saved = [(r[0:8].strip(), r[8:12].strip(), r[12:18].strip(), r[26:36].strip(),
                  r[36:46].strip()) for r in records("2001")]
        expected = [("2001", "", "2", "", ""), ("2001", "1", "2", "A1", "5.00")]
        if saved != expected:
            sys.exit(f"credit note 2001 is\n{saved}\nexpected\n{expected}")
        stock = {r[:10].strip(): int(r[60:68]) for r in db("dump", "2").stdout.splitlines()}
        taken = sum(float(r[36:46] or 0) for r in db("dump", "3").stdout.splitlines()
                    if r[26:36].strip() == "A1")
        if stock.get("A1") != 500 - taken:
            sys.exit(f"stock of A1 is {stock.get('A1')}, expected {500 - taken}")
        demo.check()
    print("document type session: 1 passed, 0 failed")


if __name__ == "__main__":
    main()
