#!/bin/sh
# Installs the demo's emulators from Debian and starts each of them for real from its tab
# (tests/real): on a display of its own (Xvfb) and in a D-Bus session, as on a desktop.
# FlightGear's data is 1.8 GB to download and 2.6 GB installed, so it is installed only
# when asked for with QUIRN_WITH_FLIGHTGEAR=1; without it, its row is skipped and says so.
set -e
cd "$(dirname "$0")/.."
top=$(pwd)
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive

./.ci/install-deps
emulators="mame fceux stella mednafen mgba-qt desmume dosbox hatari fs-uae"
if [ "${QUIRN_WITH_FLIGHTGEAR:-0}" = 1 ]; then emulators="$emulators flightgear"; fi
# dbus: dbus-run-session gives the emulators the session bus a desktop has (FlightGear
# ends at once without one).
$SUDO apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=900 \
  $emulators dbus xvfb xauth

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target real_emulators_test

# A display of its own: Xvfb picks a free number and writes it to the pipe. -noreset keeps
# the server up between rows: an X server resets when its last client leaves, and a
# program that connects during the reset is turned away.
fifo=$(mktemp -u /tmp/quirn-xvfb.XXXXXX)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -f "$fifo"' EXIT INT TERM
read -r display <"$fifo"
echo "Real emulators on display :$display"

cd "$top/build"
QUIRN_REAL_DISPLAY=":$display" dbus-run-session -- \
  ctest -L real-emulators --output-on-failure -V
