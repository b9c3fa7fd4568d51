#!/usr/bin/env bash
# Start-up speed and idle memory of Pelmora: time from launch until the window is mapped (the splash's
# first frame), and the peak resident memory after a few seconds idle on the sign-in screen.
# Runs under its own Xvfb display; needs a build (scripts/build) and xdotool.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PELMORA_BUILD_DIR:-$root/build}"
runs="${RUNS:-5}"

work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"; chmod 700 "$XDG_RUNTIME_DIR"

display=":$((100 + RANDOM % 400))"
Xvfb "$display" -screen 0 1920x1080x24 -noreset >/dev/null 2>&1 &
export DISPLAY="$display"
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$build/pelmora-devcloud" --port 0 >"$work/cloud.log" 2>&1 &
for _ in $(seq 1 50); do grep -q "^listening on" "$work/cloud.log" && break; sleep 0.1; done
base="$(head -n 1 "$work/cloud.log" | sed 's/^listening on //')"
export PELMORA_DOCUMENT_REST_BASE="$base/v1/projects/pelmora-dev/databases/(default)/documents/"
export PELMORA_OTP_VENDOR_HOST="$base" PELMORA_UPLOAD_ENDPOINT="$base/uploads/upload.php"

echo "run  first-frame-ms  peak-rss-MB"
for i in $(seq 1 "$runs"); do
  start=$(date +%s%N)
  "$build/Pelmora" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name '^Pelmora$' >/dev/null 2>&1; do sleep 0.005; done
  shown=$(date +%s%N)
  sleep 4 # splash routes to the sign-in screen, then idles
  hwm_kb=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  printf "%3d  %14d  %11.1f\n" "$i" $(( (shown - start) / 1000000 )) "$(echo "$hwm_kb / 1024" | bc -l)"
done
