#!/bin/sh
# uninstall.sh RECORD: removes the files `make install` listed in RECORD, one path a line, then
# the documentation folders it made once they are empty, and the record. Shared folders such as
# bin/ and share/man/man1/ stay.
set -eu
record=$1
if [ ! -f "$record" ]; then
    echo "uninstall: $record: no record of an install from this build" >&2
    exit 1
fi
# CMake ends the list without a line end, so the last line is read by its own test.
while IFS= read -r file || [ -n "$file" ]; do
    [ -n "$file" ] || continue
    rm -f -- "$file"
    echo "removed $file"
done <"$record"
# Deepest first, so examples/ goes before the folder that holds it.
grep '/share/doc/veyomr/' "$record" | while IFS= read -r file; do dirname -- "$file"; done |
    sort -ru | while IFS= read -r dir; do
    if rmdir -- "$dir" 2>/dev/null; then echo "removed $dir/"; fi
done
rm -f -- "$record"
