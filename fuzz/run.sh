#!/bin/sh
# Fuzzes one target until it has run RUNS inputs, however often a finding
# stops libFuzzer: each finding is kept in WORK/findings and the run goes on.
#   fuzz/run.sh BUILD TARGET RUNS WORK [MAX_LEN] [SEED_DIR...]
# BUILD is the build folder configured with CV_BUILD_FUZZ=ON; WORK a folder
# outside the project for the growing corpus and the logs. The target's
# seeds in fuzz/seeds are always read; the dictionary follows the target.
set -eu
build=$1 target=$2 runs=$3 work=$4 maxlen=${5:-65536}
shift 4; [ $# -gt 0 ] && shift
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work/corpus" "$work/findings"
case $target in
  html_to_text|freemind_importer) dict=$here/dict/html.dict ;;
  notes_rtf_reader|ini_parser|zip_unpack|*_archive) dict= ;;
  *) dict=$here/dict/xml.dict ;;
esac
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS=suppressions=$here/lsan.supp
export TMPDIR=${TMPDIR:-/dev/shm}
done_runs=0
round=0
while [ "$done_runs" -lt "$runs" ] && [ "$round" -lt 40 ]; do
  round=$((round + 1))
  log=$work/log.$round
  set +e
  "$build/fuzz/fuzz_$target" -runs=$((runs - done_runs)) -max_len="$maxlen" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/findings/" \
    ${dict:+-dict="$dict"} "$work/corpus" "$here/seeds/$target" "$@" >"$log" 2>&1
  set -e
  n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  [ -n "$n" ] || n=$(grep -o '^#[0-9]*' "$log" | tail -n 1 | tr -d '#')
  [ -n "$n" ] || n=0
  done_runs=$((done_runs + n))
  echo "$target round $round: $n runs, $done_runs in all; $(grep -E '^#[0-9]+ +(DONE|pulse|NEW|REDUCE)' "$log" | tail -n 1)" >>"$work/summary"
  if grep -q 'ERROR\|SUMMARY\|Test unit written' "$log"; then
    echo "$target round $round: finding: $(grep -m1 -E 'ERROR|abort|Test unit written' "$log")" >>"$work/summary"
    [ "$n" -gt 0 ] || break
  fi
done
