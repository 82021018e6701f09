#!/bin/sh
# scripts/check-headers.sh: passes on the project's own sources, and on a small tree fails
# with every operating-system header outside platform/ listed as file:line, and only those.
set -e
script="$1/scripts/check-headers.sh"
"$script" "$1/src" >/dev/null

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/platform" "$tree/setup" "$tree/ui"
printf '#include <unistd.h>\n#include <filesystem>\n#include <SDL.h>\n' > "$tree/platform/ok.cpp"
printf '#include <string>\n#include "setup/name.h"\n#include "unistd.h"\n// #include <dirent.h>\n#include <regex>\n' \
    > "$tree/setup/clean.cpp"
printf '#include <vector>\n#include <filesystem>\n  #  include <sys/stat.h>\n#include <csignal>\n' > "$tree/setup/bad.h"
printf '#include <string.h>\n#include <dirent.h>\n#include <SDL2/SDL.h>\n#include <SDL_gamecontroller.h>\n' > "$tree/ui/win.cpp"

if out=$("$script" "$tree" 2>/dev/null); then
    echo "check-headers passed a tree with operating-system headers outside platform/"
    exit 1
fi
want='src/setup/bad.h:2:#include <filesystem>
src/setup/bad.h:3:  #  include <sys/stat.h>
src/setup/bad.h:4:#include <csignal>
src/ui/win.cpp:2:#include <dirent.h>
src/ui/win.cpp:3:#include <SDL2/SDL.h>
src/ui/win.cpp:4:#include <SDL_gamecontroller.h>'
got=$(echo "$out" | sort)
if [ "$got" != "$want" ]; then
    printf 'check-headers listed:\n%s\ninstead of:\n%s\n' "$got" "$want"
    exit 1
fi
echo "check-headers: ok"
