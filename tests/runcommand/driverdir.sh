#!/usr/bin/env bash
# The run command with VELMTESKORA_DRIVER_DIR on a folder: without
# libndqx_w3v.so it stops at once and says so, before it installs, builds or
# starts anything; with the library it goes on. It runs from a copy of the
# project's scripts in which installing, building and starting only leave a
# mark, so nothing real is installed or started whatever the script does.
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/project/scripts" "$work/stubs" "$work/empty" "$work/driver"
cp "$source_dir/scripts/run.sh" "$work/project/scripts/run.sh"
printf '#!/bin/sh\necho "$(basename "$0") $*" >>"%s/marks"\n' "$work" >"$work/stubs/mark"
chmod +x "$work/stubs/mark"
for tool in cmake ninja apt-get; do ln -s mark "$work/stubs/$tool"; done
cp "$work/stubs/mark" "$work/project/scripts/deps.sh"
mkdir -p "$work/project/build"
cp "$work/stubs/mark" "$work/project/build/velmtool"
: >"$work/driver/libndqx_w3v.so"

run() { # folder; leaves the exit status, standard error and the marks
  rm -f "$work/marks"
  VELMTESKORA_DRIVER_DIR=$1 VELMTESKORA_COM1=/dev/null PATH="$work/stubs:$PATH" \
    bash "$work/project/scripts/run.sh" >/dev/null 2>"$work/stderr"
  status=$?
  marks=$(cat "$work/marks" 2>/dev/null)
}
failed=0
fail() { echo "FAIL: $*"; failed=1; }

run "$work/empty"
[ "$status" -ne 0 ] || fail "exit status 0 for a folder without the library"
[ "$(cat "$work/stderr")" = "No libndqx_w3v.so in $work/empty" ] || fail "standard error: $(cat "$work/stderr")"
[ -z "$marks" ] || fail "went on to: $marks"

# The same copy with the library in the folder installs, builds and starts.
run "$work/driver"
[ "$status" -eq 0 ] || fail "exit status $status with the library: $(cat "$work/stderr")"
grep -q '^deps.sh' <<<"$marks" && grep -q '^cmake' <<<"$marks" && grep -q '^velmtool' <<<"$marks" \
  || fail "with the library, did not install, build and start: $marks"

[ "$failed" -eq 0 ] && echo "PASS: run command checks its driver folder"
exit "$failed"
