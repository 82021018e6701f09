#!/bin/sh
# Mame: makes the emulator print its full game list (set name, then the description in
# double quotes, one set a line) into GameList.lst in the working folder.
# $1 / QUIRN_EMU_DIR: the emulator's folder; $2 / QUIRN_EMU_EXE: its program name.
dir=${1:-$QUIRN_EMU_DIR}
exe=${2:-${QUIRN_EMU_EXE:-mame}}
if [ ! -x "$dir/$exe" ]; then
    echo "Mame: no program $exe in $dir" >&2
    exit 1
fi
# Written under another name first, so that a list cut short is never taken.
"$dir/$exe" -listfull > GameList.lst.part || exit 1
mv GameList.lst.part GameList.lst
