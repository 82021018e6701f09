#!/bin/sh
# A folder name that is not UTF-8 ("caf" and the byte E9, as Latin-1 writes "café") named by
# --install-dir: the launcher works in that very folder, byte for byte, and sets it up there,
# never in a folder of a name changed on the way (U+FFFD in place of the byte).
# Argument: the program.
set -eu
quirn=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8
unset QUIRN_INSTALL_DIR XDG_DATA_HOME || true
mkdir -p "$HOME"
cd "$tmp"
dir="$tmp/caf$(printf '\351')"
"$quirn" --install-dir "$dir" --show-install-dir > "$tmp/out"
printf 'install folder: %s\n' "$dir" > "$tmp/want"
head -n 1 "$tmp/out" > "$tmp/got"
if ! cmp -s "$tmp/got" "$tmp/want"; then
    echo "FAIL: the chosen folder is not the one named:"; od -c "$tmp/got"; exit 1
fi
[ -d "$dir/cfg/multiarc" ] || { echo "FAIL: the named folder was not set up"; ls -b "$tmp"; exit 1; }
[ "$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | wc -l)" -eq 2 ] ||
    { echo "FAIL: another folder was made:"; ls -b "$tmp"; exit 1; }
# A relative name, taken from a working folder whose own name is not UTF-8 either.
mkdir "$dir/w"
cd "$dir/w"
"$quirn" --install-dir "../x$(printf '\351')" --show-install-dir > "$tmp/out"
printf 'install folder: %s\n' "$dir/x$(printf '\351')" > "$tmp/want"
head -n 1 "$tmp/out" > "$tmp/got"
cmp -s "$tmp/got" "$tmp/want" || { echo "FAIL: relative name:"; od -c "$tmp/got"; exit 1; }
echo ok
