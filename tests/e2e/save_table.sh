#!/usr/bin/env bash
# End to end, as a user does it: start the window on a private X server, type a
# table step and a last value (with letters through a dead key and a Compose
# sequence after the step, which the key filter must drop), build the table, save it through the save link and
# the real save dialog, and compare the file byte for byte with what laplace-cli
# writes for the same table. Then close the window and expect a clean exit.
#
# Usage: save_table.sh LAPLACE LAPLACE_CLI
# Needs Xvfb, xauth, setxkbmap, xdotool and python3; needs no DISPLAY and no stdin.
set -uo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 LAPLACE LAPLACE_CLI" >&2
  exit 2
fi
# Absolute, since the program runs in the test's own directory.
laplace=$(readlink -f "$1")
laplace_cli=$(readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)
# Only the private X server below is ever talked to.
unset DISPLAY XAUTHORITY WAYLAND_DISPLAY

for tool in Xvfb xauth setxkbmap xdotool python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "save_table: $tool is missing (scripts/install-deps installs it)" >&2
    exit 1
  fi
done

# The table the user asks for. The step is typed with a point, which the key filter
# must turn into the comma of the Russian locale; laplace-cli gets it with the comma.
step_typed=0.05
step=0,05
last=3
precision=0,0001  # the window's initial precision

work=$(mktemp -d "${TMPDIR:-/tmp}/laplace-e2e.XXXXXX")
xvfb_pid=
app_pid=
passed=0

log() { echo "save_table: $*" >&2; }

# True while the process runs. kill -0 would also be true for a child that has
# exited but is not yet reaped, so its state is read instead.
running() {  # pid
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

kill_and_reap() {  # pid: TERM, a bounded wait, then KILL
  local pid=$1 i
  kill -TERM "$pid" 2>/dev/null
  for ((i = 0; i < 50; i++)); do
    running "$pid" || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 0
}

cleanup() {
  [ -n "$app_pid" ] && kill_and_reap "$app_pid"
  [ -n "$xvfb_pid" ] && kill_and_reap "$xvfb_pid"
  if [ "$passed" = 1 ]; then
    rm -rf "$work"
  else
    log "kept the files of this run in $work"
  fi
}
trap cleanup EXIT
trap 'log "interrupted"; exit 1' INT TERM HUP

fail() {
  log "FAILED: $*"
  if [ -n "${DISPLAY:-}" ]; then
    log "windows on the screen:"
    xdotool search --onlyvisible --name '' 2>/dev/null | while read -r w; do
      echo "  $w \"$(xdotool getwindowname "$w" 2>/dev/null)\" $(xdotool getwindowgeometry "$w" 2>/dev/null | tail -n +2 | tr -s ' \n' ' ')" >&2
    done
    if command -v import >/dev/null; then
      timeout 10 import -window root "$work/screen.png" 2>/dev/null && log "screenshot: $work/screen.png"
    fi
  fi
  if [ -s "$work/app.log" ]; then
    log "the program's output:"
    sed 's/^/  /' "$work/app.log" >&2
  fi
  exit 1
}

# Runs a command every 0.1 s until it succeeds; fails after `seconds`.
wait_for() {  # seconds description command...
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "waited ${seconds}s for $what"
    sleep 0.1
  done
}

app_alive() { running "$app_pid"; }

# Visible windows of the program other than the main window, one per line.
other_windows() {
  timeout 5 xdotool search --onlyvisible --class laplace 2>/dev/null | grep -vx "$main" || true
}

# Clicks at client coordinates of a window. No --sync: it waits for the pointer to
# move and so hangs when the pointer is there already; the server handles one
# client's move and click in order anyway.
click() {  # window x y
  timeout 5 xdotool mousemove --window "$1" "$2" "$3" click 1 || fail "could not click at $2,$3 in window $1"
}

# Replaces a field's text the way a user can, given that the key filter drops
# Ctrl+A: click into it, go to the end, erase backwards, type.
retype_field() {  # x y text
  click "$main" "$1" "$2"
  timeout 5 xdotool key End || fail "xdotool key End"
  timeout 10 xdotool key --delay 20 --repeat 12 BackSpace || fail "xdotool key BackSpace"
  timeout 10 xdotool type --delay 30 "$3" || fail "xdotool type $3"
}

# --- What laplace-cli writes for the same table ------------------------------
"$laplace_cli" --separator=, --table "$step" "$last" "$precision" -o "$work/expected.txt" </dev/null ||
  fail "laplace-cli could not write the expected table"
[ -s "$work/expected.txt" ] || fail "laplace-cli wrote an empty table"

# --- A private X server: it picks a free display itself, so parallel runs do not
# collide, and only clients with our cookie may connect. -----------------------
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
: >"$work/server.auth"
: >"$work/client.auth"
xauth -q -f "$work/server.auth" add :0 . "$cookie" || fail "xauth for the server"
Xvfb -displayfd 3 -auth "$work/server.auth" -nolisten tcp -noreset -screen 0 1024x768x24 \
  3>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
xvfb_ready() {
  running "$xvfb_pid" || fail "Xvfb exited: $(cat "$work/xvfb.log")"
  grep -q '^[0-9][0-9]*$' "$work/display"
}
wait_for 15 "Xvfb to start" xvfb_ready
export DISPLAY=:$(head -n 1 "$work/display")
export XAUTHORITY=$work/client.auth
xauth -q add "$DISPLAY" . "$cookie" || fail "xauth for the clients"
# A keyboard with dead keys and a Compose key, so that both are in the keymap before
# the program starts: xdotool need not remap keys while it types.
timeout 10 setxkbmap -layout us -variant intl -option compose:ralt || fail "setxkbmap"

# --- The program, in the Russian locale, with a fresh home so that no saved
# dialog state or desktop theme of the machine takes part. ----------------------
mkdir -p "$work/home" "$work/runtime" "$work/out"
chmod 700 "$work/runtime"
cd "$work" || fail "cd $work"
env -u QT_QPA_PLATFORMTHEME -u QT_STYLE_OVERRIDE -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION \
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" \
  QT_QPA_PLATFORM=xcb QT_IM_MODULE=compose LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 LANGUAGE=ru \
  "$laplace" </dev/null >"$work/app.log" 2>&1 &
app_pid=$!

main=
find_main() {
  app_alive || fail "the program exited at start"
  main=$(timeout 5 xdotool search --onlyvisible --class laplace 2>/dev/null | head -n 1)
  [ -n "$main" ]
}
wait_for 15 "the window to appear" find_main
geometry=$(xdotool getwindowgeometry "$main" | sed -n 's/^ *Geometry: //p')
[ "$geometry" = 547x434 ] || fail "the window is $geometry, not 547x434"
timeout 5 xdotool windowfocus --sync "$main" || fail "could not focus the window"

# --- Step and last value, then the table. -------------------------------------
retype_field $((167 + 29)) $((112 + 10)) "$step_typed"  # Edit2
# An input method turns these into "é" and "–": were they let through, the step
# would not read as a number and an error box would open instead of the table.
timeout 5 xdotool key --delay 30 dead_acute e || fail "xdotool key dead_acute e"
timeout 5 xdotool key --delay 30 Multi_key minus minus period || fail "xdotool key Multi_key minus minus period"
retype_field $((371 + 27)) $((112 + 10)) "$last"        # Edit3
click "$main" $((387 + 76)) $((56 + 12))                # Button2, "Таблица"

# --- The save link. A long table shows a modal progress window that swallows
# clicks, so the click is repeated until the save dialog shows. ------------------
dialog=
deadline=$((SECONDS + 30))
while [ -z "$dialog" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the save dialog did not open"
  app_alive || fail "the program exited"
  others=$(other_windows)
  if [ -n "$others" ]; then
    for w in $others; do
      name=$(xdotool getwindowname "$w" 2>/dev/null)
      case $name in
        Вычисление*) ;;  # the table is still being computed
        Сохранить*) dialog=$w ;;
        *) fail "an unexpected window \"$name\" opened" ;;
      esac
    done
    sleep 0.1
    continue
  fi
  click "$main" $((40 + 40)) $((414 + 6))  # Label5, "Сохранить таблицу"
  for ((i = 0; i < 100; i++)); do
    [ -n "$(other_windows)" ] && break
    sleep 0.1
  done
