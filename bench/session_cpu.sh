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
# /proc (CPU of the whole process; context switches of the threads alive at both ends). Wake-ups are
# the voluntary context switches (each one a sleep that a later wake-up ends); the load
# average (1 min) at the start and end of each window is printed beside them. No session bus: each
# run's process gets none (DBUS_SESSION_BUS_ADDRESS=disabled:), so nothing is autolaunched.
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
source "$root/bench/session_lib.sh"
trap 'stop_started; rm -rf "$work"' EXIT
private_env "$work"
start_display
start_seeded_cloud "$work" "$number"

use_perf=0
if command -v perf >/dev/null &&
  perf stat -e context-switches,raw_syscalls:sys_enter "${perf_wakeups[@]}" true >/dev/null 2>&1; then
  use_perf=1
fi

rss_mb() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
uss_mb() { awk '/^Private_(Clean|Dirty):/ { s += $2 } END { printf "%.1f", s / 1024 }' "/proc/$1/smaps_rollup"; }

one_run() {
  rm -rf "$HOME/Documents"
  session_start=""
  if ! start_pelmora "$work" "$number" "$mode"; then
    echo "session_cpu: the session did not start (log follows)" >&2
    cat "$work/pelmora.log" >&2
    exit 1
  fi
  pid=$pelmora_pid
  sleep 5

  local uploads0 c0 t0 s0 perf_pid="" record_pid=""
  uploads0=$(grep -c "screenshot uploaded" "$work/pelmora.log" || true)
  rss_start=$(rss_mb "$pid")
  if [ "$use_perf" = 1 ]; then
    perf stat -x, -e task-clock,context-switches,raw_syscalls:sys_enter "${perf_wakeups[@]}" -p "$pid" \
      -o "$work/perf.csv" -- sleep "$seconds" &
    perf_pid=$!
    if [ -n "${PERF_RECORD:-}" ]; then
      perf record -q -F "${PERF_FREQ:-999}" -g -p "$pid" -o "$PERF_RECORD" -- sleep "$seconds" >/dev/null 2>&1 &
      record_pid=$!
    fi
  fi
  wakeup_counts "$pid" >"$work/wake0"
  c0=$(cpu_ticks "$pid"); s0=$(switches "$pid"); t0=$(date +%s%N); load=$(load1)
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
  wakeup_counts "$pid" >"$work/wake1"
  load="$load-$(load1)"
  rss_end=$(rss_mb "$pid"); uss_end=$(uss_mb "$pid")
  uploads=$(( $(grep -c "screenshot uploaded" "$work/pelmora.log" || true) - uploads0 ))
  still_working=1
  if [ "$mode" = work ] && ! pelmora_working; then still_working=0; fi
  kill "$pid"; wait "$pid" 2>/dev/null || true

  local elapsed
  elapsed=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
  wk=$(awk -v c="$(wakeups_between "$work/wake0" "$work/wake1")" -v e="$elapsed" 'BEGIN { printf "%.2f", c / e }')
  if [ "$use_perf" = 1 ]; then
    cpu=$(awk -F, -v s="$seconds" '$3 == "task-clock" { printf "%.3f", $1 / 10 / s }' "$work/perf.csv")
    cs=$(awk -F, -v s="$seconds" '$3 == "context-switches" { printf "%.1f", $1 / s }' "$work/perf.csv")
    sc=$(awk -F, -v s="$seconds" '$3 ~ /sys_enter/ { printf "%.1f", $1 / s }' "$work/perf.csv")
    wk=$(awk -F, -v s="$seconds" '$3 == "sched:sched_switch" { printf "%.2f", $1 / s }' "$work/perf.csv")
  else
    cpu=$(awk -v c=$(( c1 - c0 )) -v t="$(getconf CLK_TCK)" -v e="$elapsed" 'BEGIN { printf "%.3f", 100 * c / t / e }')
    cs=$(awk -v c=$(( s1 - s0 )) -v e="$elapsed" 'BEGIN { printf "%.1f", c / e }')
    sc="-"
  fi
}

echo "mode $mode, window ${seconds} s, $( [ "$use_perf" = 1 ] && echo "perf stat" || echo "/proc" ) counts"
echo "run  cpu-%  cs/s  wakeups/s  syscalls/s  captures  rss-start  rss-pre-capture  rss-end  uss-pre-capture  uss-end  load"
: >"$work/results"
for i in $(seq 1 "$runs"); do
  one_run
  if [ "$mode" = work ] && [ "$still_working" != 1 ]; then
    echo "session_cpu: the session stopped inside the window (log follows)" >&2
    cat "$work/pelmora.log" >&2
    exit 1
  fi
  echo "$cpu $cs $sc $uploads $rss_start ${rss_before_capture:--} $rss_end ${uss_before_capture:--} $uss_end $wk" >>"$work/results"
  printf "%3d  %5s  %5s  %9s  %10s  %8s  %9s  %15s  %7s  %15s  %7s  %s\n" "$i" "$cpu" "$cs" "$wk" "$sc" "$uploads" \
    "$rss_start" "${rss_before_capture:--}" "$rss_end" "${uss_before_capture:--}" "$uss_end" "$load"
done
printf "median of %d: CPU %s %% of one core, %s context switches/s, %s wake-ups/s, %s syscalls/s" "$runs" \
  "$(awk '{ print $1 }' "$work/results" | median)" "$(awk '{ print $2 }' "$work/results" | median)" \
  "$(awk '{ print $10 }' "$work/results" | median)" "$(awk '{ print $3 }' "$work/results" | median)"
if [ "$mode" = work ]; then
  printf ", RSS %s MB before the capture, %s MB at the end" \
    "$(awk '{ print $6 }' "$work/results" | median)" "$(awk '{ print $7 }' "$work/results" | median)"
fi
printf "\n"
