#!/usr/bin/env bash
# Puts icons for the action bar's commands into FOLDER (the demo's img_menu/), from
# the Adwaita icon theme (package adwaita-icon-theme, CC-BY-SA 3.0 / LGPL 3): for
# each command KEY.png (the theme's coloured icon), KEY_over.png (the same; the bar
# lights the face of the command under the pointer) and KEY_dis.png (a greyed copy of
# KEY.png, made by build/tools/icono-gris as the desktop greys a command it cannot
# run). Files already there are kept, but for a KEY_dis.png that an earlier set-up
# copied from the theme's black symbolic icon, which is made again.
#
#   bash scripts/demo-icons.sh FOLDER [ICONO_GRIS]
set -euo pipefail
dest=${1:?usage: demo-icons.sh FOLDER [ICONO_GRIS]}
gris=${2:-$(dirname "$0")/../build/tools/icono-gris}
if [ ! -x "$gris" ]; then
  echo "demo-icons: $gris not built (cmake --build build --target icono-gris); no disabled icons made" >&2
  gris=""
fi
theme=/usr/share/icons/Adwaita/24x24
if [ ! -d "$theme/legacy" ]; then
  echo "demo-icons: $theme/legacy not found (package adwaita-icon-theme); the bar keeps its captions only" >&2
  exit 0
fi
mkdir -p "$dest"
while read -r key icon; do
  normal="$theme/legacy/$icon.png"
  [ -f "$normal" ] || { echo "demo-icons: no icon $icon for $key" >&2; continue; }
  [ -e "$dest/$key.png" ] || cp "$normal" "$dest/$key.png"
  [ -e "$dest/${key}_over.png" ] || cp "$normal" "$dest/${key}_over.png"
  dis="$dest/${key}_dis.png"
  simbolico=$(ls "$theme"/*/"$icon"-symbolic.symbolic.png 2>/dev/null | head -1 || true)
  if [ -n "$gris" ] && { [ ! -e "$dis" ] || { [ -n "$simbolico" ] && cmp -s "$simbolico" "$dis"; }; }; then
    "$gris" "$dest/$key.png" "$dis" || echo "demo-icons: no disabled icon for $key" >&2
  fi
done <<'LIST'
NUEVO document-new
BORRAR edit-delete
REPORTE document-print-preview
CONSULTAR system-search
PLANILLA applications-office
CANCELAR process-stop
GRABAR document-save
CERRAR application-exit
CLIENTE system-users
PEDIDO document-open
REMITO mail-send
CAJERO emblem-documents
UNIDADNEGOCIO go-home
IMPORTAR edit-paste
PROCESARIA system-run
PANTALLA preferences-desktop-display
IMPRESORA document-print
COMPARTIR mail-forward
AJUSTES preferences-system
LIST
