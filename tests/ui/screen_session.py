#!/usr/bin/env python3
"""The real orvale with the screens test application's articles screen in a real terminal
under tmux, filled as a person fills it.

  screen_session.py ORVALE SCREENAPP_DIR

The INPUT file opens the screen (AcceptRun) and the RUN option's DUMP.PRX then writes the
variables and the record buffer to out.txt. In the terminal: the labels and the caption appear; a price of 0 is
refused with "Datos incorrectos: Precio no valido" and the focus stays on the price; the
quantity refreshes total and tax when it is stored (Shift+Tab back to the price); the Active
check box toggles with the space bar and a click; a click on "Ok" confirms, and the process
ends with exit code 0. A missing tmux fails the check.
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from tmux_util import (ended_well, find, press, screen as capture, start, stop,  # noqa: E402
                       wait_for)

EXPECTED = "A1    |Widget              |50|10.5|1|1|A1    |     12.50|     4|       50.00"


def main():
    orvale, app_dir = sys.argv[1], sys.argv[2]
    if not shutil.which("tmux"):
        sys.exit("tmux is not installed (scripts/packages.sh installs it)")
    with tempfile.TemporaryDirectory() as tmp:
        app = os.path.join(tmp, "TS")
        shutil.copytree(app_dir, app)
        datas = os.path.join(app, "datas")
        os.makedirs(datas, exist_ok=True)
        with open(os.path.join(datas, "input.txt"), "w", newline="") as f:
            # The screen is the INPUT file's last line (a line after it would fill the screen
            # instead of the person); DUMP.PRX then writes the variables and the record.
            f.write("ExpEval _AUXSTAT=16\r\nAcceptRun ARTIC,1,40,10,1\r\n")
        exit_file = os.path.join(tmp, "exit.txt")
        session = f"orvale-screen-{os.getpid()}"
        command = (f"cd '{datas}' && TERM=tmux-256color '{orvale}' /APNAME:TS /DPATH:../data "
                   f"/INPUT:input.txt \"/RUN:'PrcExec DUMP.PRX'\"; echo $? > '{exit_file}'")
        start(session, command)
        try:
            def screen():
                return capture(session)

            def field_shows(text):
                return lambda: any(text in line for line in screen().splitlines())

            def send(*keys):
                subprocess.run(["tmux", "send-keys", "-t", session, *keys], check=True)

            def typed(label, text):
                send("-l", text)
                wait_for(f"{text} in {label}", lambda: any(
                    label in line and text in line for line in screen().splitlines()), show=screen)

            wait_for("the articles screen", field_shows("Price:"), show=screen)
            if "Articles" not in screen():
                sys.exit("no caption from the <?> label:\n" + screen())
            typed("Code:", "A1")
            send("Enter")
            typed("Name:", "Widget")
            send("Enter")
            typed("Price:", "0")
            send("Enter")
            wait_for("the refusal", field_shows("Precio no valido"), show=screen)
            if "Datos incorrectos" not in screen():
                sys.exit("the refusal does not say Datos incorrectos:\n" + screen())
            send("Enter")
            wait_for("the box to close", lambda: "Precio no valido" not in screen(), show=screen)
            # The focus stayed on the price: what is typed now replaces its 0.
            send("BSpace")
            typed("Price:", "12.5")
            send("Enter")
            typed("Qty:", "4")
            # Shift+Tab stores the quantity: its change refreshes the total, and that the tax.
            send("BTab")
            wait_for("the quantity's total", field_shows("50,00"), show=screen)
            wait_for("the total's tax", field_shows("10,50"), show=screen)
            # Enter on the price and on the quantity: the check box of Active has the focus.
            send("Enter", "Enter")
            # The space bar and a click toggle it; "Ok" confirms.
            send("Space")
            wait_for("the box checked", field_shows("[X]"), show=screen)
            col, row = find(screen(), "[X]")
            press(send, col + 1, row)
            wait_for("the box cleared", field_shows("[ ]"), show=screen)
            send("Space")
            wait_for("the box checked again", field_shows("[X]"), show=screen)
            col, row = find(screen(), " Ok ")
            press(send, col + 1, row)
            ended_well(exit_file, screen)
        finally:
            stop(session)
        with open(os.path.join(datas, "out.txt"), newline="") as f:
            out = f.read()
        if out != EXPECTED + "\r\n":
            sys.exit(f"out.txt is {out!r}, expected {EXPECTED!r}")
    print("screen session: 1 passed, 0 failed")


if __name__ == "__main__":
    main()
