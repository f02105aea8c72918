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

cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
# The server takes every cookie of its file, whatever display the entry names; the clients look theirs up by the
# display number, known only once the server has chosen it.
: >"$work/server"
: >"$work/client"
xauth -q -f "$work/server" add :0 . "$cookie"
Xvfb -displayfd 3 -nolisten tcp -auth "$work/server" -screen 0 1280x1024x24 3>"$work/display" 2>"$work/log" &
server=$!

for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
number=$(tr -dc '0-9' <"$work/display")
if [ -z "$number" ]; then
  echo "onxserver.sh: the X server did not start" >&2
  cat "$work/log" >&2
  exit 1
fi

export XAUTHORITY="$work/client"
xauth -q -f "$XAUTHORITY" add ":$number" . "$cookie"
export DISPLAY=":$number"
export QT_QPA_PLATFORM=xcb
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
timeout --kill-after=10 600 "$@"
