#!/bin/sh
# install.sh BUILD PREFIX RECORD: installs BUILD through CMake's install rules under PREFIX, below
# $DESTDIR when it is set, then writes RECORD, the path of each file as it was installed, one a
# line, for uninstall.sh. A relative DESTDIR is taken from the current directory and recorded as
# the full path, so uninstall finds the files from wherever it runs.
set -eu
build=$1 prefix=$2 record=$3
destdir=${DESTDIR-}
case $destdir in
'' | /*) ;;
*) destdir=$(pwd)/$destdir ;;
esac
# CMake takes a backslash in DESTDIR for a slash, so the files would land where the record does
# not say; and the record holds a path a line.
newline='
'
case $destdir in
*\\*)
    echo "install: DESTDIR may not hold a backslash: CMake reads it as a slash" >&2
    exit 1
    ;;
*"$newline"*)
    echo "install: DESTDIR may not hold a line end" >&2
    exit 1
    ;;
esac
DESTDIR=$destdir cmake --install "$build" --prefix "$prefix"

# CMake's manifest names the files without DESTDIR. The record is the two joined as bytes by the
# shell, never through an edit command, where a DESTDIR's & or | would mean something; it is
# written beside its place and moved there whole, so a failed write leaves the earlier record.
# CMake ends the manifest without a line end, so its last line is read by its own test.
partial=$(mktemp "$record.XXXXXX")
trap 'rm -f -- "$partial"' EXIT
while IFS= read -r file || [ -n "$file" ]; do
    [ -n "$file" ] || continue
    printf '%s%s\n' "$destdir" "$file"
done <"$build/install_manifest.txt" >"$partial"
mv -f -- "$partial" "$record"
trap - EXIT
