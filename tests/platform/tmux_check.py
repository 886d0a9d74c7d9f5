#!/usr/bin/env python3
"""Drives platform_probe in a real terminal under tmux.

  tmux_check.py parity PROBE SCRIPT   the script's keys typed into the terminal give the same
                                      screens (and cursor) and status line as the headless run
                                      at every wait step and at the end; then a smaller
                                      terminal shows the part of the desktop around the
                                      focused control
  tmux_check.py keys PROBE SCRIPT     terminal keys give the key messages of the table below
  tmux_check.py look PROBE SCRIPT     the demo scene in colour with line-drawn frames and the
                                      status line; the terminal's own mouse reports press a
                                      button, answer the question it asks and choose a menu
                                      item
  tmux_check.py mono PROBE SCRIPT     with NO_COLOR set: attributes only, no colours

A missing or broken tmux fails the test: scripts/packages.sh installs it.
"""
import re
import os
import shutil
import subprocess
import sys
import tempfile
import time

# tmux key names for the script's key names.
TMUX_KEYS = {"Enter": "Enter", "Tab": "Tab", "Shift+Tab": "BTab", "Esc": "Escape",
             "Back": "BSpace", "Del": "DC", "Ins": "IC", "PgUp": "PPage", "PgDn": "NPage",
             "Space": "Space"}

# Terminal key (tmux name, or literal text after "lit:") -> the messages the window gets.
KEY_TABLE = [
    ("Tab", ["KD Tab", "CH 9", "KU Tab"]),
    ("BTab", ["KD Shift", "KD Tab", "CH 9", "KU Tab", "KU Shift"]),
    ("Enter", ["KD Enter", "CH 13", "KU Enter"]),
    ("Escape", ["KD Esc", "CH 27", "KU Esc"]),
    ("BSpace", ["KD Back", "CH 8", "KU Back"]),
    ("C-End", ["KD Ctrl", "KD End", "KU End", "KU Ctrl"]),
    ("C-Home", ["KD Ctrl", "KD Home", "KU Home", "KU Ctrl"]),
    ("C-]", ["KD Ctrl", "KD ]", "CH 29", "KU ]", "KU Ctrl"]),
    ("C-a", ["KD Ctrl", "KD A", "CH 1", "KU A", "KU Ctrl"]),
    ("F1", ["KD F1", "KU F1"]),
    ("F5", ["KD F5", "KU F5"]),
    ("F10", ["SKD F10", "SKU F10"]),
    ("F12", ["KD F12", "KU F12"]),
    ("S-F3", ["KD Shift", "KD F3", "KU F3", "KU Shift"]),
    ("C-F8", ["KD Ctrl", "KD F8", "KU F8", "KU Ctrl"]),
    ("Up", ["KD Up", "KU Up"]),
    ("Down", ["KD Down", "KU Down"]),
    ("Left", ["KD Left", "KU Left"]),
    ("Right", ["KD Right", "KU Right"]),
    ("S-Up", ["KD Shift", "KD Up", "KU Up", "KU Shift"]),
    ("C-Right", ["KD Ctrl", "KD Right", "KU Right", "KU Ctrl"]),
    ("PPage", ["KD PgUp", "KU PgUp"]),
    ("NPage", ["KD PgDn", "KU PgDn"]),
    ("Home", ["KD Home", "KU Home"]),
    ("End", ["KD End", "KU End"]),
    ("IC", ["KD Ins", "KU Ins"]),
    ("DC", ["KD Del", "KU Del"]),
    ("lit:a", ["KD A", "CH 97", "KU A"]),
    ("lit:A", ["KD Shift", "KD A", "CH 65", "KU A", "KU Shift"]),
    ("lit:7", ["KD 7", "CH 55", "KU 7"]),
    ("lit:ñ", ["KD Packet", "CH 241", "KU Packet"]),
    ("lit:€", ["KD Packet", "CH 128", "KU Packet"]),
    ("M-f", ["SKD Alt", "SKD F", "SCH 102", "SKU F", "SKU Alt"]),
    # Mouse reports (on the caption row) are no keys: SGR press and release, the older form.
    ("lit:\x1b[<0;5;1M\x1b[<0;5;1m", []),
    ("lit:\x1b[M !!\x1b[M#!!", []),
    ("lit:z", ["KD Z", "CH 122", "KU Z"]),
]


