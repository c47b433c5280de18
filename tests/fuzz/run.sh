#!/bin/bash
# Runs every fuzz target for a bounded time; fails when one of them finds a crash.
# usage: bash tests/fuzz/run.sh <fuzz-build-dir> <seconds>
set -u
build_dir=${1:?usage: run.sh <fuzz-build-dir> <seconds>}
seconds=${2:?usage: run.sh <fuzz-build-dir> <seconds>}
targets="fuzz_conference_record fuzz_header_record fuzz_text_split fuzz_key_assembly
    fuzz_find_match fuzz_export_formats"

failed=""
for target in $targets; do
    binary="$build_dir/tests/fuzz/$target"
    if [ ! -x "$binary" ]; then
        echo "fuzz: $binary not built" >&2
        exit 1
    fi
    # Each target keeps its corpus in the build tree, so later runs start where this one ended;
    # crash inputs are written there too. The seeds kept in the repository (real records and
    # texts) give even a run of a few seconds the shapes the decoders are made for.
    work="$build_dir/fuzz-work/$target"
    seeds="$(dirname "$0")/corpus/$target"
    mkdir -p "$work/corpus"
    echo "fuzz: $target for ${seconds}s"
    if ! "$binary" -max_total_time="$seconds" -print_final_stats=0 \
        -artifact_prefix="$work/" "$work/corpus" "$seeds" >"$work/log" 2>&1; then
        echo "fuzz: $target FAILED; last lines of $work/log:" >&2
        tail -n 30 "$work/log" >&2
        failed="$failed $target"
    else
        tail -n 1 "$work/log"
    fi
done

if [ -n "$failed" ]; then
    echo "fuzz: failed:$failed" >&2
    exit 1
fi
echo "fuzz: all targets ran ${seconds}s without a crash"
