#!/usr/bin/env bash
# CPU time of an idle orvale at its main menu in a real terminal (tmux), over 10 seconds.
# Usage: bench/ui/idle.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
bin=$(pwd)/$build/orvale
[ -x "$bin" ] || { echo "no $bin: build it first" >&2; exit 2; }
work=$(mktemp -d)
trap 'tmux kill-session -t orvale-idle 2>/dev/null || true; rm -rf "$work"' EXIT
cp -rL apps/demo "$work/demo"
tmux new-session -d -s orvale-idle -x 100 -y 30 \
  "cd '$work/demo/datas' && exec '$bin' /APNAME:DE '/DPATH:$work/demo/data'"
# Wait for the main window's title line.
for _ in $(seq 100); do
  tmux capture-pane -p -t orvale-idle | grep -q "Orvale Business Runtime" && break
  sleep 0.1
done
pid=$(tmux list-panes -t orvale-idle -F '#{pane_pid}')
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep 10
after=$(ticks)
echo "idle orvale at its main menu: $(( (after - before) * 1000 / hz )) ms of CPU time in 10 s"