class Tmux:
    def __init__(self):
        self.sock = "orvtest%d" % os.getpid()

    def run(self, *args, check=True):
        r = subprocess.run(["tmux", "-L", self.sock, "-f", "/dev/null"] + list(args),
                           capture_output=True, text=True, timeout=30)
        if check and r.returncode != 0:
            raise RuntimeError("tmux %s: %s" % (" ".join(args), r.stderr.strip()))
        return r

    def start(self, command, cols=80, rows=24):
        self.run("new-session", "-d", "-x", str(cols), "-y", str(rows), "-s", "t", command)
        self.run("set-option", "-t", "t", "remain-on-exit", "on", check=False)

    def capture(self, escapes=False):
        return self.run("capture-pane", "-p", *(["-e"] if escapes else []), "-t", "t").stdout

    def cursor(self):
        out = self.run("display-message", "-p", "-t", "t",
                       "#{cursor_x},#{cursor_y},#{cursor_flag},#{pane_dead}").stdout.strip()
        x, y, shown, dead = out.split(",")
        return int(x), int(y), shown == "1", dead == "1"

    def keys(self, *keys, literal=False):
        self.run("send-keys", "-t", "t", *(["-l"] if literal else []), *keys)

    def stop(self):
        self.run("kill-server", check=False)


