"""What the tests that drive orvale in a real terminal under tmux share."""
import subprocess
import sys
import time


def wait_for(what, probe, timeout=20.0):
    """Checks `probe` every 50 ms until it holds; after `timeout` seconds the check fails."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if probe():
            return True
        time.sleep(0.05)
    sys.exit(f"timed out waiting for {what}")


def screen(session):
    """The text the tmux session shows now."""
    return subprocess.run(["tmux", "capture-pane", "-p", "-t", session],
                          capture_output=True, text=True).stdout
