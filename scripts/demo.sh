#!/usr/bin/env bash
# scripts/demo.sh PROGRAM: runs Zelvaro on a private virtual desktop (Xvfb, Openbox and the
# compositing manager xcompmgr) with a layout of three columns, drags an xlogo window with
# Control held into the middle one, and leaves one picture,
# artifacts/demo.png: the window before, the sections during the drag with the target drawn
# brighter, and the window snapped, side by side with captions.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="$1"
art="$root/artifacts"
mkdir -p "$art"
work="$(mktemp -d)"
pids=()
# Ends one process and waits for it: asked first, forced after five seconds.
stop() {
  local pid=$1 deadline=$((SECONDS + 5))
  kill "$pid" 2>/dev/null || return 0
  while ps -o stat= -p "$pid" 2>/dev/null | grep -qv '^Z'; do
    if [ $SECONDS -ge $deadline ]; then kill -KILL "$pid" 2>/dev/null || true; break; fi
    sleep 0.05
  done
  wait "$pid" 2>/dev/null || true
}
# The clients and Zelvaro end before the X server, newest first, so that none of them loses
# its display.
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do stop "${pids[i]}"; done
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

# With a compositor the sections are translucent and the one under the pointer brighter.
xcompmgr >"$work/xcompmgr.log" 2>&1 &
pids+=($!)

export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
# One layout of three columns, 30% of the screen wide and 80% high each.
mkdir -p "$XDG_DATA_HOME/dev.zelvaro.Zelvaro"
column() { printf '{"widthPercentage":0.3,"heightPercentage":0.8,"xPercentage":%s,"yPercentage":0.1}' "$1"; }
printf '{"Thirds":[%s,%s,%s]}\n' "$(column 0.025)" "$(column 0.35)" "$(column 0.675)" \
  >"$XDG_DATA_HOME/dev.zelvaro.Zelvaro/UserLayouts.json"
"$program" >"$work/zelvaro.log" 2>&1 &
pids+=($!)
wait_for 20 grep -q "All apps are being observed for window movement." "$work/zelvaro.log"

xlogo -geometry 300x200+80+80 >"$work/xlogo.log" 2>&1 &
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
import -window root "$work/before.png"
# The title bar lies above the client's top edge, inside the frame's top extent.
xdotool mousemove $((X + 60)) $((Y - top / 2))
xdotool mousedown 1
for _ in $(seq 1 10); do xdotool mousemove_relative -- 5 5; done
xdotool keydown Control_L
# Towards the middle of the screen, into the middle column.
for _ in $(seq 1 40); do xdotool mousemove_relative -- 14 6; done
xdotool mousemove_relative -- 1 1
wait_for 10 sh -c '[ "$(xdotool search --onlyvisible --name "Zelva Section" | wc -l)" -eq 3 ]'
# Low in the columns, below the dragged window: the middle one drawn brighter than the left.
pixel() { convert "$work/during.png" -format "%[pixel:p{$1,780}]" info:; }
hovered_brighter() {
  import -window root "$work/during.png" && [ "$(pixel 720)" != "$(pixel 160)" ]
}
wait_for 10 hovered_brighter || echo "demo: the hovered column is not drawn brighter" >&2
xdotool mouseup 1
xdotool keyup Control_L

# The middle column: outer frame (504, 90) 432x720.
snapped() {
  client_geometry
  [ $((X - left)) -eq 504 ] && [ $((Y - top)) -eq 90 ] &&
    [ $((WIDTH + left + right)) -eq 432 ] && [ $((HEIGHT + top + bottom)) -eq 720 ]
}
if wait_for 5 snapped; then
  echo "demo: the window snapped into the middle column (504,90 432x720)"
else
  client_geometry
  echo "demo: the window did not snap; its outer frame is at $((X - left)),$((Y - top))" \
    "$((WIDTH + left + right))x$((HEIGHT + top + bottom))" >&2
  status=1
fi
# The sections go out with the release; the picture waits until the server has unmapped them.
wait_for 5 sh -c '[ "$(xdotool search --onlyvisible --name "Zelva Section" | wc -l)" -eq 0 ]' ||
  echo "demo: the sections are still shown after the release" >&2
import -window root "$work/after.png"

# The three moments side by side, each captioned.
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
montage -font "$font" -pointsize 20 -background '#f4f4f4' -fill '#202020' \
  -label "1. Before: an xlogo window" "$work/before.png" \
  -label "2. Dragged with Control held: the sections appear, the target brighter" "$work/during.png" \
  -label "3. Released: the window fills the middle section" "$work/after.png" \
  -tile 3x1 -geometry 720x450+12+12 "$art/demo.png"
rm -f "$art/demo-overlay.png"
echo "demo: the snap in three pictures: $art/demo.png"
echo "demo: Zelvaro said:"; sed 's/^/  /' "$work/zelvaro.log"
exit "${status:-0}"
