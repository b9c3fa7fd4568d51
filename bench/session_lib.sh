# Shared by the session measurement scripts (sourced after `set -euo pipefail`, with $build and $root
# set): an Xvfb display of its own, the seeded dev cloud, Pelmora brought to its main screen (with a
# running session or without), Charm brought to its main window (with a running task or without), and
# the counters read from /proc. Every started process goes into the array `started`; stop_started ends
# them (the caller's EXIT trap calls it).

started=()
stop_started() {
  local p
  for p in "${started[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${started[@]}"; do wait "$p" 2>/dev/null || true; done
  started=()
}

# A fresh private environment in the folder $1: home, runtime and config folders, temporary folder,
# and no session bus (an unset address would let libdbus autolaunch one that outlives the script).
private_env() {
  local dir="$1"
  export HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data"
  export TMPDIR="$dir/tmp" DBUS_SESSION_BUS_ADDRESS=disabled:
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$TMPDIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM
}

# Starts an Xvfb on a free display number and exports DISPLAY.
start_display() {
  local n display=""
  for n in $(seq 100 499 | shuf); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }
  done
  Xvfb "$display" -screen 0 1920x1080x24 -noreset -nolisten tcp >/dev/null 2>&1 &
  started+=($!)
  export DISPLAY="$display"
  for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}

# The demo data in folder $1, with the employee $2 allowed to work from home (only) on any day and an
# idle limit of 10 hours; starts the dev cloud on it and points Pelmora's endpoints at it.
start_seeded_cloud() {
  local dir="$1" number="$2"
  python3 - "$root/assets/seed/demo.json" "$dir/seed.json" "$number" <<'PY'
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
  "$build/pelmora-devcloud" --port 0 --seed "$dir/seed.json" >"$dir/cloud.log" 2>&1 &
  started+=($!)
  for _ in $(seq 1 50); do grep -qs "^listening on" "$dir/cloud.log" && break; sleep 0.1; done
  local base
  base="$(head -n 1 "$dir/cloud.log" | sed 's/^listening on //')"
  export PELMORA_DOCUMENT_REST_BASE="$base/v1/projects/pelmora-dev/databases/(default)/documents/"
  export PELMORA_OTP_VENDOR_HOST="$base" PELMORA_UPLOAD_ENDPOINT="$base/uploads/upload.php"
}

# Starts Pelmora for the stored employee $2 with its log in folder $1 and brings it to its main screen;
# with $3 = work, a session at home runs. Sets pelmora_pid; returns non-zero when the session did not
# start.
start_pelmora() {
  local dir="$1" number="$2" mode="$3"
  mkdir -p "$XDG_CONFIG_HOME/pelmora"
  printf '[General]\nmobileNumber=%s\n' "$number" >"$XDG_CONFIG_HOME/pelmora/preferences.ini"
  "$build/Pelmora" >"$dir/pelmora.log" 2>&1 &
  pelmora_pid=$!
  started+=($pelmora_pid)
  for _ in $(seq 1 300); do grep -q "HomeScreen: Setting up listeners" "$dir/pelmora.log" && break; sleep 0.1; done
  local window
  window="$(xdotool search --onlyvisible --name '^Pelmora$' | head -n 1)"
  if [ "$mode" = work ]; then
    # Pick the first activity, press START WORKING, choose Home (the 420 x 700 layout).
    local click
    click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.5; }
    click 210 200
    xdotool key Down Return; sleep 0.3
    click 210 398
    click 210 377
    # The start/stop bar turns red once the session runs.
    local r g b
    for _ in $(seq 1 50); do
      read -r r g b < <("$build/bench/x11_probe" pixel 40 398 || echo "0 0 0")
      if [ "$r" -gt 150 ] && [ "$g" -lt 100 ]; then session_start=$(date +%s); break; fi
      sleep 0.1
    done
    [ -n "${session_start:-}" ] || return 1
  fi
  xdotool mousemove 1500 900 # the pointer leaves the window and stays still
}

# Whether Pelmora's session still runs (the start/stop bar is red).
pelmora_working() {
  local r g b
  read -r r g b < <("$build/bench/x11_probe" pixel 40 398 || echo "0 0 0")
  [ "$r" -gt 150 ] && [ "$g" -lt 100 ]
}

# Starts Charm (charmtimetracker from the distribution) with a fresh profile in the current private
# environment; with $2 = work, its task "Bench" runs. The profile is made the way a user makes it: the
# first start asks for a name, then a task is added to its database. Sets charm_pid.
start_charm() {
  local dir="$1" mode="$2" w=""
  charmtimetracker >"$dir/charm-setup.log" 2>&1 &
  local setup=$!
  for _ in $(seq 1 100); do
    w="$(xdotool search --onlyvisible --name '^Database Configuration$' 2>/dev/null | head -n 1 || true)"
    [ -n "$w" ] && break; sleep 0.1
  done
  [ -n "$w" ] || { kill "$setup"; echo "session: Charm showed no first-start dialog" >&2; return 1; }
  xdotool windowfocus --sync "$w" type "Bench User"
  xdotool key Return
  for _ in $(seq 1 100); do [ -s "$XDG_DATA_HOME/KDAB/Charm/Charm.db" ] && break; sleep 0.1; done
  sleep 1
  kill "$setup"; wait "$setup" 2>/dev/null || true
  python3 - "$XDG_DATA_HOME/KDAB/Charm/Charm.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("insert into Tasks (task_id, parent, trackable, name) values (1, 0, 1, 'Bench')")
db.commit()
PY
  if [ "$mode" = work ]; then
    charmtimetracker --start-task 1 >"$dir/charm.log" 2>&1 &
  else
    charmtimetracker >"$dir/charm.log" 2>&1 &
  fi
  charm_pid=$!
  started+=($charm_pid)
  for _ in $(seq 1 100); do xdotool search --onlyvisible --name '^Time Tracker$' >/dev/null 2>&1 && break; sleep 0.1; done
  xdotool mousemove 1500 900
}

# CPU ticks (user + system) of process $1, all its threads.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Context switches of process $1 so far, its live threads and the ones that ended (voluntary: the
# thread slept, that is, each one a later wake-up).
switches() { awk '/^voluntary_ctxt_switches|^nonvoluntary_ctxt_switches/ { s += $2 } END { print s }' /proc/"$1"/task/*/status 2>/dev/null; }
# Per thread of process $1: "TID voluntary-switches"; wakeups_between sums the growth over the
# threads alive at both readings (threads that ended take their counts with them).
wakeup_counts() {
  local t
  for t in /proc/"$1"/task/*; do
    echo "${t##*/} $(awk '/^voluntary_ctxt_switches/ { print $2 }' "$t/status" 2>/dev/null || echo 0)"
  done
}
wakeups_between() { awk 'NR == FNR { v[$1] = $2; next } ($1 in v) { s += $2 - v[$1] } END { print s + 0 }' "$1" "$2"; }
# perf's count of voluntary switches (the thread went to sleep: each one a later wake-up), following
# threads started later too; in `perf stat -x,` output the event is named sched:sched_switch.
perf_wakeups=(-e sched:sched_switch --filter 'prev_state != 0 && prev_state < 128')
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
load1() { awk '{ print $1 }' /proc/loadavg; }
