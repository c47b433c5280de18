#!/usr/bin/env bash
# export_links_test.sh READER EXPORTER LIBRARY...: the exporter draws no screen, so it loads no
# curses library and links none of the screens' code. LIBRARY... is everything its CMake target
# links, directly or through other libraries: the linker drops a library nothing calls into, so
# the program alone would not show a screen library linked in vain. The reader, which does load
# curses, shows that the program's libraries are read at all.
set -uo pipefail
reader=$1 exporter=$2
shift 2
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}
curses='ncurses|tinfo|libform'

needed() { readelf -d "$1" | grep '(NEEDED)'; }

needed "$reader" | grep -Eq "$curses" ||
    fail "$(basename "$reader") names no curses library; readelf -d says:"$'\n'"$(needed "$reader")"
out=$(needed "$exporter" | grep -E "$curses") &&
    fail "$(basename "$exporter") loads curses:"$'\n'"$out"
for library in "$@"; do
    case $library in
    veyomr_core | veyomr_headless) fail "$(basename "$exporter") links $library, the screens' code" ;;
    *ncurses* | *tinfo* | *libform*) fail "$(basename "$exporter") links $library" ;;
    esac
done

[ "$failed" = 0 ] && echo "$(basename "$exporter") links: $*"
exit "$failed"
