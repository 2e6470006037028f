#!/usr/bin/env bash
# scripts/demo.sh PROGRAM: runs Zelvaro on a private virtual desktop (Xvfb + Openbox),
# drags an xlogo window with Control held into the default section, and leaves two
# screenshots: artifacts/demo-overlay.png (during the drag) and artifacts/demo.png (after).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="$1"
art="$root/artifacts"
mkdir -p "$art"
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to $1 seconds for the command that follows to succeed.
wait_for() {
  local limit=$1; shift
  local deadline=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    if [ $SECONDS -ge $deadline ]; then echo "demo: timed out waiting for: $*" >&2; return 1; fi
    sleep 0.05
  done
}

Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1440x900x24 3>"$work/display" 2>/dev/null &
pids+=($!)
wait_for 10 test -s "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"
echo "demo: private desktop on $DISPLAY"

openbox >/dev/null 2>&1 &
pids+=($!)
wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

# A system tray at the top right, where Zelvaro's icon appears.
trayer --edge top --align right --widthtype request --height 24 --transparent false \
  >/dev/null 2>&1 &
pids+=($!)

export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
"$program" >"$work/zelvaro.log" 2>&1 &
pids+=($!)
wait_for 20 grep -q "All apps are being observed for window movement." "$work/zelvaro.log"

xlogo -geometry 300x200+80+80 &
pids+=($!)
wait_for 10 xdotool search --onlyvisible --class xlogo
win=$(xdotool search --onlyvisible --class xlogo | head -n1)
wait_for 10 sh -c "xprop -id $win _NET_FRAME_EXTENTS | grep -q ="

# The client's position on the root and its size, and the frame's extents around it.
client_geometry() {
  local info
  info="$(xwininfo -id "$win")"
  X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  WIDTH=$(sed -n 's/.*Width: *//p' <<<"$info")
  HEIGHT=$(sed -n 's/.*Height: *//p' <<<"$info")
  read -r left right top bottom < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
}
client_geometry
# The title bar lies above the client's top edge, inside the frame's top extent.
xdotool mousemove $((X + 60)) $((Y - top / 2))
xdotool mousedown 1
for _ in $(seq 1 10); do xdotool mousemove_relative -- 5 5; done
xdotool keydown Control_L
# Towards the middle of the screen, where the default section is.
for _ in $(seq 1 40); do xdotool mousemove_relative -- 14 6; done
xdotool mousemove_relative -- 1 1
import -window root "$art/demo-overlay.png"
xdotool mouseup 1
xdotool keyup Control_L

# The default section is the middle quarter: outer frame (360, 225) 720x450.
snapped() {
  client_geometry
  [ $((X - left)) -eq 360 ] && [ $((Y - top)) -eq 225 ] &&
    [ $((WIDTH + left + right)) -eq 720 ] && [ $((HEIGHT + top + bottom)) -eq 450 ]
}
if wait_for 5 snapped; then
  echo "demo: the window snapped into the default section (360,225 720x450)"
else
  client_geometry
  echo "demo: the window did not snap; its outer frame is at $((X - left)),$((Y - top))" \
    "$((WIDTH + left + right))x$((HEIGHT + top + bottom))" >&2
  status=1
fi
import -window root "$art/demo.png"
echo "demo: screenshots in $art/demo-overlay.png and $art/demo.png"
echo "demo: Zelvaro said:"; sed 's/^/  /' "$work/zelvaro.log"
exit "${status:-0}"
