#!/bin/sh
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one for a given time,
# one after the other, at the lowest priority. Seeds come from the shipped data and the real
# lists; what a run learns stays in build-fuzz/corpus/<target>/ for the next run.
#
#   scripts/fuzz.sh [seconds-per-target] [target ...]     (default: 30 s, every target)
#   scripts/fuzz.sh 3600 history                          (one target for an hour)
#
# Targets: settings catalog rtf history cmdline gamelist zipdir. A finding stops the run; the input is kept
# as build-fuzz/crash-<target>-*, and can be replayed with build-fuzz/fuzz/fuzz_<target> FILE.
set -e
cd "$(dirname "$0")/.."
top=$(pwd)
secs=${1:-30}
[ $# -gt 0 ] && shift
targets=${*:-settings catalog rtf history cmdline gamelist zipdir}
out=${QUIRN_FUZZ_DIR:-$top/build-fuzz}
jobs=${QUIRN_JOBS:-$(nproc)}

CC=${CC_FUZZ:-clang-14} CXX=${CXX_FUZZ:-clang++-14} cmake -S . -B "$out" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIRN_FUZZ=ON -DQUIRN_BUILD_TESTS=OFF -DQUIRN_BUILD_BENCH=OFF \
  ${QUIRN_CCACHE:+-DCMAKE_CXX_COMPILER_LAUNCHER=ccache} >/dev/null
build=""
for t in $targets; do build="$build fuzz_$t"; done
nice -n 19 cmake --build "$out" -j"$jobs" --target $build

# Seeds, made afresh each time from the project's own files.
seeds=$out/seeds
rm -rf "$seeds"
mkdir -p "$seeds/settings" "$seeds/catalog" "$seeds/rtf" "$seeds/history" "$seeds/cmdline" "$seeds/gamelist" "$seeds/zipdir"
n=0
for f in data/cfg/*.ini; do
  n=$((n + 1))
  { printf 'QUIRN\0Skin\0None\0'; cat "$f"; } > "$seeds/settings/ini$n"
  { printf 'Emu_Dirs\0 Mame \0 C:\\emus\\mame\\ \0'; cat "$f"; } > "$seeds/settings/new$n"
done
printf 'QUIRN\0History\0yes\0[QUIRN]\r\nSkin=None\r' > "$seeds/settings/lonecr"
find data/cfg -name '*.txt' | sort | {
  n=0
  while IFS= read -r f; do
    n=$((n + 1))
    { printf "\\$((n % 5 + 1))"; head -c 8000 "$f"; } > "$seeds/catalog/list$n"
  done
}
for f in tests/data/*.lst; do
  { printf '\002'; head -n 150 "$f"; } > "$seeds/catalog/$(basename "$f")"
done
cp fuzz/seeds/rtf/* "$seeds/rtf/"
cp data/history.dat "$seeds/history/"
cp fuzz/seeds/cmdline/* "$seeds/cmdline/"
cp fuzz/seeds/zipdir/* "$seeds/zipdir/"
# The game list with a few records of other emulators, then the emulator's own list output.
for e in 0 1 2; do
  { printf "\\00$e"; grep -m 40 -v ',"Mame"' data/cfg/multiarc/multigames.txt; head -n 60 data/cfg/multiarc/multigames.txt
    printf '\000'; head -n 120 tests/data/arcade-listfull-0.251.lst; } > "$seeds/gamelist/list$e"
done

status=0
for t in $targets; do
  case $t in
    catalog) max=16384 ;;
    cmdline) max=1024 ;;
    gamelist) max=16384 ;;
    zipdir) max=65536 ;;
    *) max=8192 ;;
  esac
  mkdir -p "$out/corpus/$t"
  log=$out/fuzz-$t.log
  echo "== fuzz_$t for $secs s"
  if nice -n 19 "$out/fuzz/fuzz_$t" -max_total_time="$secs" -max_len=$max -timeout=20 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/crash-$t-" \
      "$out/corpus/$t" "$seeds/$t" >"$log" 2>&1; then
    grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$log" | sed "s/^/fuzz_$t /"
  else
    status=1
    tail -n 40 "$log"
    echo "fuzz_$t: FINDING (see $log)"
  fi
done
exit $status
