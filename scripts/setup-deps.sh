#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, when missing.
set -euo pipefail
pkgs=(build-essential cmake pkg-config qt6-base-dev qt6-base-private-dev libxcb1-dev libsqlite3-dev sqlite3 unixodbc-dev unixodbc
      libsqliteodbc tdsodbc googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth openbox xdotool
      fonts-liberation fonts-dejavu-core qt6-translations-l10n adwaita-icon-theme)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
# Register the SQLite ODBC driver under the name the tests use, when unixODBC does not know it yet.
if command -v odbcinst >/dev/null 2>&1 && ! odbcinst -q -d 2>/dev/null | grep -qi '^\[SQLite3\]'; then
  lib=$(ls /usr/lib/*/odbc/libsqlite3odbc.so 2>/dev/null | head -1 || true)
  if [ -n "$lib" ]; then
    printf '[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=%s\nSetup=%s\n' "$lib" "$lib" > /tmp/sqlite3odbc.ini
    odbcinst -i -d -f /tmp/sqlite3odbc.ini >/dev/null
  fi
fi