done

# The file name field has the focus with "Таблица" selected: typing replaces it.
# The name has no extension; the dialog must add ".txt".
timeout 5 xdotool windowfocus --sync "$dialog" || fail "could not focus the save dialog"
timeout 20 xdotool type --delay 10 "$work/out/table" || fail "could not type the file name"
timeout 5 xdotool key Return || fail "could not press Return"

dialog_gone() {
  app_alive || fail "the program exited while saving"
  [ -z "$(other_windows)" ]
}
wait_for 15 "the save dialog to close (an overwrite question or error box may be open)" dialog_gone
wait_for 10 "the file $work/out/table.txt" test -e "$work/out/table.txt"

# --- The saved bytes. ---------------------------------------------------------
saved=$(cd "$work/out" && ls -A)
[ "$saved" = table.txt ] || fail "expected only table.txt in $work/out, found: $saved"
if ! cmp "$work/expected.txt" "$work/out/table.txt"; then
  log "expected (laplace-cli), first lines:"
  head -n 3 "$work/expected.txt" | od -c | head -n 12 >&2
  log "saved by the window, first lines:"
  head -n 3 "$work/out/table.txt" | od -c | head -n 12 >&2
  fail "the saved table differs from laplace-cli's"
fi

# --- Still running, and a clean exit when the window is closed. ----------------
app_alive || fail "the program exited after saving"
[ -n "$(timeout 5 xdotool search --onlyvisible --class laplace 2>/dev/null | grep -x "$main")" ] ||
  fail "the window is gone after saving"
timeout 10 python3 "$here/close_window.py" "$main" || fail "could not ask the window to close"
app_exited() { ! app_alive; }
wait_for 15 "the program to exit after its window was closed" app_exited
wait "$app_pid"
status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the program exited with status $status after its window was closed"

passed=1
log "passed"
