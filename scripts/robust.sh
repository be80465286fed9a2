#!/usr/bin/env bash
# Shared by test.sh and fuzz.sh: the sanitizer build in build-sanitize/ (AddressSanitizer and
# UndefinedBehaviorSanitizer; with clang it also carries the libFuzzer targets) and the runs on it.
# Sourced after common.sh.

MTB_SANITIZE_DIR="${MTB_SANITIZE_DIR:-$MTB_ROOT/build-sanitize}"
# A sanitizer report fails the program at once and names where; leaks are reported at exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$MTB_ROOT/scripts/lsan.supp:print_suppressions=0}"

mtb_has_clang() { command -v clang++ >/dev/null 2>&1 && command -v clang >/dev/null 2>&1; }

# mtb_sanitize_build [cmake --build arguments...]: like mtb_build, the output shows (on stderr)
# only when something was rebuilt or the build failed.
mtb_sanitize_build() {
  local jobs log status=0
  jobs="${MTB_JOBS:-$(nproc 2>/dev/null || echo 2)}"
  log="$(mktemp)"
  if [ ! -f "$MTB_SANITIZE_DIR/CMakeCache.txt" ]; then
    local compilers=()
    if mtb_has_clang; then compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++); fi
    cmake -S "$MTB_ROOT" -B "$MTB_SANITIZE_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMTB_SANITIZE=ON \
      -DMTB_BUILD_BENCHMARKS=OFF -DMTB_FUZZ_SECONDS="${MTB_FUZZ_SECONDS:-20}" "${compilers[@]}" >"$log" 2>&1 || status=$?
  elif [ -n "${MTB_FUZZ_SECONDS:-}" ]; then
    cmake "$MTB_SANITIZE_DIR" -DMTB_FUZZ_SECONDS="$MTB_FUZZ_SECONDS" >"$log" 2>&1 || status=$?
  fi
  if [ "$status" -eq 0 ]; then
    cmake --build "$MTB_SANITIZE_DIR" --parallel "$jobs" "$@" >>"$log" 2>&1 || status=$?
  fi
  if [ "$status" -ne 0 ] || grep -qE '(Building|Linking) |Configuring done' "$log"; then
    cat "$log" >&2
  fi
  rm -f "$log"
  return "$status"
}

# Every fuzz target for MTB_FUZZ_SECONDS (default 20) each, when clang can build them.
mtb_run_fuzz_targets() {
  if ! mtb_has_clang; then
    echo "fuzz: clang is not installed; the corpus replays ran, the fuzz targets are skipped" >&2
    return 0
  fi
  mtb_sanitize_build --target fuzz_targets
  local log="$MTB_SANITIZE_DIR/Testing/Temporary/LastFuzzRun.log" status=0
  mkdir -p "$(dirname "$log")"
  (cd "$MTB_SANITIZE_DIR" && ctest --quiet --output-log "$log" --parallel "${MTB_FUZZ_JOBS:-2}" -L '^fuzz$') || status=$?
  grep -E '^[[:space:]]+[0-9]+ - fuzz\..*\(Failed|Timeout\)' "$log" | sed -E 's/^[[:space:]]+[0-9]+ - /FAILED /' || true
  echo "fuzz: $(grep -E 'tests passed' "$log" | tail -n 1 || echo "no summary (status $status)"); crashes in" \
       "$MTB_SANITIZE_DIR/fuzz-work/*/artifacts, full output: $log"
  return "$status"
}

# The whole test suite built with the sanitizers, without the long soaks and the fuzz runs. Prints
# one line per failing test and a summary, as the normal run does.
mtb_run_sanitized_tests() {
  mtb_sanitize_build
  local log="$MTB_SANITIZE_DIR/Testing/Temporary/LastSanitizeRun.log" status=0
  mkdir -p "$(dirname "$log")"
  (cd "$MTB_SANITIZE_DIR" && ctest --quiet --output-log "$log" --parallel "${MTB_JOBS:-$(nproc 2>/dev/null || echo 2)}" \
     -LE '^(fuzz|slow)$' "$@") || status=$?
  awk '/^The following tests FAILED:/ { failed = 1; next }
       failed && /^[[:space:]]+[0-9]+ - / { sub(/^[[:space:]]+[0-9]+ - /, ""); print "FAILED " $0; next }
       failed { failed = 0 }' "$log"
  echo "sanitize: $(grep -E 'tests passed|No tests were found' "$log" | tail -n 1 || echo "no summary (status $status)"); full output: $log"
  return "$status"
}
