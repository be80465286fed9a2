#!/usr/bin/env bash
# Shared by run.sh and test.sh: install the Debian packages that are missing, then configure and
# build incrementally in build/ (or $MTB_BUILD_DIR).
set -euo pipefail

MTB_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
MTB_BUILD_DIR="${MTB_BUILD_DIR:-$MTB_ROOT/build}"
# Paths below the checkout are hashed relative to it, so every clone (CI's fresh one, a second
# work tree) reuses the same compiler cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$MTB_ROOT}"

MTB_PACKAGES=(build-essential cmake pkg-config libbullet-dev nlohmann-json3-dev libssl-dev
  libcurl4-openssl-dev libcpp-httplib-dev libsdl2-dev libepoxy-dev libgl-dev libgl1-mesa-dri
  libstb-dev fonts-dejavu-core libavformat-dev libavcodec-dev libswscale-dev libgtest-dev
  libbenchmark-dev xvfb xauth ccache nginx
  clang libclang-rt-14-dev)

mtb_install_packages() {
  local missing=()
  for package in "${MTB_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run this as root, then try again:" >&2
    echo "  apt-get update && apt-get install -y ${MTB_PACKAGES[*]}" >&2
    exit 1
  fi
  echo "Installing ${missing[*]}" >&2
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${MTB_PACKAGES[@]}"
}

# Configures (the first time) and builds. The build's output is shown (on stderr) only when
# something was rebuilt or the build failed; an up-to-date build stays silent.
mtb_build() {
  local jobs log status=0
  jobs="${MTB_JOBS:-$(nproc 2>/dev/null || echo 2)}"
  log="$(mktemp)"
  if [ ! -f "$MTB_BUILD_DIR/CMakeCache.txt" ]; then
    cmake -S "$MTB_ROOT" -B "$MTB_BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >"$log" 2>&1 || status=$?
  fi
  if [ "$status" -eq 0 ]; then
    cmake --build "$MTB_BUILD_DIR" --parallel "$jobs" >>"$log" 2>&1 || status=$?
  fi
  if [ "$status" -ne 0 ] || grep -qE '(Building|Linking) |Configuring done' "$log"; then
    cat "$log" >&2
  fi
  rm -f "$log"
  return "$status"
}
