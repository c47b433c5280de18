#!/usr/bin/env bash
# install_test.sh BUILD SOURCE VERSION: installs the build with `make install` into a scratch
# DESTDIR with the prefix /usr, as the Debian package lays it out, runs the installed programs
# from there, and takes the install away again with `make uninstall`; then the same into
# DESTDIRs whose names hold what a shell or an edit command would read as its own (& | ' " and a
# blank), and an uninstall that meets files it must not or cannot remove.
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

files=(usr/bin/veyomr usr/bin/veyomr-mkbase usr/bin/veyomr-export
    usr/share/man/man1/veyomr.1.gz usr/share/man/man1/veyomr-mkbase.1.gz
    usr/share/man/man1/veyomr-export.1.gz
    usr/share/doc/veyomr/README.md usr/share/doc/veyomr/examples/demo-base.txt)

# The Makefile's own rules, over this build (already built) and with the record kept in scratch,
# so a real install's record in the build tree is never touched. The make that runs the tests
# must not pass its settings on.
run_make() {
    env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
        make --no-print-directory -C "$source" -o build BUILD="$build" "$@"
}

# The files as installed below DESTDIR $1, one a line, sorted; with $2 before each line.
installed_paths() {
    local file
    for file in "${files[@]}"; do printf '%s%s\n' "${2-}" "$1/$file"; done | sort
}

if ! out=$(run_make install PREFIX=/usr DESTDIR="$root" INSTALLED="$scratch/record" 2>&1); then
    echo "FAIL: make install:"$'\n'"$out"
    exit 1
fi

for file in "${files[@]}"; do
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

# An uninstall tells each file and documentation folder it removed, and nothing else.
removed_lines() {
    {
        installed_paths "$1" "removed "
        printf 'removed %s/\n' "$1/usr/share/doc/veyomr/examples" "$1/usr/share/doc/veyomr"
    } | sort
}

if out=$(run_make uninstall INSTALLED="$scratch/record" 2>&1); then
    left=$(cd "$root" && find . -type f)
    [ -z "$left" ] || fail "uninstall leaves files:"$'\n'"$left"
    [ ! -e "$root/usr/share/doc/veyomr" ] || fail "uninstall leaves share/doc/veyomr/"
    [ -d "$root/usr/bin" ] || fail "uninstall removes the shared bin/"
    [ "$(sort <<<"$out")" = "$(removed_lines "$root")" ] || fail "uninstall says:"$'\n'"$out"
    [ ! -e "$scratch/record" ] || fail "uninstall keeps its record"
else
    fail "make uninstall says: $out"
fi

# Before, the record was the manifest edited by sed with DESTDIR in its command: an & there
# named paths never installed, which uninstall said it removed, and a | left the record empty.
for name in 'stage&x' 'stage|y' 'stage x' "stage'q" 'stage"q'; do
    stage=$scratch/odd/$name
    record=$scratch/record-odd
    if ! out=$(run_make install PREFIX=/usr DESTDIR="$stage" INSTALLED="$record" 2>&1); then
        fail "make install DESTDIR='$name' says:"$'\n'"$out"
        continue
    fi
    for file in "${files[@]}"; do
        [ -f "$stage/$file" ] || fail "DESTDIR '$name': $file is not installed"
    done
    [ "$(sort "$record")" = "$(installed_paths "$stage")" ] ||
        fail "DESTDIR '$name': the record says:"$'\n'"$(cat "$record")"
    if out=$(run_make uninstall INSTALLED="$record" 2>&1); then
        [ "$(sort <<<"$out")" = "$(removed_lines "$stage")" ] ||
            fail "DESTDIR '$name': uninstall says:"$'\n'"$out"
    else
        fail "DESTDIR '$name': make uninstall says: $out"
    fi
    left=$(cd "$stage" && find . -type f)
    [ -z "$left" ] || fail "DESTDIR '$name': uninstall leaves files:"$'\n'"$left"
done

# A relative DESTDIR is recorded from the directory make install ran in, so the uninstall finds
# the files from anywhere.
(cd "$scratch" && DESTDIR='relative&z' sh "$source/packaging/install.sh" "$build" /usr \
    "$scratch/record-relative" >/dev/null) || fail "install.sh with a relative DESTDIR failed"
[ "$(sort "$scratch/record-relative")" = "$(installed_paths "$scratch/relative&z")" ] ||
    fail "a relative DESTDIR is recorded as:"$'\n'"$(cat "$scratch/record-relative")"
(cd / && sh "$source/packaging/uninstall.sh" "$scratch/record-relative" >/dev/null) ||
    fail "uninstall of a relative DESTDIR failed"
[ -z "$(find "$scratch/relative&z" -type f)" ] ||
    fail "uninstall of a relative DESTDIR leaves files"

# CMake reads a backslash in DESTDIR as a slash: such an install is refused before a file is made.
backslashed="$scratch/back\\slash"
if out=$(run_make install PREFIX=/usr DESTDIR="$backslashed" \
    INSTALLED="$scratch/record-backslash" 2>&1); then
    fail "make install into a DESTDIR with a backslash went through"
fi
if [ -e "$scratch/back" ] || [ -e "$backslashed" ] || [ -e "$scratch/record-backslash" ]; then
    fail "make install into a DESTDIR with a backslash made files"
fi

# A file gone before the uninstall is only noted; one that is no longer what was installed (a
# FIFO in its place) is left, the uninstall fails and keeps its record for another run.
faults=$scratch/faults
record=$scratch/record-faults
if run_make install PREFIX=/usr DESTDIR="$faults" INSTALLED="$record" >/dev/null 2>&1; then
    rm "$faults/usr/bin/veyomr-mkbase"
    rm "$faults/usr/bin/veyomr-export" && mkfifo "$faults/usr/bin/veyomr-export"
    if out=$(sh "$source/packaging/uninstall.sh" "$record" 2>"$scratch/errors"); then
        fail "uninstall past a FIFO in a file's place succeeds"
    fi
    expected=$(removed_lines "$faults" | grep -v -e '/veyomr-mkbase$' -e '/veyomr-export$')
    [ "$(sort <<<"$out")" = "$expected" ] || fail "uninstall past a FIFO says:"$'\n'"$out"
    grep -q "veyomr-mkbase: already gone" "$scratch/errors" ||
        fail "uninstall does not note the file already gone:"$'\n'"$(cat "$scratch/errors")"
    [ -p "$faults/usr/bin/veyomr-export" ] || fail "uninstall removes the FIFO"
    [ -f "$record" ] || fail "an uninstall that failed removes its record"
    rm "$faults/usr/bin/veyomr-export"
    if out=$(sh "$source/packaging/uninstall.sh" "$record" 2>/dev/null); then
        [ -z "$out" ] || fail "a second uninstall says:"$'\n'"$out"
        [ ! -e "$record" ] || fail "a second uninstall keeps its record"
    else
        fail "a second uninstall, once the FIFO is gone, fails"
    fi
else
    fail "make install DESTDIR=$faults failed"
fi

[ "$failed" = 0 ] && echo "installed, ran and uninstalled under $root"
exit "$failed"
