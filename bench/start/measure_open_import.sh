#!/bin/bash
# The real program's open and import commands on large maps under Xvfb,
# against cvbench reading the same file in the same run:
#   open    Ctrl+O of a Corvanta map (by default 100,000 topics on 2 sheets),
#           from the open dialog's OK to the map's sheet painted;
#   import  文件 › 导入 › 导入FreeMind文件... of a FreeMind map (by default
#           50,000 nodes) into a new document (the import dialog's default),
#           from the import dialog's OK to the sheet painted.
# Both times come from the program itself (CORVANTA_WINDOW_REPORT:
# dialog_accepted_ms and sheet_after_dialog_ms). Each run starts the program
# afresh, then runs `cvbench open` on the same file, so the two alternate.
#
#   bench/start/measure_open_import.sh BIN_DIR [RUNS] [CV_MAP] [MM_MAP]
#
# BIN_DIR is the build's bin folder (Corvanta, its modules and cvbench).
# Without CV_MAP / MM_MAP the maps are made in a temporary folder with
# `cvbench generate 100000 big.cv --sheets 2 --seed 1` and
# `cvbench generate-freemind 50000 big.mm`. Needs Xvfb, xdotool. Prints one
# line per run and command: editor_ms cvbench_ms ratio, and the processor
# time of each (the program's from the OK to the paint, all threads; cvbench's
# read_cpu_ms), which a busy machine disturbs less; then the medians and the
# machine's load. CV_BENCH_COMMANDS="open" (or "import") runs one only;
# CV_BENCH_SETTLE (seconds, 2.5 by default) is the pause before each cvbench
# run (see cvbench_ms).
set -u
bin=$(cd "$1" && pwd)
runs=${2:-5}
display=${CV_BENCH_DISPLAY:-:46}

source "$(dirname "$0")/common.sh"

if [ -n "${3:-}" ]; then
    cvmap=$(readlink -f "$3")
else
    cvmap=$work/big.cv
    "$bin/cvbench" generate 100000 "$cvmap" --sheets 2 --seed 1 >/dev/null 2>&1 || exit 2
fi
if [ -n "${4:-}" ]; then
    mmmap=$(readlink -f "$4")
else
    mmmap=$work/big.mm
    "$bin/cvbench" generate-freemind 50000 "$mmmap" >/dev/null 2>&1 || exit 2
fi

# Starts the program without a map, runs the command, prints the time from
# the dialog's OK to the new sheet painted (empty on failure).
editor_ms() { # open|import report
    local command=$1 report=$2 pid window dialog cpu0="" cpu1=""
    # Started in the map's folder, where the open dialog starts: its name is
    # typed alone (a typed folder makes the dialog change folders as it
    # comes, and it can lose the keys that follow).
    pushd "$(dirname "$cvmap")" >/dev/null
    CORVANTA_WINDOW_REPORT=$report "$work/bin/Corvanta" >/dev/null 2>&1 &
    pid=$!
    popd >/dev/null
    if wait_for sheet_painted_ms "$report" 30; then
        sleep 1 # the start settles
        window=$(value window "$report")
        xdotool windowfocus --sync "$window" 2>/dev/null
        sleep 0.3
        if [ "$command" = open ]; then
            xdotool key --clearmodifiers ctrl+o
            dialog=$(timeout 20 xdotool search --sync --name '^打开$' | head -1)
            path=$(basename "$cvmap")
        else
            # 文件 › 导入 (the seventh item) › 导入FreeMind文件... (after the folder).
            xdotool key --clearmodifiers alt+f
            sleep 0.3
            xdotool key Down Down Down Down Down Down Right
            sleep 0.3
            xdotool key Down Return
            dialog=$(timeout 20 xdotool search --sync --name '^导入 FreeMind文件$' | head -1)
            path=$mmmap
        fi
        if [ -n "$dialog" ]; then
            xdotool windowfocus --sync "$dialog" 2>/dev/null
            sleep 0.3
            xdotool type --delay 2 "$path"
            sleep 0.3
            cpu0=$(ticks "$pid")
            xdotool key Return
            # A completion list of the file dialog may take the first Return.
            for _ in 1 2 3; do
                wait_for dialog_accepted_ms "$report" 1 && break
                xdotool windowfocus --sync "$dialog" 2>/dev/null && xdotool key Return
            done
            # Looked for seldom: the looks would share the machine with the
            # read being timed (the time itself comes from the report).
            wait_for sheet_after_dialog_ms "$report" 120 0.5
            cpu1=$(ticks "$pid")
        fi
    fi
    local accepted painted
    accepted=$(value dialog_accepted_ms "$report")
    painted=$(value sheet_after_dialog_ms "$report")
    [ -n "$accepted" ] && [ -n "$painted" ] ||
        echo "$command: no time (dialog window: ${dialog:-none}; report: $(tr '\n' ' ' < "$report" 2>/dev/null | tail -c 200))" >&2
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    [ -n "$accepted" ] && [ -n "$painted" ] && [ -n "$cpu1" ] &&
        echo "$(( painted - accepted )) $(( (cpu1 - cpu0) * 1000 / hz ))"
}

# cvbench reads as long after the last program ended as the editor's command
# comes after its start (see settle in common.sh).
cvbench_ms() { # file: read_ms read_cpu_ms
    sleep "$settle"
    "$bin/cvbench" open "$1" 2>/dev/null |
        sed -n 's/.*"read_ms":\([0-9.]*\),"read_cpu_ms":\([0-9.]*\).*/\1 \2/p'
}

echo "load before: $(uptime)"
for command in ${CV_BENCH_COMMANDS:-open import}; do
    file=$cvmap
    [ "$command" = import ] && file=$mmmap
    : > "$work/$command-editor" ; : > "$work/$command-cvbench"
    : > "$work/$command-editor-cpu" ; : > "$work/$command-cvbench-cpu"
    for run in $(seq "$runs"); do
        read -r e ecpu <<< "$(editor_ms "$command" "$work/report-$command-$run.txt")"
        read -r c ccpu <<< "$(cvbench_ms "$file")"
        echo "command=$command run=$run editor_ms=${e:-} cvbench_ms=${c:-} ratio=$(ratio "${e:-}" "${c:-}")" \
             "editor_cpu_ms=${ecpu:-} cvbench_cpu_ms=${ccpu:-}"
        [ -n "${e:-}" ] && echo "$e" >> "$work/$command-editor" && echo "$ecpu" >> "$work/$command-editor-cpu"
        [ -n "${c:-}" ] && echo "$c" >> "$work/$command-cvbench" && echo "$ccpu" >> "$work/$command-cvbench-cpu"
    done
    me=$(median < "$work/$command-editor")
    mc=$(median < "$work/$command-cvbench")
    mec=$(median < "$work/$command-editor-cpu")
    mcc=$(median < "$work/$command-cvbench-cpu")
    echo "command=$command median editor_ms=$me cvbench_ms=$mc ratio=$(ratio "$me" "$mc")" \
         "editor_cpu_ms=$mec cvbench_cpu_ms=$mcc cpu_ratio=$(ratio "$mec" "$mcc")"
done
echo "load after: $(uptime)"
