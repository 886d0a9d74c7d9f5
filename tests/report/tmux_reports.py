#!/usr/bin/env python3
"""The demo's Reports menu in a real terminal under tmux.

  tmux_reports.py ORVALE DEMO_DIR

The demo data are seeded by a batch run first. In the terminal F10, Right, Right and Down
open the Reports menu; Down and Enter choose "Customer list", whose report window shows the
customers with their balances and total; Esc closes it. Then "Report menu" offers the
titles: the seventh, "Invoice", asks the invoice number in the limits window, 1002 typed
there shows that invoice with its total in the report window, and after Esc the limits
window asks again until Esc. Esc leaves the report menu, Esc asks whether to close the
application and "y" ends the process with exit code 0. A missing tmux fails the check.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from tmux_util import ended_well, screen as capture, send_keys, start, wait_for  # noqa: E402


def main():
    orvale, demo = sys.argv[1:3]
    if not shutil.which("tmux"):
        sys.exit("tmux is not installed (scripts/packages.sh installs it)")
    with tempfile.TemporaryDirectory() as tmp:
        app = os.path.join(tmp, "demo")
        shutil.copytree(demo, app, symlinks=False)
        datas = os.path.join(app, "datas")
        os.makedirs(datas, exist_ok=True)
        seed = subprocess.run([orvale, "/APNAME:DE", f"/DPATH:{app}/data",
                               "/RUN:'PrcExec SEED.PRX'"], cwd=datas, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True)
        if seed.returncode != 0:
            sys.exit(f"seeding failed:\n{seed.stderr}")
        exit_file = os.path.join(tmp, "exit.txt")
        session = f"orvale-reports-{os.getpid()}"
        command = (f"cd '{datas}' && '{orvale}' /APNAME:DE '/DPATH:{app}/data'; "
                   f"echo $? > '{exit_file}'")
        start(session, command)
        try:
            def screen():
                return capture(session)

            def keys(*names):
                send_keys(session, *names)

            wait_for("the menu bar", lambda: "Reports" in screen())
            keys("F10", "Right", "Right", "Down")
            wait_for("the Reports menu", lambda: "Stock sheet to PDF" in screen())
            keys("Down", "Enter")
            wait_for("the report window", lambda: "Customers with balances" in screen())
            shown = screen()
            for text in ("Alvarez Hardware", "Castell Supplies", "Total balance"):
                if text not in shown:
                    sys.exit(f"the report window lacks {text!r}:\n{shown}")
            keys("Escape")
            wait_for("the report window closed",
                     lambda: "Customers with balances" not in screen())
            keys("F10", "Right", "Right", "Down")
            wait_for("the Reports menu", lambda: "Stock sheet to PDF" in screen())
            keys("Enter")
            wait_for("the report menu", lambda: "Invoice to text" in screen())
            keys(*["Down"] * 6, "Enter")
            wait_for("the limits window", lambda: "Report Limits Entry" in screen())
            keys("1", "0", "0", "2", "Enter")
            wait_for("the invoice", lambda: "Invoice:      1002" in screen())
            shown = screen()
            for text in ("Berg Tools", "Nuts, box of 100", "60.50"):
                if text not in shown:
                    sys.exit(f"the invoice lacks {text!r}:\n{shown}")
            keys("Escape")
            wait_for("the limits window again", lambda: "Report Limits Entry" in screen())
            keys("Escape")
            wait_for("the report menu again", lambda: "Invoice to text" in screen()
                     and "Report Limits Entry" not in screen())
            keys("Escape")
            wait_for("the report menu closed", lambda: "Invoice to text" not in screen())
            keys("Escape")
            wait_for("the close question", lambda: "close" in screen())
            keys("y")
            ended_well(exit_file)
        finally:
            subprocess.run(["tmux", "kill-session", "-t", session], capture_output=True)
    print("the report window showed the customer list and an invoice in a real terminal")


if __name__ == "__main__":
    main()