def wait_for(predicate, what, timeout=20.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if predicate():
            return
        time.sleep(0.02)
    raise RuntimeError("timed out waiting for " + what)


def settle(tmux):
    """The screen once two captures 60 ms apart agree."""
    last = tmux.capture()
    deadline = time.time() + 10
    while time.time() < deadline:
        time.sleep(0.06)
        now = tmux.capture()
        if now == last:
            return now
        last = now
    return last


def lines_of(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


# Line-drawing characters as the headless text writes frames.
LINE_ASCII = str.maketrans({"\u250c": "+", "\u2510": "+", "\u2514": "+", "\u2518": "+",
                            "\u2500": "-", "\u2502": "|"})


def normalise(screen, rows=24):
    lines = [l.translate(LINE_ASCII).rstrip() for l in screen.split("\n")[:rows]]
    lines += [""] * (rows - len(lines))
    return lines


def parse_headless(text):
    frames = []
    for chunk in text.split("--- frame\n"):
        lines = chunk.split("\n")
        cursor = tuple(int(v) for v in lines[24].split()[1].split(","))
        focus = tuple(int(v) for v in lines[25].split()[1].split(",")) if len(lines) > 25 and lines[25] else None
        status = lines[26][len("status "):] if len(lines) > 26 else ""
        frames.append((normalise("\n".join(lines[:24])), cursor, focus, status))
    return frames


def follow(grid, view, lo, length):
    """The view's origin on one axis (the same rule as the terminal backend)."""
    if grid <= view:
        return 0
    length = min(length, view)
    origin = 0
    if lo < origin:
        origin = lo
    if lo + length > origin + view:
        origin = lo + length - view
    return max(0, min(origin, grid - view))


def compare(label, want, got):
    if want == got:
        return True
    print("screens differ at %s" % label)
    for i, (a, b) in enumerate(zip(want, got)):
        mark = " " if a == b else "*"
        print("%s%2d headless |%s|" % (mark, i, a))
        if a != b:
            print("%s%2d terminal |%s|" % (mark, i, b))
    return False


def script_steps(path):
    steps = []
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            verb, _, rest = line.partition(" ")
            steps.append((verb, rest))
    return steps


def tmux_key(name):
    if name in TMUX_KEYS:
        return TMUX_KEYS[name]
    parts = name.split("+")
    prefix = "".join({"Ctrl": "C-", "Alt": "M-", "Shift": "S-"}[p] for p in parts[:-1])
    key = parts[-1]
    return prefix + (key.lower() if len(key) == 1 and prefix else TMUX_KEYS.get(key, key))


def presses(verb, rest):
    """How many non-modifier key releases a step makes (the probe logs each)."""
    return len(rest) if verb == "type" else 1


def run_parity(tmux, probe, script, log):
    expected = parse_headless(subprocess.run([probe, "headless", script], check=True,
                                             capture_output=True, text=True).stdout)
    # The 24 rows of the desktop and the status line below them.
    tmux.start("env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 %s terminal %s" % (probe, log),
               rows=25)
    wait_for(lambda: "Orvale Business Runtime" in tmux.capture(), "the probe to start")
    ok = True
    sent = 0
    checkpoint = 0
    modifiers = ("up Shift", "up Ctrl", "up Alt")

    def arrived():
        return sum(1 for l in lines_of(log) if l.startswith("up ") and l not in modifiers) >= sent

    def check(label, frame):
        nonlocal ok
        wait_for(arrived, "the keys to arrive")
        screen = normalise(settle(tmux), 25)
        ok = compare(label, frame[0], screen[:24]) and ok
        if screen[24] != (" " + frame[3]).rstrip():
            print("status line at %s: headless %r, terminal %r" % (label, frame[3], screen[24]))
            ok = False
        cx, cy, shown, dead = tmux.cursor()
        if dead:
            raise RuntimeError("the probe ended:\n" + tmux.capture())
        if frame[1][0] >= 0 and (not shown or (cx, cy) != frame[1]):
            print("cursor at %s: headless %s, terminal %s" % (label, frame[1], (cx, cy, shown)))
            ok = False

    for verb, rest in script_steps(script):
        if verb == "wait":
            check("checkpoint %d" % (checkpoint + 1), expected[checkpoint])
            checkpoint += 1
            continue
        if verb == "type":
            tmux.keys(rest, literal=True)
        else:
            tmux.keys(tmux_key(rest))
        sent += presses(verb, rest)
        # One key at a time: a lone Esc must not merge with the next key into Alt+key.
        wait_for(arrived, "key %s %s" % (verb, rest))
    check("the end", expected[-1])

    # A smaller terminal shows the part of the 80x24 desktop around the focused control,
    # in all rows but the last (the status line).
    screen, _, focus, _ = expected[-1]
    tmux.run("resize-window", "-t", "t", "-x", "50", "-y", "12")
    wait_for(lambda: len(tmux.capture().split("\n")) <= 13, "the resize")
    ox = follow(80, 50, focus[0], focus[2])
    oy = follow(24, 11, focus[1], focus[3])
    want = [l[ox:ox + 50].rstrip() for l in screen[oy:oy + 11]]
    ok = compare("the 50x11 view", want, normalise(settle(tmux), 11)) and ok
    return ok


def sgr_params(screen):
    """Every parameter of the SGR sequences (ESC [ ... m) in a capture with escapes."""
    params = set()
    for seq in re.findall(r"\x1b\[([0-9;]*)m", screen):
        params.update(p for p in seq.split(";") if p)
    return params


def has_colours(params):
    return any(re.fullmatch(r"3[0-7]|4[0-7]|9[0-7]|10[0-7]|38|48", p) for p in params)


def press(tmux, col, row):
    """The terminal's own SGR mouse report of a left press and release at a 0-based cell."""
    tmux.keys("\x1b[<0;%d;%dM\x1b[<0;%d;%dm" % (col + 1, row + 1, col + 1, row + 1), literal=True)


def find(tmux, text, first_row=0):
    """The (column, row) where `text` starts on the screen, from `first_row` on, or None."""
    for row, line in enumerate(normalise(tmux.capture(), 25)):
        col = line.find(text)
        if col >= 0 and row >= first_row:
            return col, row
    return None


def run_look(tmux, probe, log):
    tmux.start("env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 %s terminal %s" % (probe, log),
               rows=25)
    wait_for(lambda: "Orvale Business Runtime" in tmux.capture(), "the probe to start")
    ok = True
    screen = settle(tmux)
    params = sgr_params(tmux.capture(escapes=True))
    if not has_colours(params):
        print("no colours on the screen: SGR parameters %s" % sorted(params))
        ok = False
    status = normalise(screen, 25)[24]
    if status != " F10 Menu  Tab Next  Esc Close":
        print("status line %r" % status)
        ok = False
    # Pressing the Ask button (client cell 24,16 below the caption and menu rows) asks a
    # question in a framed box; pressing its Yes button answers it.
    press(tmux, 27, 18)
    wait_for(lambda: "Keep these values?" in tmux.capture(), "the question after pressing Ask")
    screen = tmux.capture()
    if "\u250c" not in screen or "\u2518" not in screen:
        print("the question's box has no line-drawn frame:\n" + screen)
        ok = False
    yes = find(tmux, "Yes", first_row=8)  # below the check box labelled Yes
    if not yes:
        print("no Yes button in the box:\n" + screen)
        return False
    press(tmux, yes[0] + 1, yes[1])
    wait_for(lambda: "Answer: yes" in tmux.capture(), "the answer after pressing Yes")
    # The Help title, then its About entry: the About box appears; its OK closes it.
    press(tmux, 8, 1)
    wait_for(lambda: find(tmux, "About") is not None, "the Help menu after pressing its title")
    about = find(tmux, "About")
    press(tmux, about[0], about[1])
    wait_for(lambda: "A miniature window system" in tmux.capture(), "the About box")
    box_status = normalise(settle(tmux), 25)[24]
    if box_status != " Tab Next  Enter OK  Esc Cancel":
        print("status line over the About box %r" % box_status)
        ok = False
    okay = find(tmux, "OK")
    press(tmux, okay[0], okay[1])
    wait_for(lambda: "A miniature window system" not in tmux.capture(), "the About box to close")
    return ok


def run_mono(tmux, probe, log):
    tmux.start("env TERM=tmux-256color NO_COLOR=1 LANG=C.UTF-8 LC_ALL=C.UTF-8 %s terminal %s"
               % (probe, log), rows=25)
    wait_for(lambda: "Orvale Business Runtime" in tmux.capture(), "the probe to start")
    settle(tmux)
    params = sgr_params(tmux.capture(escapes=True))
    ok = True
    if has_colours(params):
        print("colours despite NO_COLOR: SGR parameters %s" % sorted(params))
        ok = False
    if "7" not in params:
        print("no reverse video in the monochrome form: SGR parameters %s" % sorted(params))
        ok = False
    return ok


def run_keys(tmux, probe, log):
    tmux.start("env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 %s keys %s" % (probe, log))
    wait_for(lambda: "Keys" in tmux.capture(), "the probe to start")
    ok = True
    seen = 0
    for key, want in KEY_TABLE:
        if key.startswith("lit:"):
            tmux.keys(key[4:], literal=True)
        else:
            tmux.keys(key)
        try:
            wait_for(lambda: len(lines_of(log)) >= seen + len(want), "the messages of " + key, 10)
        except RuntimeError:
            pass
        time.sleep(0.05)  # nothing more may follow
        got = lines_of(log)[seen:]
        seen += len(got)
        if got != want:
            print("key %-8s want %s\n             got  %s" % (key, want, got))
            ok = False
    return ok


def main():
    mode, probe, script = sys.argv[1:4]
    if not shutil.which("tmux"):
        print("FAILED: tmux is not installed (scripts/packages.sh installs it)")
        return 1
    tmux = Tmux()
    with tempfile.TemporaryDirectory() as tmp:
        log = os.path.join(tmp, "events.log")
        try:
            # No separate start-server: a server without a session exits at once, and the
            # session started next could reach it while it goes.
            if mode == "parity":
                ok = run_parity(tmux, probe, script, log)
            else:
                ok = {"keys": run_keys, "look": run_look, "mono": run_mono}[mode](tmux, probe, log)
        finally:
            tmux.stop()
    print("ok" if ok else "FAILED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
