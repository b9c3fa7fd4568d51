#!/usr/bin/env bash
# Start-up speed and idle memory of Pelmora: from launch until the window is mapped, and until it first
# shows content (the splash screen, read back from the display), with and without a D-Bus session bus;
# then the peak resident memory after a few seconds idle on the sign-in screen.
# Runs under its own Xvfb display; needs a build (scripts/build), dbus-run-session for the bus case.
# Usage: RUNS=15 bench/startup.sh   (IDLE_SECONDS=n: the idle time before the memory reading, default 3)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PELMORA_BUILD_DIR:-$root/build}"
runs="${RUNS:-9}"
probe="$build/bench/x11_probe"
[ -x "$probe" ] || { echo "startup: $probe is missing (build the bench targets)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" HOME="$work/home"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$HOME"; chmod 700 "$XDG_RUNTIME_DIR"

# A display number nobody uses.
for n in $(seq 100 499 | shuf); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 1920x1080x24 -noreset -nolisten tcp >/dev/null 2>&1 &
export DISPLAY="$display"
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$build/pelmora-devcloud" --port 0 >"$work/cloud.log" 2>&1 &
for _ in $(seq 1 50); do grep -q "^listening on" "$work/cloud.log" && break; sleep 0.1; done
base="$(head -n 1 "$work/cloud.log" | sed 's/^listening on //')"
export PELMORA_DOCUMENT_REST_BASE="$base/v1/projects/pelmora-dev/databases/(default)/documents/"
export PELMORA_OTP_VENDOR_HOST="$base" PELMORA_UPLOAD_ENDPOINT="$base/uploads/upload.php"
unset QT_QPA_PLATFORM
# "No bus" means none: an unset address would let libdbus autolaunch a bus through dbus-launch that
# outlives this script and serves later runs. The bus case gets its own from dbus-run-session, which
# ends it with the launch.
export DBUS_SESSION_BUS_ADDRESS=disabled:

# One launch: prints "mapped-ms content-ms peak-rss-MB".
launch() {
  local out pid hwm
  out="$("$probe" first-frame --log "$work/pelmora.log" -- "$build/Pelmora")"
  pid="${out%% *}"
  sleep "${IDLE_SECONDS:-3}" # the splash routes to the sign-in screen, then idles
  hwm=$(awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")
  kill "$pid"
  while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
  echo "${out#* } $hwm"
}
export -f launch
export probe build work

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs alternate between the two cases, so a change in the machine's load touches both alike.
: >"$work/nobus" ; : >"$work/bus"
echo "run  bus  mapped-ms  content-ms  peak-rss-MB"
for i in $(seq 1 "$runs"); do
  r="$(launch)"; echo "$r" >>"$work/nobus"; printf "%3d  no   %s\n" "$i" "$r"
  if command -v dbus-run-session >/dev/null; then
    r="$(env -u DBUS_SESSION_BUS_ADDRESS dbus-run-session -- bash -c launch 2>/dev/null)"; echo "$r" >>"$work/bus"; printf "%3d  yes  %s\n" "$i" "$r"
  fi
done
for case in nobus bus; do
  [ -s "$work/$case" ] || continue
  printf "median, %-8s mapped %s ms, first content %s ms, peak RSS %s MB (%d runs)\n" \
    "$([ $case = bus ] && echo "bus:" || echo "no bus:")" \
    "$(awk '{ print $1 }' "$work/$case" | median)" "$(awk '{ print $2 }' "$work/$case" | median)" \
    "$(awk '{ print $3 }' "$work/$case" | median)" "$(wc -l <"$work/$case")"
done
