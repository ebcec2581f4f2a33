#!/bin/bash
# The real program on a large map under Xvfb: when the main window came on
# screen and when the map's sheet was first painted (both from the process
# start, as the program reports them with CORVANTA_WINDOW_REPORT), how long
# quitting through the file menu takes, and the processor time the program
# uses while it idles with the map open.
#
#   bench/start/measure_start.sh BIN_DIR MAP [RUNS] [IDLE_SECONDS]
#
# BIN_DIR is the build's bin folder (Corvanta and its modules); MAP a map
# made with `cvbench generate 100000 MAP`. Needs Xvfb, xdotool. Prints one
# line per run: exposed_ms sheet_ms quit_ms [idle_cpu_percent]
# cvbench_ms ratio, where cvbench_ms is the whole `cvbench open MAP` process
# timed right after the program's run (its start to its end, as the
# program's sheet_ms counts from its own start), and ratio sheet_ms /
# cvbench_ms; then the medians. Both start CV_BENCH_SETTLE seconds (2.5 by
# default) after the process before them ended (see common.sh).
set -u
bin=$(cd "$1" && pwd)
map=$(readlink -f "$2")
runs=${3:-3}
idle=${4:-0}
display=${CV_BENCH_DISPLAY:-:45}

source "$(dirname "$0")/common.sh"

: > "$work/sheet" ; : > "$work/cvbench" ; : > "$work/ratio"

for run in $(seq "$runs"); do
    report=$work/report-$run.txt
    sleep "$settle"
    CORVANTA_WINDOW_REPORT=$report "$work/bin/Corvanta" "$map" >/dev/null 2>&1 &
    pid=$!
    # Looked for seldom: the looks would share the machine with the start
    # being timed (the times come from the report).
    wait_for sheet_painted_ms "$report" 60 0.5
    exposed=$(value exposed_ms "$report")
    sheet=$(value sheet_painted_ms "$report")
    window=$(value window "$report")
    # What the open left behind settles first (freed records, the last repaint).
    sleep 5
    cpu=""
    if [ "$idle" -gt 0 ]; then
        t0=$(ticks "$pid")
        sleep "$idle"
        t1=$(ticks "$pid")
        cpu=$(awk -v a="$t0" -v b="$t1" -v s="$idle" -v hz="$hz" \
            'BEGIN { printf "%.2f", (b - a) * 100 / (s * hz) }')
    fi
    xdotool windowfocus --sync "$window" 2>/dev/null
    sleep 0.3
    xdotool key --clearmodifiers alt+f
    sleep 0.5
    quit_start=$(date +%s%N)
    xdotool key x
    wait "$pid"
    quit_end=$(date +%s%N)
    sleep "$settle"
    read_start=$(date +%s%N)
    "$work/bin/cvbench" open "$map" >/dev/null 2>&1
    read_end=$(date +%s%N)
    cvbench=$(( (read_end - read_start) / 1000000 ))
    r=$(ratio "$sheet" "$cvbench")
    echo "run=$run exposed_ms=$exposed sheet_ms=$sheet quit_ms=$(( (quit_end - quit_start) / 1000000 )) idle_cpu_percent=$cpu cvbench_ms=$cvbench ratio=$r"
    [ -n "$sheet" ] && echo "$sheet" >> "$work/sheet" && echo "$cvbench" >> "$work/cvbench" && echo "$r" >> "$work/ratio"
done
echo "median sheet_ms=$(median < "$work/sheet") cvbench_ms=$(median < "$work/cvbench")" \
     "ratio_of_medians=$(ratio "$(median < "$work/sheet")" "$(median < "$work/cvbench")")" \
     "median_ratio=$(median < "$work/ratio")"
