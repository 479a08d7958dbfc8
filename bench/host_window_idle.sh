#!/usr/bin/env bash
# The host's window waiting for its user: the processor time the orvana
# program takes over a number of seconds (default 10) once its window is up,
# as a share of one core. The window runs under a virtual X server
# (xvfb-run) with the sample house; the server's own time is not counted.
#
#   bench/host_window_idle.sh [seconds] [build folder]
set -euo pipefail
seconds=${1:-10}
build=${2:-$(cd "$(dirname "$0")/.." && pwd)/build}
model=$(cd "$(dirname "$0")/.." && pwd)/examples/ifc/ifc4-fzk-haus.ifc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "print redraws" > "$work/ready.script"

setsid xvfb-run -a "$build/orvana" --script "$work/ready.script" "$model" > "$work/out" 2>&1 &
wrapper=$!
trap 'kill -- -$wrapper 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 600); do
  grep -q redraws "$work/out" 2>/dev/null && break
  sleep 0.1
done
grep -q redraws "$work/out" || { echo "the window did not come up" >&2; cat "$work/out" >&2; exit 1; }
pid=$(pgrep -s "$wrapper" -x orvana)
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(ticks)
sleep "$seconds"
after=$(ticks)
hz=$(getconf CLK_TCK)
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "idle window: %.0f ms of processor time in %d s, %.3f %% of a core\n", t * 1000 / hz, s, t * 100 / hz / s }'
