#!/usr/bin/env bash
# What Pelmora costs while it sits on the main screen: CPU (% of one core), context switches and
# system calls per second over all its threads, and resident memory.
#
#   bench/session_cpu.sh [work|idle] [seconds]
#
# work (default): the demo employee starts a session at home; the window opens 5 s after the start and
#   lasts 150 s, so the first 120-s capture (grab, JPEG, upload, record) falls inside it. Resident and
#   private memory are read just before that capture and at the end.
# idle: the main screen without a session (every timer of the screen still running), 120 s.
# RUNS=n repeats the whole measurement with a fresh process and prints the medians.
# PERF_RECORD=FILE also records a CPU profile of the window with call graphs (perf record -g) into FILE.
#
# Runs under its own Xvfb display with a seeded dev cloud; the employee's idle limit is raised to 10
# hours so the session runs through the window. Counts come from `perf stat` (task-clock,
# context-switches, raw_syscalls:sys_enter; it follows threads started later); without perf, from
# /proc (CPU of the whole process; context switches of the threads alive at both ends).
# Needs a build (scripts/build, with the bench targets) and xdotool.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PELMORA_BUILD_DIR:-$root/build}"
mode="${1:-work}"
case "$mode" in work) seconds="${2:-150}" ;; idle) seconds="${2:-120}" ;; *) echo "usage: $0 [work|idle] [seconds]" >&2; exit 2 ;; esac
runs="${RUNS:-1}"
number=9000000001
probe="$build/bench/x11_probe"
[ -x "$probe" ] || { echo "session_cpu: $probe is missing (build the bench targets)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/pelmora" "$XDG_DATA_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

for n in $(seq 100 499 | shuf); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 1920x1080x24 -noreset -nolisten tcp >/dev/null 2>&1 &
export DISPLAY="$display"
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# The demo data, with the employee allowed to work from home (only) on any day and a long idle limit.
python3 - "$root/assets/seed/demo.json" "$work/seed.json" "$number" <<'PY'
import json, sys
src, dst, number = sys.argv[1:]
seed = json.load(open(src))
user = seed["documents"]["users/" + number]
days = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]
user["workType"] = {"stringValue": "Hybrid"}
user["hybridWfhDays"] = {"arrayValue": {"values": [{"stringValue": d} for d in days]}}
user["hybridOfficeDays"] = {"arrayValue": {}}
user["idleTime"] = {"integerValue": "600"}
json.dump(seed, open(dst, "w"))
PY

"$build/pelmora-devcloud" --port 0 --seed "$work/seed.json" >"$work/cloud.log" 2>&1 &
for _ in $(seq 1 50); do grep -q "^listening on" "$work/cloud.log" && break; sleep 0.1; done
base="$(head -n 1 "$work/cloud.log" | sed 's/^listening on //')"
export PELMORA_DOCUMENT_REST_BASE="$base/v1/projects/pelmora-dev/databases/(default)/documents/"
export PELMORA_OTP_VENDOR_HOST="$base" PELMORA_UPLOAD_ENDPOINT="$base/uploads/upload.php"

use_perf=0
if command -v perf >/dev/null && perf stat -e context-switches,raw_syscalls:sys_enter true >/dev/null 2>&1; then use_perf=1; fi

