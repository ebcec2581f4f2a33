#!/usr/bin/env bash
# Installs, builds and starts the editor.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/build.sh"
if [ ! -x "$root/build/bin/Corvanta" ]; then
  echo "The main program Corvanta is not built yet: nothing to start." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: Corvanta is a desktop program and needs an X or Wayland session (DISPLAY is not set)." >&2
  exit 1
fi
exec "$root/build/bin/Corvanta" "$@"
