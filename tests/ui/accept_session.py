#!/usr/bin/env python3
"""The real orvale running the demo's procedures in a real terminal under tmux.

  accept_session.py ORVALE DEMO_DATA_DIR

ASK.PRX opens a procedure window and asks a name, an amount with two decimals and a date
with ACCEPT and READ; the person types them and confirms with Enter on the last field, and
the procedure writes them to asked.txt, which Python's decimal and datetime read back. Its
hint, printed after COLOR 4,7, is red on grey in the terminal's own escape sequences.
COUNT.PRX counts under the progress window; once the count has passed 100 the person
presses Cancel with the mouse and the run stops with "Cancelado por el usuario" before the
end. A missing tmux fails the check.
"""
import datetime
import decimal
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from tmux_util import find, press, session_io, start, stop, wait_for  # noqa: E402


def run(orvale, datas, procedure, tmp, person):
    """Runs the procedure in a tmux session; `person` acts on it. The exit code."""
    exit_file = os.path.join(tmp, f"exit-{procedure}.txt")
    session = f"orvale-accept-{os.getpid()}-{procedure.split('.')[0]}"
    command = (f"cd '{datas}' && TERM=tmux-256color '{orvale}' /APNAME:DE /DPATH:../data "
               f"\"/RUN:'PrcExec {procedure}'\"; echo $? > '{exit_file}'")
    start(session, command)
    try:
        screen, shows, send = session_io(session)
        person(screen, shows, send, session)
        wait_for("the end of orvale", lambda: os.path.exists(exit_file), show=screen)
        with open(exit_file) as f:
            return f.read().strip()
    finally:
        stop(session)


def colours_at(session, text):
    """The SGR parameters in force where `text` starts on the terminal, None when absent."""
    out = subprocess.run(["tmux", "capture-pane", "-e", "-p", "-t", session],
                         capture_output=True, text=True, check=True).stdout
    at = out.find(text)
    if at < 0:
        return None
    params = []
    for m in re.finditer(r"\x1b\[([0-9;]*)m", out[out.rfind("\n", 0, at) + 1:at]):
        params = [] if m.group(1) in ("", "0") else params + m.group(1).split(";")
    return params


def ask(screen, shows, send, session):
    wait_for("the procedure window", shows("Amount:"), show=screen)
    hint = "Enter on the last field confirms"
    params = colours_at(session, hint)
    # Red (1) on white (7), as 31/47 or the 256-colour forms.
    if params is None or not (("31" in params or "38;5;1" in ";".join(params)) and
                              ("47" in params or "48;5;7" in ";".join(params))):
        sys.exit(f"the hint is not red on grey: {params!r}\n{screen()}")
    for label, text in (("Name:", "Ana"), ("Amount:", "12.5"), ("Date:", "20261213")):
        send("-l", text)
        wait_for(f"{text} in {label}", lambda: any(
            label in line and text in line for line in screen().splitlines()), show=screen)
        send("Enter")


def cancel(datas):
    counted = os.path.join(datas, "counted.txt")

    def count():
        try:
            with open(counted) as f:
                return int(f.read().strip() or 0)
        except (OSError, ValueError):
            return 0

    def person(screen, shows, send, session):
        wait_for("the count past 100", lambda: count() > 100, show=screen)
        col, row = find(screen(), "Cancelar")
        press(send, col + 1, row)
        wait_for("the cancel message", shows("Cancelado por el usuario"), show=screen)
        send("Enter")

    return person, count


def main():
    orvale, data_dir = os.path.abspath(sys.argv[1]), sys.argv[2]
    if not shutil.which("tmux"):
        sys.exit("tmux is not installed (scripts/packages.sh installs it)")
    with tempfile.TemporaryDirectory() as tmp:
        shutil.copytree(data_dir, os.path.join(tmp, "data"))
        datas = os.path.join(tmp, "datas")
        os.makedirs(datas)
        code = run(orvale, datas, "ASK.PRX", tmp, ask)
        if code != "0":
            sys.exit(f"ASK.PRX: orvale ended with {code}")
        with open(os.path.join(datas, "asked.txt"), newline="") as f:
            name, amount, day = f.read().rstrip("\r\n").split(";")
        if name != "Ana":
            sys.exit(f"the name is {name!r}")
        if decimal.Decimal(amount.strip().replace(",", ".")) != decimal.Decimal("12.50"):
            sys.exit(f"the amount is {amount!r}")
        if datetime.datetime.strptime(day, "%Y%m%d").date() != datetime.date(2026, 12, 13):
            sys.exit(f"the date is {day!r}")

        person, count = cancel(datas)
        code = run(orvale, datas, "COUNT.PRX", tmp, person)
        if code != "0":
            sys.exit(f"COUNT.PRX: orvale ended with {code}")
        if not 100 < count() < 100000:
            sys.exit(f"the count stopped at {count()}")
    print("accept session: 2 passed, 0 failed")


if __name__ == "__main__":
    main()
