#!/usr/bin/env bash
# Real window, real binaries: Pelmora starts hidden, comes up 420x700 centred, routes from the splash
# to the sign-in screen, an employee signs in with the code the dev cloud issued, the main screen
# opens; a second start goes straight to the main screen with the stored number.
# A close request then ends it with exit code 0; without its application library it exits with 1.
# Needs an X display (run under xvfb-run -s "-noreset") and xdotool;
# arguments: <build dir> <send_close_request tool>.
set -euo pipefail
build="$1"
close_request="$2"
source "$(dirname "$0")/script_harness.sh"
start_devcloud "$build"

start_pelmora() {
  "$build/Pelmora" >"$work/$1.log" 2>&1 &
  pids+=($!)
  window="$(xdotool search --sync --onlyvisible --pid "${pids[-1]}" --name '^Pelmora$' | head -n 1)"
}

# First start: no stored number.
start_pelmora pelmora1
read -r width height < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
geometry="$(xwininfo -id "$window")"
w=$(awk '/^  Width:/ {print $2}' <<<"$geometry"); h=$(awk '/^  Height:/ {print $2}' <<<"$geometry")
x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry"); y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
[ "$w" = 420 ] && [ "$h" = 700 ] || fail "window is ${w}x${h}, not 420x700"
[ "$x" = $(( (width - 420) / 2 )) ] && [ "$y" = $(( (height - 700) / 2 )) ] || fail "window at $x,$y is not centred"

log="$work/pelmora1.log"
wait_for "$log" '^STEP 4: Mobile = $'
wait_for "$log" '^mGetAdmin: Admin loaded via REST'

# Types into the field that has the keyboard, then Enter, until the log shows the pattern: keys typed
# before the field is up and focused are lost, and the next try types them again into an emptied field.
type_until() {
  local text="$1" pattern="$2"
  for _ in 1 2 3; do
    xdotool windowfocus --sync "$window"
    xdotool key --repeat 12 BackSpace
    xdotool type --delay 15 "$text"
    xdotool key Return
    for _ in $(seq 1 100); do grep -Eq "$pattern" "$log" && return 0; sleep 0.1; done
  done
  fail "typing '$text' never led to '$pattern'"
}

type_until 9876543210 '^DEBUG: Phone Number: 9876543210$'
grep -q '^STEP 13' "$log" && fail "a user was fetched without a stored number"
wait_for "$work/cloud.log" '^OTP for \+919876543210: [0-9]{6}$'
code="$(grep -E '^OTP for \+919876543210: ' "$work/cloud.log" | tail -n 1 | awk '{print $NF}')"
wait_for "$log" '^otpReferanceId: '
type_until "$code" '^HomeScreen: initState started'
grep -q '^mobileNumber=9876543210$' "$XDG_CONFIG_HOME/pelmora/preferences.ini" || fail "number not stored"

kill "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null || true

# Second start: straight to the main screen.
start_pelmora pelmora2
log="$work/pelmora2.log"
wait_for "$log" '^STEP 4: Mobile = 9876543210$'
wait_for "$log" '^STEP 18: All Data Loaded$'
wait_for "$log" '^HomeScreen: initState started'
grep -q 'otpReferanceId' "$log" && fail "the second start signed in again"

# Closed while no session runs: the loop ends with exit code 0.
"$close_request" "$window"
code=0; wait "${pids[-1]}" || code=$?
[ "$code" = 0 ] || fail "exit code $code after the window was closed"

# Without data/ beside it the program cannot start: exit code 1, no window.
mkdir -p "$work/bare"
cp "$build/Pelmora" "$work/bare/"
code=0; "$work/bare/Pelmora" >"$work/bare.log" 2>&1 || code=$?
[ "$code" = 1 ] || fail "exit code $code without the application library"
grep -q "cannot load the application library" "$work/bare.log" || fail "no message about the missing library"
echo "sign-in flow: ok"
