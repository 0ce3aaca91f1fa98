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
  # The main window (its caption starts with the name of the program; the splash
  # screen shown before it has none) is closed once it is there; the program
  # must then end by itself.
  for _ in $(seq 1 1200); do
    kill -0 "$pid" 2>/dev/null || break
    if [ "$closed" = 0 ]; then
      window=$(xdotool search --onlyvisible --pid "$pid" --name "^Brenvale" 2>/dev/null | head -n 1)
      if [ -n "$window" ]; then
        sleep 1
        xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4 2>/dev/null && closed=1
      fi
    fi
    sleep 0.1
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
