#!/usr/bin/env bash
# Takes docs/sheet.png: the sheet on a fresh demo database under Xvfb, after Alt+E
# ran the query. Needs xvfb, imagemagick and xdotool (installed when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
for p in imagemagick xdotool; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p" >/dev/null
done
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target orbeliaoc mkdemodb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/tools/mkdemodb "$work/DEMO.db" --orders 2000 >/dev/null
export ORB_PROGRAM_FOLDER="$work" OUT="$PWD/docs/sheet.png" BIN="$PWD/build/src/sheet/orbeliaoc"
mkdir -p docs
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$BIN" "@server=sqlite;@dbname=DEMO.db;@usuario=demo;@Password=demo;@ParametroAdicional=;dorv@ ; @UsuarioLogeado = DEMO;@Caja=1;" &
  pid=$!
  for i in $(seq 1 50); do w=$(xdotool search --name "Planilla" 2>/dev/null | head -1 || true); [ -n "$w" ] && break; sleep 0.2; done
  sleep 1
  xdotool windowfocus --sync "$w"; xdotool key --window "$w" alt+e; sleep 2
  import -window root "$OUT"
  kill "$pid"'
echo "wrote $OUT"
