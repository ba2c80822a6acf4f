#!/usr/bin/env bash
# Builds the program and starts it with a simulated VELM unit on COM1 and the
# simulated driver library for the test windows.
# Options go to the simulator, e.g. `bash scripts/run.sh --model C510`
# (see build/sim/unit/velm-unit-sim --help). With VELMTESKORA_COM1 already set
# to a real port, no simulator is started. With VELMTESKORA_DRIVER_DIR set to
# the folder that holds the unit maker's libndqx_w3v.so, the test windows use
# that library instead of the simulated one.
set -euo pipefail
# The folder as the user named it, before the change of directory below.
driver_dir=${VELMTESKORA_DRIVER_DIR:+$(realpath -m -- "$VELMTESKORA_DRIVER_DIR")}
# A folder without the library would leave the search to find another, or none.
if [ -n "$driver_dir" ] && [ ! -f "$driver_dir/libndqx_w3v.so" ]; then
  echo "No libndqx_w3v.so in $driver_dir" >&2
  exit 1
fi
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

if [ -z "${VELMTESKORA_COM1:-}" ]; then
  # The simulator prints its pty's path on its first line, then runs until
  # it is killed: here, when the program exits.
  exec {sim_out}< <(exec build/sim/unit/velm-unit-sim --baud 9600 "$@")
  sim_pid=$!
  trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
  read -r -t 10 -u "$sim_out" pty
  export VELMTESKORA_COM1=$pty
  echo "Simulated VELM unit on $pty (COM1)"
fi
# The program finds libndqx_w3v.so only by the ordinary library search, so the
# library wanted goes first on LD_LIBRARY_PATH.
if [ -n "$driver_dir" ]; then
  export LD_LIBRARY_PATH="$driver_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
  echo "Driver library: libndqx_w3v.so from $driver_dir"
else
  export LD_LIBRARY_PATH="$PWD/build/sim/driver${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
  echo "Test windows talk to a simulated VELM unit through the simulated driver library (build/sim/driver/libndqx_w3v.so)"
fi
build/velmtool
