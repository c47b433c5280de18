#!/usr/bin/env bash
# man_pages_test.sh VERSION PAGE...: each manual page formats without a single warning from groff
# or man, in a plain and in a UTF-8 locale, has a NAME line that whatis can index, and names the
# version being built (a page left behind by a release shows in its footer).
set -uo pipefail
version=$1
shift
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

for page in "$@"; do
    name=$(basename "$page")
    out=$(groff -ww -man -z "$page" 2>&1)
    [ -z "$out" ] || fail "$name: groff -ww -man -z says:"$'\n'"$out"
    for locale in C C.UTF-8; do
        out=$(LC_ALL=$locale MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null)
        [ -z "$out" ] || fail "$name: man --warnings=w -l in $locale says:"$'\n'"$out"
    done
    lexgrog "$page" >/dev/null || fail "$name: lexgrog finds no NAME line"
    grep -q "^\.TH .* \"veyomr $version\" " "$page" || fail "$name: .TH does not name veyomr $version"
done

[ "$failed" = 0 ] && echo "$# manual pages checked"
exit "$failed"
