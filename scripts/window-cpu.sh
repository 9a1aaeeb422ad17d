#!/usr/bin/env bash
# CPU time of a windowed veltra under Xvfb: the process's user + system time (every thread)
# read from /proc/PID/stat over a span, as a share of one core. Wall time is not used, so
# other load on the machine changes the figure little.
#
#   scripts/window-cpu.sh [--save DIR] [--runs N] [--seconds S] [--warmup S] [-- veltra options]
#   scripts/window-cpu.sh --make-save DIR [--hours H]
#
# --save DIR copies a saved game (a --data-dir folder) into each run's own folder; without it
# every run is a new game. --make-save plays H game hours (default 24) with the automatic
# player and seed 7 into DIR: 93 roads over the whole continent. VELTRA names the executable
# (to measure another build with the same script).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
veltra="${VELTRA:-$here/build/release/app/veltra}"
save=""
make_save=""
hours=24
runs=3
seconds=20
warmup=5
while [[ $# -gt 0 ]]; do
    case "$1" in
        --save) save="$2"; shift 2 ;;
        --make-save) make_save="$2"; shift 2 ;;
        --hours) hours="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --seconds) seconds="$2"; shift 2 ;;
        --warmup) warmup="$2"; shift 2 ;;
        --) shift; break ;;
        *) echo "window-cpu.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
[[ -x "$veltra" ]] || { echo "window-cpu.sh: no $veltra (build first)" >&2; exit 2; }
if [[ -n "$make_save" ]]; then
    "$veltra" --balance "$hours" --seed 7 --data-dir "$make_save" --out "$make_save.balance" \
        >/dev/null
    "$veltra" --print-store --data-dir "$make_save" 2>/dev/null | grep -A2 "\"RoadBuiltCount\"" || true
    exit 0
fi
command -v Xvfb >/dev/null || { echo "window-cpu.sh: Xvfb is missing" >&2; exit 2; }

work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
cleanup() {
    [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the pipe.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 display <&"$display_fd" || { echo "window-cpu.sh: Xvfb did not start" >&2; exit 1; }

ticks_per_second="$(getconf CLK_TCK)"
cpu_ticks() {  # utime + stime of a process, in clock ticks
    # The command name may hold spaces: count fields after its closing parenthesis.
    local stat
    stat="$(cat "/proc/$1/stat")"
    stat="${stat##*) }"
    read -r -a fields <<<"$stat"
    echo $((fields[11] + fields[12]))
}

shares=()
for ((run = 1; run <= runs; ++run)); do
    data="$work/data$run"
    mkdir -p "$data"
    if [[ -n "$save" ]]; then
        cp -r "$save"/. "$data"/
    fi
    DISPLAY=":$display" "$veltra" --data-dir "$data" "$@" >"$work/game$run.log" 2>&1 &
    game_pid=$!
    sleep "$warmup"
    kill -0 "$game_pid" 2>/dev/null || { echo "window-cpu.sh: veltra ended early:" >&2; cat "$work/game$run.log" >&2; exit 1; }
    before="$(cpu_ticks "$game_pid")"
    sleep "$seconds"
    after="$(cpu_ticks "$game_pid")"
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
    share="$(awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" \
        'BEGIN { printf "%.1f", 100 * t / hz / s }')"
    shares+=("$share")
    echo "run $run: $share% of a core over ${seconds} s"
done
printf '%s\n' "${shares[@]}" | sort -n | awk '{ v[NR] = $1 } END {
    printf "median %.1f%%, min %.1f%%, max %.1f%% of a core (%d runs)\n", v[int((NR + 1) / 2)], v[1], v[NR], NR }'
