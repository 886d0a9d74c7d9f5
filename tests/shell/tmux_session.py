#!/usr/bin/env python3
"""The real orvale on a copy of the demo, in a real terminal under tmux, then the same
session scripted through ORVALE_SCRIPT; both must end alike.

  tmux_session.py ORVALE DEMO_DIR ORVALE_DB

In the terminal: the title line and the menu bar appear; F10, Right, Down and Enter choose
Procedures > Seed the demo data, whose data files appear; Esc asks whether to close; "y"
(the answer letter of Yes) ends the process with exit code 0. The data files are then
checked with orvale-db. A missing tmux fails the check.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from tmux_util import ended_well, screen as capture, send_keys, start, wait_for  # noqa: E402


def copy_demo(demo, where):
    shutil.copytree(demo, where, symlinks=False)
    os.makedirs(os.path.join(where, "datas"), exist_ok=True)
    return os.path.join(where, "datas")


def check_data(orvale_db, app):
    out = subprocess.run([orvale_db, "--app", app, "--prefix", "DE", "check"], capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(f"orvale-db check failed:\n{out.stdout}{out.stderr}")
    dump = subprocess.run([orvale_db, "--app", app, "--prefix", "DE", "dump", "customers"], capture_output=True,
                          text=True)
    if "Alvarez Hardware" not in dump.stdout:
        sys.exit(f"the seeded customers are missing:\n{dump.stdout}{dump.stderr}")


def terminal_session(orvale, demo, orvale_db, tmp):
    if not shutil.which("tmux"):
        sys.exit("tmux is not installed (scripts/packages.sh installs it)")
    app = os.path.join(tmp, "terminal")
    datas = copy_demo(demo, app)
    exit_file = os.path.join(tmp, "exit.txt")
    session = f"orvale-session-{os.getpid()}"
    command = (f"cd '{datas}' && '{orvale}' /APNAME:DE '/DPATH:{app}/data'; "
               f"echo $? > '{exit_file}'")
    start(session, command)
    try:
        def screen():
            return capture(session)

        def keys(*names):
            send_keys(session, *names)

        wait_for("the title line", lambda: "Orvale Business Runtime" in screen())
        if "Procedures" not in screen():
            sys.exit("no menu bar:\n" + screen())
        keys("F10", "Right", "Down")
        wait_for("the Procedures menu", lambda: "Seed the demo data" in screen())
        keys("Enter")
        wait_for("the seeded data", lambda: os.path.exists(os.path.join(datas, "invoices.FD")))
        keys("Escape")
        wait_for("the close question", lambda: "Do you want to close" in screen())
        keys("y")
        ended_well(exit_file)
    finally:
        subprocess.run(["tmux", "kill-session", "-t", session], capture_output=True)
    check_data(orvale_db, app)


def scripted_session(orvale, demo, orvale_db, tmp):
    app = os.path.join(tmp, "scripted")
    datas = copy_demo(demo, app)
    script = os.path.join(tmp, "session.script")
    with open(script, "w") as f:
        f.write("key F10\nkey Right\nkey Down\nkey Enter\nkey Esc\nkey Y\n")
    env = dict(os.environ, ORVALE_SCRIPT=script)
    run = subprocess.run([orvale, "/APNAME:DE", f"/DPATH:{app}/data"], cwd=datas, env=env,
                         stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"the scripted session exited with {run.returncode}:\n{run.stderr}")
    if "Do you want to close the application?" not in run.stderr:
        sys.exit("the scripted session did not ask before closing:\n" + run.stderr)
    check_data(orvale_db, app)


def main():
    orvale, demo, orvale_db = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as tmp:
        terminal_session(orvale, demo, orvale_db, tmp)
        scripted_session(orvale, demo, orvale_db, tmp)
    print("terminal and scripted sessions agree")


if __name__ == "__main__":
    main()
