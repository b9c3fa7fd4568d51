#!/usr/bin/env bash
# Pelmora beside Charm, the distribution's Qt time tracker (charmtimetracker), measured over the same
# window: CPU (% of one core), context switches and wake-ups per second of each, in pairs.
#
#   bench/session_pair.sh [work|idle] [seconds]      PAIRS=n (default 5)  PARALLEL=k (default 1)
#
# work (default): Pelmora runs a session at home (as bench/session_cpu.sh starts it) and Charm runs its
#   task (--start-task); idle: Pelmora's main screen without a session beside Charm's window without a
#   running task. The window opens 5 s after both are up and lasts `seconds` (default 60).
# Each program runs under its own Xvfb with a fresh home, profile and TMPDIR and no session bus; Charm's
# profile is made as a user makes it (its first-start dialog, then one task added to its database).
# PARALLEL=k measures k pairs at once (on a machine with cores to spare). Counts come from `perf stat`
# (task-clock, context-switches, and the voluntary switches as wake-ups; it follows threads started
# later) when it works, else from /proc (wake-ups: voluntary switches of the threads alive at both ends). The load average (1 min) at both ends of each
# window is printed: compare figures only with it beside them.
# Needs a build (scripts/build, with the bench targets), xdotool and charmtimetracker
# (apt-get install -y charmtimetracker).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PELMORA_BUILD_DIR:-$root/build}"
mode="${1:-work}"
case "$mode" in work | idle) ;; *) echo "usage: $0 [work|idle] [seconds]" >&2; exit 2 ;; esac
seconds="${2:-60}"
pairs="${PAIRS:-5}"
parallel="${PARALLEL:-1}"
number=9000000001
[ -x "$build/bench/x11_probe" ] || { echo "session_pair: build the bench targets first" >&2; exit 1; }
command -v charmtimetracker >/dev/null ||
  { echo "session_pair: charmtimetracker is missing (apt-get install -y charmtimetracker)" >&2; exit 1; }

top="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$top"' EXIT
use_perf=0
source "$root/bench/session_lib.sh" # the counters
if command -v perf >/dev/null && perf stat -e task-clock,context-switches "${perf_wakeups[@]}" true >/dev/null 2>&1; then
  use_perf=1
fi

# Prints "CPU% CS/S WAKEUPS/S" over the window, from the perf file $1 or the /proc readings $2
# (ticks switches nanoseconds at the start), $3 (at the end) and the wake-ups counted between them $4.
figures() {
  local perf="$1" c0 s0 t0 c1 s1 t1
  read -r c0 s0 t0 <<<"$2"
  read -r c1 s1 t1 <<<"$3"
  awk -v c=$((c1 - c0)) -v s=$((s1 - s0)) -v w="$4" -v e=$((t1 - t0)) -v hz="$(getconf CLK_TCK)" \
    -v f="$perf" -v secs="$seconds" 'BEGIN {
      cpu = 100 * c / hz / (e / 1e9); cs = s / (e / 1e9); wk = w / (e / 1e9)
      if (f != "")
        while ((getline line < f) > 0) {
          split(line, v, ",")
          if (v[3] == "task-clock") cpu = v[1] / 10 / secs
          if (v[3] == "context-switches") cs = v[1] / secs
          if (v[3] == "sched:sched_switch") wk = v[1] / secs
        }
      printf "%.3f %.2f %.2f\n", cpu, cs, wk
    }'
}

