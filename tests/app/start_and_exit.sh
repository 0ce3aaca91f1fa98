#!/usr/bin/env bash
# Starts the program as a user does, on a virtual screen of its own with a
# window manager, with fresh settings; closes its window as a user does
# (Alt+F4) and expects the program to end by itself with status 0. In the
# sanitizer build every fault on the way out (a call into a widget being
# destroyed, a leak) ends it with another status.
#   start_and_exit.sh <program>
set -euo pipefail
program=$(realpath "$1")
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config
mkdir -p "$XDG_CONFIG_HOME/Brenvale60"
printf '[Sprache]\r\nSprache=1\r\n' > "$XDG_CONFIG_HOME/Brenvale60/SPRACHE.INI"
# Font caches and the session bus connection of system libraries are never
# freed and are not ours to free.
printf 'leak:libfontconfig\nleak:libfreetype\nleak:libdbus-1\n' > "$home/lsan.supp"
export LSAN_OPTIONS="suppressions=$home/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
unset QT_QPA_PLATFORM

# shellcheck disable=SC2016
xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
  set -u
  openbox >/dev/null 2>&1 &
  wm=$!
  "$1" >"$2/out.txt" 2>&1 &
  pid=$!
  status=1
  closed=0
  # The visible windows of the program whose window type is $1: NORMAL for
  # the main window, SPLASH for the splash screen shown before it (both
  # captions name the program). The first type a window gives is its own;
  # the splash screen names NORMAL too, after SPLASH, for window managers
  # that do not know SPLASH.
  windows_of_type() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$pid" --name . 2>/dev/null); do
      [ "$(xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | sed -nE "s/^[^=]*= ([^,]*).*/\1/p")" = \
        "_NET_WM_WINDOW_TYPE_$1" ] && echo "$w"
    done
  }
  # The main window is closed once it is up and the splash screen gone (the
  # program is then idle); Alt+F4 goes again while the window stays. The
  # program must then end by itself. The time is counted in seconds, not
  # in rounds, so that a slow machine gets the same time.
  started=$SECONDS
  last_try=0
  while [ $((SECONDS - started)) -lt 240 ]; do
    kill -0 "$pid" 2>/dev/null || break
    window=$(windows_of_type NORMAL | head -n 1)
    if [ -n "$window" ] && [ -z "$(windows_of_type SPLASH)" ] &&
       { [ "$closed" = 0 ] || [ $((SECONDS - last_try)) -ge 20 ]; }; then
      if xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4 2>/dev/null; then
        closed=1
        last_try=$SECONDS
      fi
    fi
    sleep 0.2
  done
  if kill -0 "$pid" 2>/dev/null; then
    [ "$closed" = 1 ] && echo "the program did not end after its window was closed" >&2
    [ "$closed" = 0 ] && echo "the program showed no main window" >&2
    kill "$pid"
  fi
  wait "$pid" && status=0 || status=$?
  [ "$closed" = 1 ] || status=1
  kill "$wm" 2>/dev/null || true
  cat "$2/out.txt" >&2
  echo "exit status $status"
  exit "$status"
' start_and_exit "$program" "$home"
