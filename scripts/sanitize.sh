#!/bin/sh
# Builds the launcher and its tests with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs every test there; any report fails the run.
#
#   scripts/sanitize.sh            (all tests)
#   scripts/sanitize.sh -R Arcade  (extra arguments go to ctest)
set -e
cd "$(dirname "$0")/.."
out=${QUIRN_ASAN_DIR:-$(pwd)/build-asan}
jobs=${QUIRN_JOBS:-$(nproc)}
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIRN_SANITIZE=ON \
  -DQUIRN_BUILD_BENCH=OFF ${QUIRN_CCACHE:+-DCMAKE_CXX_COMPILER_LAUNCHER=ccache} >/dev/null
cmake --build "$out" -j"$jobs"
# Leaks are checked in our code; the system's font and display libraries keep some memory
# for the life of the process on purpose. malloc of over 2 GB fails as on a small machine: a
# damaged 7z header makes libarchive ask for gigabytes or terabytes, and the launcher must
# meet the refusal that follows (operator new of that much still stops the run).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:allocator_may_return_null=1:max_allocation_size_mb=2048}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$out"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs" "$@"
