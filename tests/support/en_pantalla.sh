#!/usr/bin/env bash
# Runs a test program on a real X display of its own (Xvfb), with a window
# manager (openbox) when the first argument is --gestor, so that a window is
# framed, placed and maximized as a clerk's desktop does it.
#
# Usage: en_pantalla.sh [--gestor] PROGRAM [ARGS...]
# The program runs with QT_QPA_PLATFORM=xcb and, with a window manager,
# ORB_GESTOR_VENTANAS=openbox. Exit status 77 (a skipped test) when the display
# or the window manager cannot be started, with a line saying why.
set -u
gestor=0
if [ "${1:-}" = "--gestor" ]; then gestor=1; shift; fi
omitir() { echo "SKIPPED: $*"; exit 77; }
command -v Xvfb >/dev/null 2>&1 || omitir "Xvfb is not installed (scripts/setup-deps.sh installs it)"
[ $gestor = 0 ] || command -v openbox >/dev/null 2>&1 || omitir "openbox is not installed (scripts/setup-deps.sh installs it)"
trabajo=$(mktemp -d)
pids=()
terminar() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$trabajo"
}
trap terminar EXIT
# Xvfb picks a free display itself, so that tests side by side never share one.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$trabajo/pantalla" >"$trabajo/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$trabajo/pantalla" ] && break; kill -0 "${pids[0]}" 2>/dev/null || break; sleep 0.1; done
[ -s "$trabajo/pantalla" ] || omitir "Xvfb did not start: $(tail -3 "$trabajo/xvfb.log")"
export DISPLAY=":$(head -1 "$trabajo/pantalla")"
if [ $gestor = 1 ]; then
  # openbox runs its start-up command once it manages the screen.
  openbox --sm-disable --startup "touch $trabajo/gestor" >"$trabajo/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do [ -e "$trabajo/gestor" ] && break; kill -0 "${pids[1]}" 2>/dev/null || break; sleep 0.1; done
  [ -e "$trabajo/gestor" ] || omitir "openbox did not start: $(tail -3 "$trabajo/openbox.log")"
  export ORB_GESTOR_VENTANAS=openbox
fi
export QT_QPA_PLATFORM=xcb
"$@"
