#!/bin/sh
# Fails when a function under src/ is longer than 80 lines, or a file of the window layer
# (src/ui) reaches 400 lines: long functions and long window files are where decisions
# hide that belong in a plain operation. Function lengths come from pmccabe.
set -e
cd "$(dirname "$0")/.."
status=0
long=$(pmccabe src/*/*.cpp src/*.cpp 2>/dev/null | awk -F"\t" '$5 > 80 { print $6 " has " $5 " lines" }')
if [ -n "$long" ]; then
  echo "Functions over 80 lines:"
  echo "$long"
  status=1
fi
big=$(wc -l src/ui/*.cpp src/ui/*.h | awk '$2 != "total" && $1 >= 400 { print $2 ": " $1 " lines" }')
if [ -n "$big" ]; then
  echo "Window files of 400 lines or more:"
  echo "$big"
  status=1
fi
exit $status
