#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   scripts/test.sh              the normal build and its tests, then every fuzz target for a while
#   scripts/test.sh --sanitize   the tests again, built with AddressSanitizer and UBSan (build-sanitize/)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/robust.sh"

sanitize=0
ctest_args=()
for arg in "$@"; do
  if [ "$arg" = "--sanitize" ]; then sanitize=1; else ctest_args+=("$arg"); fi
done

mtb_install_packages

# --- Sanitizer run -----------------------------------------------------------------------------
if [ "$sanitize" -eq 1 ]; then
  mtb_run_sanitized_tests "${ctest_args[@]}"
  exit 0
fi

mtb_build
cd "$MTB_BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc 2>/dev/null || echo 2)" "${ctest_args[@]}"

# --- Fuzzing: every target for a bounded time (MTB_FUZZ_SECONDS, default 20) ---------------------
if [ ${#ctest_args[@]} -eq 0 ]; then
  mtb_run_fuzz_targets
fi
