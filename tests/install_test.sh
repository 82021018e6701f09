#!/bin/sh
# cmake --install, twice, into a prefix whose share/ is also the user's data folder (the
# prefix ~/.local of the README): the user's folder is made from the installed demo on the
# first start, and a second install changes nothing in it, while the demo is still found
# beside the program. Then an older layout: the demo installed as share/quirn by an older
# version and used since as the user's folder stays the user's folder, as it is.
# Arguments: the build folder, the source folder.
set -eu
build=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
export HOME="$tmp/home" XDG_DATA_HOME="$prefix/share" QT_QPA_PLATFORM=offscreen
unset QUIRN_INSTALL_DIR || true
mkdir -p "$HOME"
cd "$HOME"
fail() { echo "FAIL: $*"; exit 1; }
show() { "$prefix/bin/quirn" --show-install-dir; }

cmake --install "$build" --prefix "$prefix" >/dev/null
[ -f "$prefix/share/quirn-demo/cfg/quirn.ini" ] || fail "no demo installed as share/quirn-demo"
[ ! -e "$prefix/share/quirn" ] || fail "the install wrote share/quirn, the user's folder"
want="install folder: $prefix/share/quirn
demo install folder: $prefix/share/quirn-demo"
out=$(show) || fail "first start: $out"
[ "$out" = "$want" ] || fail "first start gave: $out"
cmp -s "$prefix/share/quirn/cfg/multiarc/multiarc.txt" "$src/data/cfg/multiarc/multiarc.txt" ||
    fail "the user's folder was not made from the demo"

# The user changes a setting; the next install keeps it.
sed -i 's/^Skin=None/Skin=Carbon/' "$prefix/share/quirn/cfg/quirn.ini"
grep -q '^Skin=Carbon' "$prefix/share/quirn/cfg/quirn.ini" || fail "the test could not change the setting"
cmake --install "$build" --prefix "$prefix" >/dev/null
grep -q '^Skin=Carbon' "$prefix/share/quirn/cfg/quirn.ini" || fail "the second install reset the user's setting"
out=$(show) || fail "second start: $out"
[ "$out" = "$want" ] || fail "second start gave: $out"
grep -q '^Skin=Carbon' "$prefix/share/quirn/cfg/quirn.ini" || fail "the second start reset the user's setting"
cmp -s "$prefix/share/quirn-demo/cfg/quirn.ini" "$src/data/cfg/quirn.ini" || fail "the installed demo changed"

# An older version's layout: the demo was installed as share/quirn and the launcher has
# worked in it since. It stays the user's folder, used as it is, and no install touches it.
old=$tmp/old
mkdir -p "$old/share"
cp -r "$src/data" "$old/share/quirn"
sed -i 's/^Skin=None/Skin=Carbon/' "$old/share/quirn/cfg/quirn.ini"
export XDG_DATA_HOME="$old/share"
prefix=$old
cmake --install "$build" --prefix "$prefix" >/dev/null
out=$(show) || fail "start on the older layout: $out"
[ "$out" = "install folder: $old/share/quirn
demo install folder: $old/share/quirn-demo" ] || fail "start on the older layout gave: $out"
grep -q '^Skin=Carbon' "$old/share/quirn/cfg/quirn.ini" || fail "the older layout's setting was lost"
echo ok
