#!/usr/bin/env bash
# Real binaries with a tray host: Pelmora starts for a stored employee, shows its tray icon, and the
# tray menu's "Quit" (chosen with a real click on the icon and the keyboard) ends it with exit code 0.
# Needs an X display, trayer and xdotool; argument: <build dir>.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; echo "--- Pelmora log:" >&2; cat "$work/pelmora.log" >&2 2>/dev/null || true; exit 1; }

# Waits until a file holds a line matching the pattern (extended regex); 20 s at most.
wait_for() {
  local file="$1" pattern="$2"
  for _ in $(seq 1 400); do grep -Eq "$pattern" "$file" 2>/dev/null && return 0; sleep 0.05; done
  fail "timed out waiting for '$pattern' in $(basename "$file")"
}

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
export TMPDIR="$work/tmp"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/pelmora" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
printf '[General]\nmobileNumber=9876543210\n' >"$XDG_CONFIG_HOME/pelmora/preferences.ini"

"$build/pelmora-devcloud" --port 0 --data "$work/cloud.json" >"$work/cloud.log" 2>"$work/cloud.err" &
pids+=($!)
wait_for "$work/cloud.log" '^listening on http://127\.0\.0\.1:[0-9]+$'
base="$(head -n 1 "$work/cloud.log" | sed 's/^listening on //')"
export PELMORA_DOCUMENT_REST_BASE="$base/v1/projects/pelmora-dev/databases/(default)/documents/"
export PELMORA_OTP_VENDOR_HOST="$base" PELMORA_UPLOAD_ENDPOINT="$base/uploads/upload.php"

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

# A left click opens the menu; its last entry is "Quit".
xdotool mousemove --window "$icon" 8 8 click 1
sleep 0.5
xdotool key Up Return
code=0
for _ in $(seq 1 100); do kill -0 "$pelmora" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pelmora" 2>/dev/null && fail "Pelmora still runs after Quit"
wait "$pelmora" || code=$?
[ "$code" = 0 ] || fail "exit code $code after Quit"
echo "tray quit: ok"
