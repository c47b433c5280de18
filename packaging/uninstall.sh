#!/bin/sh
# uninstall.sh RECORD: removes the files `make install` listed in RECORD, one path a line, then
# the documentation folders it made once they are empty, and the record. Shared folders such as
# bin/ and share/man/man1/ stay. It tells only what it removed. A file that cannot be removed, or
# that is no longer a plain file (a link, a FIFO, a device or a folder put in its place, which
# the install did not make), is left, the record kept for another run, and the exit status is 1;
# a file already gone is only noted.
set -eu
record=$1
if [ ! -f "$record" ]; then
    printf 'uninstall: %s: no record of an install from this build\n' "$record" >&2
    exit 1
fi
status=0
while IFS= read -r file || [ -n "$file" ]; do
    [ -n "$file" ] || continue
    if [ ! -e "$file" ] && [ ! -L "$file" ]; then
        printf 'uninstall: %s: already gone\n' "$file" >&2
    elif [ -L "$file" ] || [ ! -f "$file" ]; then
        printf 'uninstall: %s: not the file installed there, left in place\n' "$file" >&2
        status=1
    elif rm -f -- "$file"; then
        printf 'removed %s\n' "$file"
    else
        status=1
    fi
done <"$record"
# Deepest first, so examples/ goes before the folder that holds it.
grep '/share/doc/veyomr/' "$record" | while IFS= read -r file; do dirname -- "$file"; done |
    sort -ru | while IFS= read -r dir; do
    if rmdir -- "$dir" 2>/dev/null; then printf 'removed %s/\n' "$dir"; fi
done
if [ "$status" = 0 ]; then
    rm -f -- "$record"
else
    printf 'uninstall: %s is kept for another run once the files above are dealt with\n' \
        "$record" >&2
fi
exit "$status"
