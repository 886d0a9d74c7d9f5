"""What the tests that drive orvale in a real terminal under tmux share."""
import atexit
import os
import shutil
import subprocess
import sys
import tempfile
import time

# Each script has a tmux server of its own: scripts run side by side would otherwise share the
# default server, and one script's last session ending takes the server down just as another
# starts a session on it ("server exited unexpectedly").
_SERVER_DIR = tempfile.mkdtemp(prefix="orvale-tmux-")
os.environ["TMUX_TMPDIR"] = _SERVER_DIR


@atexit.register
def _server_end():
    subprocess.run(["tmux", "kill-server"], capture_output=True)
    shutil.rmtree(_SERVER_DIR, ignore_errors=True)


def wait_for(what, probe, timeout=20.0, show=None):
    """Checks `probe` every 50 ms until it holds; after `timeout` seconds the check fails,
    with the text `show` gives (the screen) when there is one."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if probe():
            return True
        time.sleep(0.05)
    sys.exit(f"timed out waiting for {what}" + (f":\n{show()}" if show else ""))


def screen(session):
    """The text the tmux session shows now."""
    return subprocess.run(["tmux", "capture-pane", "-p", "-t", session],
                          capture_output=True, text=True).stdout


def session_io(session):
    """The three closures a session script drives `session` with: screen() is the text shown
    now, shows(text) a probe for wait_for, send(*keys) types tmux key names at once."""
    def shown():
        return screen(session)

    def shows(text):
        return lambda: text in shown()

    def send(*keys):
        subprocess.run(["tmux", "send-keys", "-t", session, *keys], check=True)

    return shown, shows, send


def start(session, command, cols=100, rows=30, **env_extra):
    """Starts `command` in a new detached tmux session of cols x rows cells, with the
    environment of the test (and `env_extra`) but without ORVALE_SCRIPT, so that orvale
    takes the terminal."""
    env = dict(os.environ, **env_extra)
    env.pop("ORVALE_SCRIPT", None)
    subprocess.run(["tmux", "new-session", "-d", "-s", session, "-x", str(cols), "-y", str(rows),
                    command], check=True, env=env)


def send_keys(session, *names):
    """Types the tmux key names one after the other, as a person would, with a short pause."""
    for name in names:
        subprocess.run(["tmux", "send-keys", "-t", session, name], check=True)
        time.sleep(0.2)


def find(text, what):
    """The 0-based (column, row) where `what` starts on the screen text."""
    for row, line in enumerate(text.splitlines()):
        col = line.find(what)
        if col >= 0:
            return col, row
    sys.exit(f"{what} is not on the screen:\n{text}")


def press(send, col, row):
    """The terminal's own SGR mouse report of a left press and release at a 0-based cell."""
    report = "\x1b[<0;%d;%dM\x1b[<0;%d;%dm" % (col + 1, row + 1, col + 1, row + 1)
    send("-l", report)


def ended_well(exit_file, screen=None):
    """Waits for the end of orvale, whose exit code the shell writes to `exit_file`; it must
    be 0."""
    wait_for("the end of orvale", lambda: os.path.exists(exit_file), show=screen)
    with open(exit_file) as f:
        code = f.read().strip()
    if code != "0":
        sys.exit(f"orvale ended with {code}")


def quit_orvale(send, screen, exit_file, question="Cerrar", answer="s"):
    """Esc on the main window, `answer` to its close question, then the end of orvale, which
    must end well."""
    send("Escape")
    wait_for("the close question", lambda: question in screen(), show=screen)
    send(answer)
    ended_well(exit_file, screen)


def cursor(session):
    """The 0-based (column, row) of the terminal's cursor."""
    out = subprocess.run(["tmux", "display", "-p", "-t", session, "#{cursor_x} #{cursor_y}"],
                         capture_output=True, text=True).stdout.split()
    return int(out[0]), int(out[1])


def stop(session):
    """Ends the tmux session, whatever state it is in."""
    subprocess.run(["tmux", "kill-session", "-t", session], capture_output=True)


class Session:
    """A tmux session running orvale, and what a test asks of its screen."""

    def __init__(self, name):
        self.name = name

    def screen(self):
        return screen(self.name)

    def shows(self, text):
        """A probe for wait_for: the screen shows `text`."""
        return lambda: text in self.screen()

    def send(self, *keys):
        """tmux send-keys at once (`-l` first sends the rest as literal text)."""
        subprocess.run(["tmux", "send-keys", "-t", self.name, *keys], check=True)

    def line_of(self, label):
        """The first screen line holding `label`, empty when none does."""
        for line in self.screen().splitlines():
            if label in line:
                return line
        return ""

    def field(self, label, text):
        """Waits until the line of `label` shows `text`."""
        wait_for(f"{text} in {label}", lambda: text in self.line_of(label), show=self.screen)
