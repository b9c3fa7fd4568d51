# Shared by the real-binary test scripts (sourced, after `set -euo pipefail`): a private work folder and
# home, cleanup of every started process, failure with Pelmora's log, waiting for a log line, and a
# dev cloud on a free loopback port with Pelmora's endpoints pointed at it.

work="$(mktemp -d)"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; echo "--- Pelmora log:" >&2; cat "$work"/pelmora*.log >&2 2>/dev/null || true; exit 1; }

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

# Starts the dev cloud from the build folder $1 with the demo data.
start_devcloud() {
  "$1/pelmora-devcloud" --port 0 --data "$work/cloud.json" >"$work/cloud.log" 2>"$work/cloud.err" &
  pids+=($!)
  wait_for "$work/cloud.log" '^listening on http://127\.0\.0\.1:[0-9]+$'
  base="$(head -n 1 "$work/cloud.log" | sed 's/^listening on //')"
  export PELMORA_DOCUMENT_REST_BASE="$base/v1/projects/pelmora-dev/databases/(default)/documents/"
  export PELMORA_OTP_VENDOR_HOST="$base" PELMORA_UPLOAD_ENDPOINT="$base/uploads/upload.php"
}
