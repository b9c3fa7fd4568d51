#!/usr/bin/env bash
# Real binaries with a tray host: Pelmora starts for a stored employee, shows its tray icon, and the
# tray menu's "Quit" (chosen with a real click on the icon and the keyboard) ends it with exit code 0.
# Needs an X display, trayer and xdotool; argument: <build dir>.
set -euo pipefail
build="$1"
source "$(dirname "$0")/script_harness.sh"
printf '[General]\nmobileNumber=9876543210\n' >"$XDG_CONFIG_HOME/pelmora/preferences.ini"
start_devcloud "$build"

trayer --edge top --align right --widthtype request --height 32 --SetDockType false >/dev/null 2>&1 &
pids+=($!)
xdotool search --sync --class '^trayer$' >/dev/null

"$build/Pelmora" >"$work/pelmora.log" 2>&1 &
pelmora=$!
pids+=($pelmora)
wait_for "$work/pelmora.log" '^initTray: Context menu set$'
[ -s "$TMPDIR/tray_icon.png" ] || fail "the icon was not copied to the temporary folder"

# The icon: the program's small window inside the tray host.
icon=""
for _ in $(seq 1 100); do
  for w in $(xdotool search --onlyvisible --pid "$pelmora" 2>/dev/null || true); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if [ "$WIDTH" -le 64 ] && [ "$HEIGHT" -le 64 ]; then icon="$w"; break 2; fi
  done
  sleep 0.1
done
[ -n "$icon" ] || fail "no tray icon appeared"

# A left click opens the menu (a new window of the program's); its last entry is "Quit".
visible() { xdotool search --onlyvisible --pid "$pelmora" 2>/dev/null | sort || true; }
before="$(visible)"
xdotool mousemove --window "$icon" 8 8 click 1
menu=""
for _ in $(seq 1 100); do
  menu="$(comm -13 <(echo "$before") <(visible) | head -n 1)"
  [ -n "$menu" ] && break
  sleep 0.1
done
[ -n "$menu" ] || fail "the click on the icon opened no menu"
xdotool key Up Return
code=0
for _ in $(seq 1 100); do kill -0 "$pelmora" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pelmora" 2>/dev/null && fail "Pelmora still runs after Quit"
wait "$pelmora" || code=$?
[ "$code" = 0 ] || fail "exit code $code after Quit"
echo "tray quit: ok"
