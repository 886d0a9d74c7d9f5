#!/usr/bin/env python3
"""The device selection window and the report window in a real terminal under tmux: a
procedure's DEVICE '' shows the selection window, where Down and Enter choose CON; the
procedure prints CP1252 text, which the report window shows in UTF-8 under the buttons of
message 0020; Tab and Enter press the first button, whose number the procedure then writes
out; the run ends with exit code 0. A missing tmux fails the check.

  tmux_report.py ORVALE DEMO_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from tmux_util import screen as capture, wait_for  # noqa: E402


def main():
    orvale, demo = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if not shutil.which("tmux"):
        sys.exit("tmux is not installed (scripts/packages.sh installs it)")
    with tempfile.TemporaryDirectory() as tmp:
        app = os.path.join(tmp, "app")
        shutil.copytree(os.path.join(demo, "data"), os.path.join(app, "data"))
        datas = os.path.join(app, "datas")
        os.makedirs(datas)
        with open(os.path.join(datas, "QX_LANG_EN.MSJ"), "wb") as f:
            f.write(b"0011 Yy,Nn\r\n0020 Close,Again\r\n0082 Device Selection\r\n"
                    b"0083 Speed:,Parity:,Lines:,Width:,Pitch:,Show\r\n")
        with open(os.path.join(app, "data", "CON.PRX"), "wb") as f:
            f.write(b"DEVICE ''\r\n"
                    b"DPRINT 'Se\xf1or \xe1\xe9 \x80 10'+.lf$+'second line'\r\n"
                    b"ENDDEVICE\r\n"
                    b"SYSTEM 'echo [_CUREDFLD] > pressed.txt'\r\n")
        exit_file = os.path.join(tmp, "exit.txt")
        session = f"orvale-report-{os.getpid()}"
        command = (f"cd '{datas}' && '{orvale}' /APNAME:DE '/DPATH:{app}/data' "
                   f"\"/RUN:'PrcExec CON.PRX'\"; echo $? > '{exit_file}'; sleep 60")
        env = dict(os.environ, LANG="C.UTF-8")
        env.pop("ORVALE_SCRIPT", None)
        subprocess.run(["tmux", "new-session", "-d", "-s", session, "-x", "100", "-y", "30",
                        command], check=True, env=env)
        try:
            def screen():
                return capture(session)

            wait_for("the selection window", lambda: "Device Selection" in screen())
            shown = screen()
            for want in ("WINPRN", "COM2:", "Parity:", "N,8,1", "9600", "Show"):
                if want not in shown:
                    sys.exit(f"{want!r} is not in the selection window:\n{shown}")
            subprocess.run(["tmux", "send-keys", "-t", session, "Down"], check=True)
            subprocess.run(["tmux", "send-keys", "-t", session, "Enter"], check=True)
            wait_for("the report window", lambda: "second line" in screen())
            shown = screen()
            for want in ("ReportWin", "[ Close ]", "[ Again ]", "Señor áé € 10", "second line"):
                if want not in shown:
                    sys.exit(f"{want!r} is not on the screen:\n{shown}")
            subprocess.run(["tmux", "send-keys", "-t", session, "Tab"], check=True)
            subprocess.run(["tmux", "send-keys", "-t", session, "Enter"], check=True)
            wait_for("the end of the run", lambda: os.path.exists(exit_file)
                     and open(exit_file).read().strip() != "")
            code = open(exit_file).read().strip()
            if code != "0":
                sys.exit(f"orvale ended with {code}:\n{screen()}")
            pressed = open(os.path.join(datas, "pressed.txt")).read().strip()
            if pressed != "0":
                sys.exit(f"_CUREDFLD is {pressed!r}, not the first button's 0")
        finally:
            subprocess.run(["tmux", "kill-session", "-t", session], capture_output=True)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
