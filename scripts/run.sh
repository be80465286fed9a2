#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game's main job; arguments go to mtb.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
mtb_install_packages
mtb_build
if [ $# -eq 0 ]; then
  set -- race --level 1
fi
exec "$MTB_BUILD_DIR/mtb" "$@"