one_pair() {
  local id="$1" dir="$top/pair$1"
  mkdir -p "$dir/pelmora" "$dir/charm"
  (
    source "$root/bench/session_lib.sh"
    trap 'stop_started' EXIT
    private_env "$dir/pelmora"
    start_display
    local pelmora_display="$DISPLAY"
    start_seeded_cloud "$dir/pelmora" "$number"
    session_start=""
    start_pelmora "$dir/pelmora" "$number" "$mode" ||
      { echo "pair $id: Pelmora's session did not start" >&2; cat "$dir/pelmora/pelmora.log" >&2; exit 1; }
    private_env "$dir/charm"
    start_display
    start_charm "$dir/charm" "$mode" || exit 1
    local p=$pelmora_pid c=$charm_pid
    sleep 5
    local perf_p="" perf_c="" l0 l1 p0 c0 p1 c1
    if [ "$use_perf" = 1 ]; then
      perf stat -x, -e task-clock,context-switches "${perf_wakeups[@]}" -p "$p" -o "$dir/perf-p.csv" \
        -- sleep "$seconds" &
      perf_p=$!
      perf stat -x, -e task-clock,context-switches "${perf_wakeups[@]}" -p "$c" -o "$dir/perf-c.csv" \
        -- sleep "$seconds" &
      perf_c=$!
    fi
    l0=$(load1)
    wakeup_counts "$p" >"$dir/wake-p0"; wakeup_counts "$c" >"$dir/wake-c0"
    p0="$(cpu_ticks "$p") $(switches "$p") $(date +%s%N)"
    c0="$(cpu_ticks "$c") $(switches "$c") $(date +%s%N)"
    if [ -n "$perf_p" ]; then wait "$perf_p" "$perf_c"; else sleep "$seconds"; fi
    p1="$(cpu_ticks "$p") $(switches "$p") $(date +%s%N)"
    c1="$(cpu_ticks "$c") $(switches "$c") $(date +%s%N)"
    wakeup_counts "$p" >"$dir/wake-p1"; wakeup_counts "$c" >"$dir/wake-c1"
    l1=$(load1)
    if [ "$mode" = work ] && ! DISPLAY="$pelmora_display" pelmora_working; then
      echo "pair $id: Pelmora's session stopped inside the window" >&2
      exit 1
    fi
    local fp fc
    fp=$(figures "$([ "$use_perf" = 1 ] && echo "$dir/perf-p.csv")" "$p0" "$p1" \
      "$(wakeups_between "$dir/wake-p0" "$dir/wake-p1")")
    fc=$(figures "$([ "$use_perf" = 1 ] && echo "$dir/perf-c.csv")" "$c0" "$c1" \
      "$(wakeups_between "$dir/wake-c0" "$dir/wake-c1")")
    echo "$id $fp $fc $l0 $l1" >>"$top/results"
  )
}

echo "mode $mode, window $seconds s, $pairs pairs, $parallel at a time, $([ "$use_perf" = 1 ] && echo "perf stat" || echo "/proc") counts"
echo "pair  pelmora: cpu-%  cs/s  wakeups/s   charm: cpu-%  cs/s  wakeups/s   cpu-ratio  load-start  load-end"
: >"$top/results"
i=0
while [ "$i" -lt "$pairs" ]; do
  batch=()
  for _ in $(seq 1 "$parallel"); do
    [ "$i" -lt "$pairs" ] || break
    i=$((i + 1))
    one_pair "$i" &
    batch+=($!)
  done
  for b in "${batch[@]}"; do wait "$b" || { echo "session_pair: a pair failed" >&2; exit 1; }; done
done
source "$root/bench/session_lib.sh" # median
sort -n "$top/results" | while read -r id pc pcs pw cc ccs cw l0 l1; do
  printf "%4s  %13s  %4s  %9s   %11s  %4s  %9s   %9s  %10s  %8s\n" "$id" "$pc" "$pcs" "$pw" "$cc" "$ccs" "$cw" \
    "$(awk -v a="$pc" -v b="$cc" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "-" }')" "$l0" "$l1"
done
col() { awk -v k="$1" '{ print $k }' "$top/results" | median; }
printf "median of %d pairs: Pelmora %s %% CPU, %s cs/s, %s wake-ups/s; Charm %s %% CPU, %s cs/s, %s wake-ups/s;" \
  "$(wc -l <"$top/results")" "$(col 2)" "$(col 3)" "$(col 4)" "$(col 5)" "$(col 6)" "$(col 7)"
printf " CPU ratio %s; load %s at the start, %s at the end\n" \
  "$(awk '{ if ($5 > 0) print $2 / $5 }' "$top/results" | median)" "$(col 8)" "$(col 9)"
