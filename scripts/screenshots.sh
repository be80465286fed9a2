#!/usr/bin/env bash
# Screenshots of every scene into docs/screenshots/, taken by the game itself in a 1280x720 window
# under Xvfb: each docs/screenshots/scripts/*.mtb is a scene script run by `mtb play --script` on a
# fresh save. A scene this build does not have is skipped with a note.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
mtb_install_packages
mtb_build
cd "$MTB_ROOT"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
for script in docs/screenshots/scripts/*.mtb; do
  name="$(basename "$script" .mtb)"
  echo "== $name" >&2
  if ! SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
      "$MTB_BUILD_DIR/mtb" play --windowed 1280x720 --script "$script" --data-dir "$data/$name" >/dev/null; then
    echo "   $name: not all of it ran (see above); its remaining screenshots were skipped" >&2
  fi
done
ls docs/screenshots/*.png
