#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Prints one line per failing test and a
# summary; the full output of the run is kept in the build folder (path in the summary). Arguments
# go to ctest (for example -R SaveSystem).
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
  exit $?
fi

mtb_build
# The browser build (web.Browser tests it): a compile error there fails the run; where emscripten
# cannot be installed, its tests are skipped with that reason.
web_status=0
export MTB_WEB_DIR="${MTB_WEB_DIR:-$MTB_ROOT/build-web}" MTB_WEB_SITE="${MTB_WEB_DIR:-$MTB_ROOT/build-web}/site"
bash "$MTB_ROOT/scripts/web.sh" || web_status=$?
if [ "$web_status" -eq 77 ]; then
  echo "web: skipped, emscripten cannot be installed on this machine" >&2
  web_status=0
fi
cd "$MTB_BUILD_DIR"
log="$MTB_BUILD_DIR/Testing/Temporary/LastTestRun.log"
mkdir -p "$(dirname "$log")"
status=0
ctest --quiet --output-log "$log" --parallel "${MTB_JOBS:-$(nproc 2>/dev/null || echo 2)}" "${ctest_args[@]}" || status=$?
# The failing tests, one a line, as ctest lists them after the run ("  12 - name (Failed)").
awk '/^The following tests FAILED:/ { failed = 1; next }
     failed && /^[[:space:]]+[0-9]+ - / { sub(/^[[:space:]]+[0-9]+ - /, ""); print "FAILED " $0; next }
     failed { failed = 0 }' "$log"
summary="$(grep -E 'tests passed|No tests were found' "$log" | tail -n 1 || true)"
echo "${summary:-ctest ended without a summary (status $status)}; full output: $log"

# --- Fuzzing: every target for a bounded time (MTB_FUZZ_SECONDS, default 20) ---------------------
if [ ${#ctest_args[@]} -eq 0 ]; then
  mtb_run_fuzz_targets || status=$?
fi
if [ "$web_status" -ne 0 ]; then
  echo "FAILED the browser build (scripts/web.sh exit $web_status; its output is above)"
  [ "$status" -ne 0 ] || status=$web_status
fi
exit "$status"
