#!/bin/sh
# Builds the benchmarks in Release (build-bench/), runs every one at 1x and 10x with
# repetitions, and prints the one performance table: each step's CPU time (median) beside
# its wall time, its floor measured in the same run, the ratio, and its 10x time over its
# 1x time; the memory a shown list adds beside its file; the longest stall of the window's
# event loop. The README's table is this script's output from a quiet run.
#
#   scripts/bench.sh                          every program, 1x and 10x
#   scripts/bench.sh arcade_bench window_bench  only these
#   QUIRN_BENCH_SCALES=1 scripts/bench.sh     only 1x
#
# Repetitions: QUIRN_BENCH_REPS (at 1x, default 5) and QUIRN_BENCH_REPS10 (at 10x, default
# 3). The 10x data (452,940 sets, 100,000 zips, a 400 MB history file, a tree of 3,000,000
# files) is made in the temporary folder and removed afterwards: it needs some 6 GB of disk
# there and about 25 minutes on a 2-core machine.
set -e
cd "$(dirname "$0")/.."
out=${QUIRN_BENCH_DIR:-$(pwd)/build-bench}
reps=${QUIRN_BENCH_REPS:-5}
reps10=${QUIRN_BENCH_REPS10:-3}
scales=${QUIRN_BENCH_SCALES:-1 10}
programs=${*:-arcade_bench window_bench search_filter_bench setup_bench audit_bench emu_search_bench}
jobs=${QUIRN_JOBS:-$(nproc)}

cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUIRN_BUILD_TESTS=OFF \
  ${QUIRN_CCACHE:+-DCMAKE_CXX_COMPILER_LAUNCHER=ccache} >/dev/null
nice cmake --build "$out" -j"$jobs" --target $programs bench_table >&2

results=$out/results
rm -rf "$results"
mkdir -p "$results"
loadBefore=$(cut -d' ' -f1-3 /proc/loadavg)
for s in $scales; do
  for p in $programs; do
    r=$reps
    [ "$s" -gt 1 ] && r=$reps10
    echo "== $p at ${s}x, $r repetitions" >&2
    QT_QPA_PLATFORM=offscreen "$out/bench/$p" --scale="$s" --benchmark_repetitions="$r" \
      --benchmark_report_aggregates_only=true --benchmark_out="$results/$p-${s}x.json" \
      --benchmark_out_format=json >"$results/$p-${s}x.txt" 2>&1 || { cat "$results/$p-${s}x.txt" >&2; exit 1; }
  done
done
loadAfter=$(cut -d' ' -f1-3 /proc/loadavg)

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
mem=$(awk '/MemTotal/ {printf "%.0f GB", $2 / 1048576}' /proc/meminfo)
echo "Run of $(date -u '+%Y-%m-%d %H:%M UTC') on $(uname -sr), $(nproc) x $cpu, $mem RAM;" \
  "load average $loadBefore before, $loadAfter after. Medians of $reps repetitions at 1x, $reps10 at 10x;" \
  "ratios of CPU times; 10x/1x: the 10x CPU time over the 1x CPU time."
echo
"$out/bench/bench_table" "$results"
