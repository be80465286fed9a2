#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game; arguments go to mtb. Without arguments it
# opens the game's window when there is a display, and otherwise plays level 1 headless.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
mtb_install_packages
mtb_build
if [ $# -eq 0 ]; then
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: opening the game in a window (mtb play)" >&2
    set -- play
  else
    echo "run.sh: no display, so level 1 is played headless on the autopilot (mtb race --level 1)" >&2
    set -- race --level 1
  fi
fi
exec "$MTB_BUILD_DIR/mtb" "$@"
