#!/usr/bin/env bash
# Idle benchmark: the reader sits on its start screen in an 80 x 25 tmux pane for a while, and we
# measure the CPU time it uses and the bytes it sends to its terminal. A baseline runs beside it
# in the same way: the cheapest possible clock, a shell loop printing the time once a second.
#   usage: bash bench/run.sh <build-dir> [seconds]
set -euo pipefail

build_dir=${1:?usage: bench/run.sh <build-dir> [seconds]}
seconds=${2:-10}
reader=$(cd "$build_dir" && pwd)/veyomr
[ -x "$reader" ] || { echo "bench: $reader not found; build first" >&2; exit 1; }
command -v tmux >/dev/null || { echo "bench: tmux is needed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/veyomr-bench-XXXXXX")
socket="veyomr-bench-$$"
tmux_() { LANG=C.UTF-8 tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
    local socket_path
    socket_path=$(tmux_ display-message -p '#{socket_path}' 2>/dev/null || true)
    tmux_ kill-server 2>/dev/null || true
    [ -n "$socket_path" ] && rm -f "$socket_path"
    rm -rf "$work"
}
trap cleanup EXIT

printf '\r\n\r\n\r\nN\r\n' > "$work/VEYOMR.CFG"

# The baseline writes the six characters of minutes and seconds at row 25 every second, as the
# reader's clock does.
baseline_loop='while sleep 1; do printf "\033[25;75H%s" "$(date +:%M:%S)"; done'

tmux_ new-session -d -s reader -x 80 -y 25 -c "$work" "exec env LANG=C.UTF-8 '$reader'"
tmux_ new-session -d -s baseline -x 80 -y 25 -c "$work" "exec bash -c '$baseline_loop'"

# Wait (bounded) for the reader's start screen before measuring anything.
for _ in $(seq 1 200); do
    tmux_ capture-pane -p -t reader | grep -q 'Ondrel Offline Message Reader' && break
    sleep 0.05
done
tmux_ capture-pane -p -t reader | grep -q 'Ondrel Offline Message Reader' ||
    { echo "bench: the reader did not start" >&2; exit 1; }

reader_pid=$(tmux_ display-message -p -t reader '#{pane_pid}')
baseline_pid=$(tmux_ display-message -p -t baseline '#{pane_pid}')

# utime + stime of the process, and with children included (the baseline's date and sleep runs
# are its work), in clock ticks, from /proc/<pid>/stat. The command name in field 2 may hold
# spaces, so fields are counted after its closing parenthesis.
cpu_ticks() {
    local stat
    stat=$(cat "/proc/$1/stat")
    stat=${stat##*) }
    # shellcheck disable=SC2086
    set -- $stat
    # fields 14-17 of the full line are 12-15 here
    echo $(( ${12} + ${13} + ${14} + ${15} ))
}

tmux_ pipe-pane -O -t reader "cat > '$work/reader.out'"
tmux_ pipe-pane -O -t baseline "cat > '$work/baseline.out'"
start_reader=$(cpu_ticks "$reader_pid")
start_baseline=$(cpu_ticks "$baseline_pid")
start_ns=$(date +%s%N)

sleep "$seconds"

end_reader=$(cpu_ticks "$reader_pid")
end_baseline=$(cpu_ticks "$baseline_pid")
end_ns=$(date +%s%N)
tmux_ pipe-pane -t reader
tmux_ pipe-pane -t baseline

ticks_per_second=$(getconf CLK_TCK)
reader_bytes=$(stat -c %s "$work/reader.out")
baseline_bytes=$(stat -c %s "$work/baseline.out")

awk -v rt=$((end_reader - start_reader)) -v bt=$((end_baseline - start_baseline)) \
    -v rb="$reader_bytes" -v bb="$baseline_bytes" -v hz="$ticks_per_second" \
    -v ns=$((end_ns - start_ns)) '
function ratio(a, b) { return b > 0 ? sprintf("%.2f", a / b) : "n/a" }
BEGIN {
    wall = ns / 1e9
    rcpu = rt / hz / wall * 100; bcpu = bt / hz / wall * 100
    rout = rb / wall; bout = bb / wall
    printf "bench idle_cpu: %.3f %% (baseline %.3f %%, ratio %s)\n", rcpu, bcpu, ratio(rcpu, bcpu)
    printf "bench idle_output: %.1f bytes/s (baseline %.1f bytes/s, ratio %s)\n", rout, bout, ratio(rout, bout)
}'
