#!/usr/bin/env bash
# CPU and memory of Pelmora while a work session runs: the demo employee starts a session at home (all
# timers running), then the script reports the average CPU over the sampling period (utime + stime from
# /proc, in % of one core) and the resident memory every 10 s.
# Runs under its own Xvfb display; needs a build (scripts/build), xdotool, python3 and imagemagick.
# Usage: bench/session_cpu.sh [seconds, default 60]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PELMORA_BUILD_DIR:-$root/build}"
seconds="${1:-60}"
number=9000000001

work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/pelmora" "$XDG_DATA_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

display=":$((100 + RANDOM % 400))"
Xvfb "$display" -screen 0 1920x1080x24 -noreset >/dev/null 2>&1 &
export DISPLAY="$display"
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# The demo data, with the employee allowed to work from home (only) on any day.
python3 - "$root/assets/seed/demo.json" "$work/seed.json" "$number" <<'PY'
import json, sys
src, dst, number = sys.argv[1:]
seed = json.load(open(src))
user = seed["documents"]["users/" + number]
days = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]
user["workType"] = {"stringValue": "Hybrid"}
user["hybridWfhDays"] = {"arrayValue": {"values": [{"stringValue": d} for d in days]}}
user["hybridOfficeDays"] = {"arrayValue": {}}
json.dump(seed, open(dst, "w"))
PY

"$build/pelmora-devcloud" --port 0 --seed "$work/seed.json" >"$work/cloud.log" 2>&1 &
for _ in $(seq 1 50); do grep -q "^listening on" "$work/cloud.log" && break; sleep 0.1; done
base="$(head -n 1 "$work/cloud.log" | sed 's/^listening on //')"
export PELMORA_DOCUMENT_REST_BASE="$base/v1/projects/pelmora-dev/databases/(default)/documents/"
export PELMORA_OTP_VENDOR_HOST="$base" PELMORA_UPLOAD_ENDPOINT="$base/uploads/upload.php"

# Signed in already: the splash goes straight to the main screen.
printf '[General]\nmobileNumber=%s\n' "$number" >"$XDG_CONFIG_HOME/pelmora/preferences.ini"
"$build/Pelmora" >"$work/pelmora.log" 2>&1 &
pid=$!
window="$(xdotool search --sync --onlyvisible --name '^Pelmora$' | head -n 1)"
for _ in $(seq 1 100); do grep -q "HomeScreen: Setting up listeners" "$work/pelmora.log" && break; sleep 0.1; done

# Pick the first activity, press START WORKING, choose Home (window coordinates of the 420 x 700 layout).
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.4; }
click 210 200
xdotool key Down Return; sleep 0.3
click 210 398
click 210 377
sleep 2
import -window "$window" "$work/session.png" 2>/dev/null || true
if ! python3 - "$work/session.png" <<'PY' 2>/dev/null; then
import sys, subprocess
# The start/stop bar turns red once the session runs.
out = subprocess.run(["convert", sys.argv[1], "-format", "%[pixel:p{40,398}]", "info:"],
                     capture_output=True, text=True).stdout
r, g, b = [int(float(x)) for x in out[out.index("(") + 1:out.index(")")].split(",")[:3]]
sys.exit(0 if r > 150 and g < 100 else 1)
PY
  echo "session_cpu: the session did not start (see $work/pelmora.log)" >&2
  cat "$work/pelmora.log" >&2
  exit 1
fi

ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
rss() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status"; }

echo "session running; sampling ${seconds} s"
echo "elapsed-s  rss-MB"
start_cpu=$(cpu)
start_ns=$(date +%s%N)
elapsed=0
while [ "$elapsed" -lt "$seconds" ]; do
  echo "$elapsed  $(rss)"
  step=$(( seconds - elapsed < 10 ? seconds - elapsed : 10 ))
  sleep "$step"
  elapsed=$(( elapsed + step ))
done
end_cpu=$(cpu)
end_ns=$(date +%s%N)
echo "$elapsed  $(rss)"
awk -v c=$(( end_cpu - start_cpu )) -v t="$ticks" -v ns=$(( end_ns - start_ns )) \
  'BEGIN { printf "average CPU: %.2f %% of one core over %.1f s\n", 100 * (c / t) / (ns / 1e9), ns / 1e9 }'
