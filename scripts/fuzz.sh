#!/bin/sh
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one for a given time,
# one after the other, at the lowest priority. Every target parses its input from memory.
# Seeds are the files of fuzz/corpus/<target>/ (kept in the repository); what a run learns
# stays in build-fuzz/corpus/<target>/ for the next run. Each target's line tells its runs,
# its runs per second and its peak memory.
#
#   scripts/fuzz.sh [seconds-per-target] [target ...]     (default: 30 s, every target)
#   scripts/fuzz.sh 3600 history                          (one target for an hour)
#
# With QUIRN_FUZZ_SEED=N libFuzzer's random seed is N and the run starts from the repository's
# seeds alone (a fresh build-fuzz/corpus-seedN/), not from what earlier runs here learnt. It is
# not repeatable input for input: two runs of the same code part ways after some thousands of
# inputs, and a run bounded by time gets as far as the machine's load lets it. CI runs so; a
# finding there is kept like any other and replays on any machine. A run without it explores
# further from what earlier runs learnt, which is how new faults are found.
#
# Targets: every fuzz/<target>_fuzz.cpp. A finding stops the run; the input is kept as
# build-fuzz/crash-<target>-*, and can be replayed with build-fuzz/fuzz/fuzz_<target> FILE.
set -e
cd "$(dirname "$0")/.."
top=$(pwd)
secs=${1:-30}
[ $# -gt 0 ] && shift
all=$(for f in fuzz/*_fuzz.cpp; do basename "$f" _fuzz.cpp; done)
targets=${*:-$all}
out=${QUIRN_FUZZ_DIR:-$top/build-fuzz}
jobs=${QUIRN_JOBS:-$(nproc)}

CC=${CC_FUZZ:-clang-14} CXX=${CXX_FUZZ:-clang++-14} cmake -S . -B "$out" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIRN_FUZZ=ON -DQUIRN_BUILD_TESTS=OFF -DQUIRN_BUILD_BENCH=OFF \
  ${QUIRN_CCACHE:+-DCMAKE_CXX_COMPILER_LAUNCHER=ccache} >/dev/null
build=""
for t in $targets; do build="$build fuzz_$t"; done
nice -n 19 cmake --build "$out" -j"$jobs" --target $build

# A freed block waits in the address sanitizer's quarantine before it is handed out again, so
# a use after free is caught. 32 MB is far more than one input frees; the default 256 MB has
# every run touch fresh pages, which on a virtual machine costs more than the run itself.
#
# libarchive's 7z reader allocates what a header claims (a coder's properties, say) before it
# checks the claim against the header's length, then refuses the archive: a claim of
# terabytes fails in malloc, one of gigabytes is allocated and never touched. Either way the
# launcher says the file is damaged. So malloc of over 2 GB fails here as on a small machine
# (the sanitizer would otherwise stop on it, or spend 30 ms marking 3 GB as allocated for each
# such input); operator new of that much still stops the run, as sanitize.sh has it too.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=32:allocator_may_return_null=1:max_allocation_size_mb=2048}

# "0m5.340s 0m1.280s" (user, system) -> seconds.
seconds() { echo "$1 $2" | awk '{ split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%.2f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }'; }

corpus=$out/corpus
seed=""
if [ -n "${QUIRN_FUZZ_SEED:-}" ]; then
  corpus=$out/corpus-seed$QUIRN_FUZZ_SEED
  rm -rf "$corpus"
  seed=-seed=$QUIRN_FUZZ_SEED
fi

status=0
for t in $targets; do
  case $t in
    catalog | gamelist) max=4096 ;;
    cmdline) max=1024 ;;
    # Every name is tried against every pattern by the target's reference glob.
    exefind) max=2048 ;;
    listxml) max=16384 ;;
    zipdir) max=65536 ;;
    *) max=8192 ;;
  esac
  mkdir -p "$corpus/$t"
  seeds=""
  [ -d "fuzz/corpus/$t" ] && seeds="fuzz/corpus/$t"
  log=$out/fuzz-$t.log
  echo "== fuzz_$t for $secs s"
  # The machine may be shared: the rate per second of the fuzzer's own CPU time says what it
  # reaches, the rate per second of the clock what this run got.
  if ( nice -n 19 "$out/fuzz/fuzz_$t" -max_total_time="$secs" -max_len=$max -timeout=20 \
      -rss_limit_mb=2048 -print_final_stats=1 $seed -artifact_prefix="$out/crash-$t-" \
      "$corpus/$t" $seeds >"$log" 2>&1; rc=$?; times >"$log.cpu"; exit $rc ); then
    cpu=$(seconds $(tail -n 1 "$log.cpu"))
    awk -v t="fuzz_$t" -v secs="$secs" -v cpu="$cpu" -v load="$(cut -d' ' -f1 /proc/loadavg)" '
      /stat::number_of_executed_units/ { runs = $2 }
      /stat::peak_rss_mb/ { rss = $2 }
      END {
        rate = cpu > 0 ? runs / cpu : 0
        printf "%s: %d runs in %d s: %d runs per second of the clock, %d per second of its CPU time" \
               " (%.1f s; load average %s), peak %d MB%s\n", t, runs, secs, runs / secs, rate, cpu, load, rss,
               rate < 1000 ? " (below 1,000 runs per second)" : ""
      }' "$log"
  else
    status=1
    tail -n 40 "$log"
    echo "fuzz_$t: FINDING (see $log)"
  fi
done
exit $status