rss_mb() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
uss_mb() { awk '/^Private_(Clean|Dirty):/ { s += $2 } END { printf "%.1f", s / 1024 }' "/proc/$1/smaps_rollup"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { s += $2 } END { print s }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

one_run() {
  rm -rf "$HOME/Documents"
  printf '[General]\nmobileNumber=%s\n' "$number" >"$XDG_CONFIG_HOME/pelmora/preferences.ini"
  "$build/Pelmora" >"$work/pelmora.log" 2>&1 &
  pid=$!
  for _ in $(seq 1 300); do grep -q "HomeScreen: Setting up listeners" "$work/pelmora.log" && break; sleep 0.1; done
  window="$(xdotool search --onlyvisible --name '^Pelmora$' | head -n 1)"
  local session_start
  if [ "$mode" = work ]; then
    # Pick the first activity, press START WORKING, choose Home (the 420 x 700 layout).
    click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.5; }
    click 210 200
    xdotool key Down Return; sleep 0.3
    click 210 398
    click 210 377
    # The start/stop bar turns red once the session runs.
    local started=0
    for _ in $(seq 1 50); do
      read -r r g b < <("$probe" pixel 40 398 || echo "0 0 0")
      if [ "$r" -gt 150 ] && [ "$g" -lt 100 ]; then started=1; break; fi
      sleep 0.1
    done
    if [ "$started" != 1 ]; then
      echo "session_cpu: the session did not start (log follows)" >&2
      cat "$work/pelmora.log" >&2
      exit 1
    fi
    session_start=$(date +%s)
    xdotool mousemove 1500 900 # the pointer leaves the window and stays still
    sleep 5
  else
    xdotool mousemove 1500 900
    sleep 5
  fi

  local uploads0 c0 t0 s0 perf_pid="" record_pid=""
  uploads0=$(grep -c "screenshot uploaded" "$work/pelmora.log" || true)
  rss_start=$(rss_mb "$pid")
  if [ "$use_perf" = 1 ]; then
    perf stat -x, -e task-clock,context-switches,raw_syscalls:sys_enter -p "$pid" -o "$work/perf.csv" \
      -- sleep "$seconds" &
    perf_pid=$!
    if [ -n "${PERF_RECORD:-}" ]; then
      perf record -q -F 999 -g -p "$pid" -o "$PERF_RECORD" -- sleep "$seconds" >/dev/null 2>&1 &
      record_pid=$!
    fi
  fi
  c0=$(cpu_ticks "$pid"); s0=$(switches "$pid"); t0=$(date +%s%N)
  rss_before_capture=""; uss_before_capture=""
  if [ "$mode" = work ]; then
    # Just before the first capture (120 s after the start).
    local wait_s=$(( session_start + 117 - $(date +%s) ))
    [ "$wait_s" -gt 0 ] && sleep "$wait_s"
    rss_before_capture=$(rss_mb "$pid"); uss_before_capture=$(uss_mb "$pid")
  fi
  if [ -n "$perf_pid" ]; then
    wait "$perf_pid"
    [ -z "$record_pid" ] || wait "$record_pid"
  else
    sleep $(( (t0 / 1000000000) + seconds - $(date +%s) ))
  fi
  local c1 s1 t1
  c1=$(cpu_ticks "$pid"); s1=$(switches "$pid"); t1=$(date +%s%N)
  rss_end=$(rss_mb "$pid"); uss_end=$(uss_mb "$pid")
  uploads=$(( $(grep -c "screenshot uploaded" "$work/pelmora.log" || true) - uploads0 ))
  still_working=1
  if [ "$mode" = work ]; then
    read -r r g b < <("$probe" pixel 40 398 || echo "0 0 0")
    [ "$r" -gt 150 ] && [ "$g" -lt 100 ] || still_working=0
  fi
  kill "$pid"; wait "$pid" 2>/dev/null || true

  local elapsed
  elapsed=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
  if [ "$use_perf" = 1 ]; then
    cpu=$(awk -F, -v s="$seconds" '$3 == "task-clock" { printf "%.3f", $1 / 10 / s }' "$work/perf.csv")
    cs=$(awk -F, -v s="$seconds" '$3 == "context-switches" { printf "%.1f", $1 / s }' "$work/perf.csv")
    sc=$(awk -F, -v s="$seconds" '$3 ~ /sys_enter/ { printf "%.1f", $1 / s }' "$work/perf.csv")
  else
    cpu=$(awk -v c=$(( c1 - c0 )) -v t="$(getconf CLK_TCK)" -v e="$elapsed" 'BEGIN { printf "%.3f", 100 * c / t / e }')
    cs=$(awk -v c=$(( s1 - s0 )) -v e="$elapsed" 'BEGIN { printf "%.1f", c / e }')
    sc="-"
  fi
}

echo "mode $mode, window ${seconds} s, $( [ "$use_perf" = 1 ] && echo "perf stat" || echo "/proc" ) counts"
echo "run  cpu-%  cs/s  syscalls/s  captures  rss-start  rss-pre-capture  rss-end  uss-pre-capture  uss-end"
: >"$work/results"
for i in $(seq 1 "$runs"); do
  one_run
  if [ "$mode" = work ] && [ "$still_working" != 1 ]; then
    echo "session_cpu: the session stopped inside the window (log follows)" >&2
    cat "$work/pelmora.log" >&2
    exit 1
  fi
  echo "$cpu $cs $sc $uploads $rss_start ${rss_before_capture:--} $rss_end ${uss_before_capture:--} $uss_end" >>"$work/results"
  printf "%3d  %5s  %5s  %10s  %8s  %9s  %15s  %7s  %15s  %7s\n" "$i" "$cpu" "$cs" "$sc" "$uploads" \
    "$rss_start" "${rss_before_capture:--}" "$rss_end" "${uss_before_capture:--}" "$uss_end"
done
printf "median of %d: CPU %s %% of one core, %s context switches/s, %s syscalls/s" "$runs" \
  "$(awk '{ print $1 }' "$work/results" | median)" "$(awk '{ print $2 }' "$work/results" | median)" \
  "$(awk '{ print $3 }' "$work/results" | median)"
if [ "$mode" = work ]; then
  printf ", RSS %s MB before the capture, %s MB at the end" \
    "$(awk '{ print $6 }' "$work/results" | median)" "$(awk '{ print $7 }' "$work/results" | median)"
fi
printf "\n"
