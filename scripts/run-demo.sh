#!/usr/bin/env bash
# Installs what is missing, builds the program, creates the demo database when it
# is missing, and starts the purchase-order sheet on it as the demo user.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target orbeliaoc mkdemodb icono-gris
if [ -x build/src/sheet/orbeliaoc ]; then
  demo=build/demo
  mkdir -p "$demo"
  [ -f "$demo/DEMO.db" ] || build/tools/mkdemodb "$demo/DEMO.db" --orders 2000
  bash scripts/demo-icons.sh "$demo/img_menu" build/tools/icono-gris
  export ORB_PROGRAM_FOLDER="$PWD/$demo"
  exec build/src/sheet/orbeliaoc " ; @server=sqlite; @dbname=DEMO.db; @usuario=DEMO; @Password=demo; @ParametroAdicional=; dorv@ ; @UsuarioLogeado = DEMO; @Caja=1;"
else
  echo "The sheet is not built yet; the libraries and tests are (scripts/test.sh)."
fi
