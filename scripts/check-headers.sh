#!/bin/sh
# Operating-system calls live in src/platform only. Fails, listing file:line, when a POSIX
# header, a Linux kernel header, <filesystem> or a header of SDL (the gamepads) is included
# anywhere else under src/.
# Tests, benchmarks and fuzzers may include them. Usage: check-headers.sh [SOURCE-FOLDER]
set -e
src=${1:-"$(dirname "$0")/../src"}
if [ ! -d "$src" ]; then
    echo "check-headers: no folder $src" >&2
    exit 2
fi

# Headers of POSIX beyond ISO C and C++ (and <signal.h>, whose kill and sigaction are
# POSIX), the system's own folders of headers, and the C++ file system library.
posix='aio|arpa/.*|cpio|dirent|dlfcn|fcntl|fmtmsg|fnmatch|ftw|glob|grp|iconv|langinfo|libgen'
posix="$posix|monetary|mqueue|ndbm|net/.*|netdb|netinet/.*|nl_types|poll|pthread|pwd|regex"
posix="$posix|sched|search|semaphore|spawn|strings|stropts|syslog|tar|termios|trace|ulimit"
posix="$posix|unistd|utime|utmpx|wordexp|signal|mntent|pty|utmp|ifaddrs|execinfo|err|error"
posix="$posix|sys/.*|linux/.*|asm/.*|bits/.*"
headers="(($posix)\\.h|csignal|filesystem|experimental/filesystem|SDL[A-Za-z0-9_/]*\\.h)"
pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*<$headers>"

found=$(cd "$src" && grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
    --include='*.c' --include='*.inl' "$pattern" . | grep -v '^\./platform/' | sed 's|^\./|src/|') || true
if [ -n "$found" ]; then
    echo "$found"
    echo "check-headers: operating-system headers outside src/platform (put the call behind a" \
         "function of src/platform)" >&2
    exit 1
fi
echo "check-headers: no operating-system header outside src/platform"
