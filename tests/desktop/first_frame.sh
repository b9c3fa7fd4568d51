#!/usr/bin/env bash
# Real binaries: the window comes up showing its content. The display is read back the moment the
# window is mapped (MapNotify), in three launches: never one flat colour.
# Needs an X display; arguments: <build dir> <x11 probe (bench/x11_probe.cpp)>.
set -euo pipefail
build="$1"
probe="$2"
source "$(dirname "$0")/script_harness.sh"
start_devcloud "$build"
export DBUS_SESSION_BUS_ADDRESS=disabled:

for launch in 1 2 3; do
  out="$("$probe" first-frame --timeout-ms 20000 --log "$work/pelmora$launch.log" -- "$build/Pelmora")" ||
    fail "launch $launch: the window never showed content"
  read -r pid mapped content <<<"$out"
  pids+=("$pid")
  kill "$pid"
  [ "$mapped" = "$content" ] || fail "launch $launch: mapped at $mapped ms, content only at $content ms"
done
echo "first frame: content at the map in 3 launches"
