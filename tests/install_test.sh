#!/usr/bin/env bash
# install_test.sh BUILD SOURCE VERSION: installs the build into a scratch DESTDIR with the prefix
# /usr, as the Debian package lays it out, runs the installed programs from there, and takes the
# install away again with the script behind `make uninstall`.
set -uo pipefail
build=$1 source=$2 version=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

if ! out=$(DESTDIR=$root cmake --install "$build" --prefix /usr 2>&1); then
    echo "FAIL: cmake --install:"$'\n'"$out"
    exit 1
fi
# What `make install` keeps as its record, taken before anything else installs from the tree.
sed "s|^|$root|" "$build/install_manifest.txt" >"$scratch/record"

for file in usr/bin/veyomr usr/bin/veyomr-mkbase usr/bin/veyomr-export \
    usr/share/man/man1/veyomr.1.gz usr/share/man/man1/veyomr-mkbase.1.gz \
    usr/share/man/man1/veyomr-export.1.gz \
    usr/share/doc/veyomr/README.md usr/share/doc/veyomr/examples/demo-base.txt; do
    [ -f "$root/$file" ] || fail "$file is not installed"
done
stray=$(cd "$root" && find . -type f | grep -Ev '^\./usr/(bin|share/man/man1|share/doc/veyomr)/')
[ -z "$stray" ] || fail "installed outside bin/, share/man/man1/ and share/doc/veyomr/:"$'\n'"$stray"
cmp -s "$root/usr/share/doc/veyomr/README.md" "$source/README.md" || fail "README.md differs"

out=$("$root/usr/bin/veyomr" --version 2>&1)
[ "$out" = "veyomr $version" ] || fail "installed veyomr --version says: $out"

# The installed builder on the installed example makes the same base as the built one on the
# source's description.
if out=$("$root/usr/bin/veyomr-mkbase" "$root/usr/share/doc/veyomr/examples/demo-base.txt" \
    "$scratch/installed-base" 2>&1); then
    "$build/veyomr-mkbase" "$source/demo/demo-base.txt" "$scratch/built-base"
    [ -f "$scratch/installed-base/MCONF.DAT" ] || fail "the demo base has no MCONF.DAT"
    diff -r "$scratch/built-base" "$scratch/installed-base" >/dev/null ||
        fail "the installed builder makes another demo base"
else
    fail "installed veyomr-mkbase on the demo description says: $out"
fi

usage="usage: veyomr-export FORMAT DESTINATION [--conference N]... [--find TEXT] [--base DIR]"
if ! out=$("$root/usr/bin/veyomr-export" --help 2>&1) || [ "${out%%$'\n'*}" != "$usage" ]; then
    fail "installed veyomr-export --help says: $out"
fi

# The installed exporter writes of the demo base what the built one writes.
if out=$("$root/usr/bin/veyomr-export" json "$scratch/installed.json" \
    --base "$scratch/built-base" 2>&1); then
    "$build/veyomr-export" json "$scratch/built.json" --base "$scratch/built-base" 2>/dev/null
    [ -s "$scratch/installed.json" ] || fail "the installed exporter writes an empty export"
    cmp -s "$scratch/built.json" "$scratch/installed.json" ||
        fail "the installed exporter writes another export"
else
    fail "installed veyomr-export on the demo base says: $out"
fi

for page in "$root"/usr/share/man/man1/veyomr*.1.gz; do
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null)
    [ -z "$out" ] || fail "man -l $(basename "$page") says:"$'\n'"$out"
done

if out=$(sh "$source/packaging/uninstall.sh" "$scratch/record" 2>&1); then
    left=$(cd "$root" && find . -type f)
    [ -z "$left" ] || fail "uninstall leaves files:"$'\n'"$left"
    [ ! -e "$root/usr/share/doc/veyomr" ] || fail "uninstall leaves share/doc/veyomr/"
    [ -d "$root/usr/bin" ] || fail "uninstall removes the shared bin/"
else
    fail "uninstall.sh says: $out"
fi

[ "$failed" = 0 ] && echo "installed, ran and uninstalled under $root"
exit "$failed"
