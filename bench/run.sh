#!/usr/bin/env bash
# Idle benchmark: the reader sits on its start screen in an 80 x 25 tmux pane for a while, and we
# measure the CPU time it uses and the bytes it sends to its terminal. A baseline runs beside it
# in the same way: the cheapest possible clock, a shell loop printing the time once a second.
# Then every benchmark program of the build (bench/*_bench.cpp), and the message list's own
# figures on the real terminal.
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

# Every benchmark program, each with a scratch directory of its own.
for bench in "$build_dir"/bench/*_bench; do
    [ -x "$bench" ] || continue
    scratch="$work/$(basename "$bench")"
    mkdir -p "$scratch"
    "$bench" "$scratch"
done

# The message list on the real terminal: the first conference of a small board, 40 messages over
# three pages, entered from the conference list with Enter. Bytes sent for one Down inside a page
# and for one PgDn, and the program's peak resident memory with the conference open.
list_board="$work/list-board"
mkdir -p "$list_board"
{
    echo 'config dir="" update=N'
    echo 'conference "Benchmark Lounge"'
    for number in $(seq 1 40); do
        printf '  message %d\n    from: Sender %d\n    to: All\n    subject: Subject %d\n' \
            "$number" "$number" "$number"
        printf '    text: "A line of text.\\r"\n'
    done
} > "$work/list-board.txt"
"$(cd "$build_dir" && pwd)/veyomr-mkbase" "$work/list-board.txt" "$list_board" >/dev/null

# Polls (bounded) until the pane shows the text; fails when it never does.
pane_shows() {
    for _ in $(seq 1 100); do
        tmux_ capture-pane -p -t list | grep -qF -- "$1" && return 0
        sleep 0.03
    done
    return 1
}

# Bytes the reader sends between the key and the screen showing `expect`. The clock may add its
# few bytes of one second to a measurement.
bytes_for_key() {
    local key=$1 expect=$2 out="$work/list-$1.out"
    tmux_ pipe-pane -O -t list "cat > '$out'"
    tmux_ send-keys -t list "$key"
    pane_shows "$expect" || { echo "bench: no '$expect' after $key" >&2; return 1; }
    sleep 0.2 # what tmux has drawn it has also piped; give the pipe time to empty
    tmux_ pipe-pane -t list
    stat -c %s "$out"
}

tmux_ new-session -d -s list -x 80 -y 25 -c "$list_board" "exec env LANG=C.UTF-8 TERM=tmux-256color '$reader'"
if pane_shows 'Ondrel Offline Message Reader' && tmux_ send-keys -t list Enter &&
    pane_shows 'Message Number 000001 of 000040'; then
    down_bytes=$(bytes_for_key Down 'Message Number 000002 of 000040')
    pgdn_bytes=$(bytes_for_key NPage 'Message Number 000017 of 000040')
    list_pid=$(tmux_ display-message -p -t list '#{pane_pid}')
    peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$list_pid/status")
    echo "bench message_list_down_output: $down_bytes bytes"
    echo "bench message_list_pgdn_output: $pgdn_bytes bytes"
    awk -v kb="$peak_kb" 'BEGIN { printf "bench message_list_terminal_peak_memory: %.1f MiB\n", kb / 1024 }'
else
    echo "bench: Enter on the conference list did not open the message list; its terminal figures are skipped" >&2
fi
tmux_ kill-session -t list 2>/dev/null || true
