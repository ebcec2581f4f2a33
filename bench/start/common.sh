# What the scripts in bench/start share; sourced after `bin` (the build's
# bin folder) and `display` are set.
#
# A display of our own (never one that another program serves), a work
# folder, and a program folder of our own in it: settings without the
# update check and the quit question. Both go when the script ends.
if [ -e "/tmp/.X11-unix/X${display#:}" ]; then
    echo "display $display is in use; set CV_BENCH_DISPLAY to a free one" >&2
    exit 2
fi
work=$(mktemp -d)
Xvfb "$display" -screen 0 1600x1000x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
kill -0 $xvfb 2>/dev/null || { echo "Xvfb did not start on $display" >&2; exit 2; }
export DISPLAY=$display XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
unset QT_QPA_PLATFORM
mkdir -p "$work/bin" && cp -a "$bin"/. "$work/bin/"
printf '[Normal]\nCVUpdate=0\nCloseAppTip=0\nCVExt=0\n' > "$work/bin/Corvanta.ini"

# The pause before each timed process. Memory a process has just given back
# is still warm for a while in a virtual machine (free page reporting hands
# it to the host a second or two later): without the pause the process
# that comes next reads into it and the other one never does.
settle=${CV_BENCH_SETTLE:-2.5}

# The last value of key in the program's report file.
value() { sed -n "s/^$1=//p" "$2" 2>/dev/null | tail -1; }
wait_for() { # key file seconds [seconds between looks]
    local step=${4:-0.05}
    for _ in $(seq "$(awk -v s="$3" -v t="$step" 'BEGIN { print int(s / t) }')"); do
        [ -n "$(value "$1" "$2")" ] && return 0
        sleep "$step"
    done
    return 1
}

# Processor time of a process so far (user and system, all threads), in
# clock ticks.
hz=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

ratio() { awk -v e="$1" -v c="$2" 'BEGIN { if (e != "" && c > 0) printf "%.2f", e / c }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print ""; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
