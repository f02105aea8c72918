#!/usr/bin/env bash
# Runs a test program on a private X server, so that a test can look at what really reaches a screen. Xvfb picks a
# free display number itself (-displayfd), so runs in parallel never meet; it listens on no network port and
# accepts only clients holding this run's cookie; the server and its files go when the run ends, and every wait is
# bounded.
set -u

work=$(mktemp -d "${TMPDIR:-/tmp}/mirt-xserver.XXXXXX") || exit 1
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

for tool in Xvfb xauth; do
  command -v "$tool" >/dev/null || { echo "onxserver.sh: $tool is missing (tools/setup.sh installs it)" >&2; exit 1; }
done

# On a loaded machine the server takes longer to start and the program longer to run: the waits stretch as the
# tests' own deadlines do (testsupport/patience.h): by $MIRT_TEST_PATIENCE, else by the load per processor.
stretch=$(awk -v set="${MIRT_TEST_PATIENCE:-}" -v cpus="$(nproc 2>/dev/null || echo 1)" '
  BEGIN { if (set != "") { s = set + 0 } else { getline l < "/proc/loadavg"; split(l, f, " "); s = f[1] / cpus }
          if (s < 1) s = 1; if (s > 10 && set == "") s = 10; printf "%.2f", s }')
startTries=$(awk -v s="$stretch" 'BEGIN { printf "%d", 200 * s }')
runSeconds=$(awk -v s="$stretch" 'BEGIN { printf "%d", 600 * s }')

cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
# The server takes every cookie of its file, whatever display the entry names; the clients look theirs up by the
# display number, known only once the server has chosen it.
: >"$work/server"
: >"$work/client"
xauth -q -f "$work/server" add :0 . "$cookie"
Xvfb -displayfd 3 -nolisten tcp -auth "$work/server" -screen 0 1280x1024x24 3>"$work/display" 2>"$work/log" &
server=$!

for _ in $(seq "$startTries"); do
  [ -s "$work/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
number=$(tr -dc '0-9' <"$work/display")
if [ -z "$number" ]; then
  echo "onxserver.sh: the X server did not start within $((startTries / 20)) s (waits stretched ×$stretch)" >&2
  cat "$work/log" >&2
  exit 1
fi

export XAUTHORITY="$work/client"
xauth -q -f "$XAUTHORITY" add ":$number" . "$cookie"
export DISPLAY=":$number"
export QT_QPA_PLATFORM=xcb
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
timeout --kill-after=10 "$runSeconds" "$@"
status=$?
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  echo "onxserver.sh: $1 did not end within $runSeconds s (waits stretched ×$stretch)" >&2
fi
exit "$status"
