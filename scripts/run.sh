#!/usr/bin/env bash
# Builds the program and starts it with a simulated VELM unit on COM1.
# Options go to the simulator, e.g. `bash scripts/run.sh --model C510`
# (see build/sim/unit/velm-unit-sim --help). With VELMTESKORA_COM1 already set
# to a real port, no simulator is started.
set -euo pipefail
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
build/velmtool
