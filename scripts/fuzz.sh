#!/usr/bin/env bash
# scripts/fuzz.sh NAME [SECONDS]: fuzzes one target (fuzz/targets/NAME.cpp) for longer than the
# test command does, in build-sanitize/. New inputs land in build-sanitize/fuzz-work/NAME/corpus,
# crashes in build-sanitize/fuzz-work/NAME/artifacts; copy a crash into fuzz/corpus/NAME/ once
# its cause is fixed, so it is replayed by every test run from then on.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/robust.sh"

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: scripts/fuzz.sh NAME [SECONDS]   (targets: $(cd "$MTB_ROOT/fuzz/targets" && ls *.cpp | sed 's/\.cpp$//' | tr '\n' ' '))" >&2
  exit 2
fi
name="$1"
seconds="${2:-600}"
if [ ! -f "$MTB_ROOT/fuzz/targets/$name.cpp" ]; then
  echo "fuzz.sh: no target '$name' in fuzz/targets/" >&2
  exit 2
fi
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "fuzz.sh: SECONDS must be a whole number of at least 1, not '$seconds'" >&2
  exit 2
fi
if ! mtb_has_clang; then
  echo "fuzz.sh: needs clang (packages clang libclang-rt-14-dev)" >&2
  exit 1
fi
mtb_install_packages
mtb_sanitize_build --target "fuzz_$name"
work="$MTB_SANITIZE_DIR/fuzz-work/$name"
mkdir -p "$work/corpus" "$work/artifacts"
exec "$MTB_SANITIZE_DIR/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" "$MTB_ROOT/fuzz/corpus/$name"
