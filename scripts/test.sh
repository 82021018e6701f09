#!/bin/sh
# Installs what is missing, builds everything and runs every test; fails when a test fails.
set -e
cd "$(dirname "$0")/.."
./.ci/install-deps
./scripts/check-headers.sh
./scripts/check-size.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
