#!/usr/bin/env bash
# Runs a Windows program under Wine, quietly, in the project's own Wine prefix (made on first
# use), without a console unless the caller gives it one: the test emulator of the windows preset.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$here/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
wine_loader=/usr/lib/wine/wine64
[ -x "$wine_loader" ] || wine_loader=wine
exec "$wine_loader" "$@"
