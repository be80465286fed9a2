#!/usr/bin/env bash
# Builds the game for the browser: installs what is missing (emscripten, dpkg-dev, chromium and a
# deb-src entry for Debian's sources), builds SDL2 and Bullet from Debian's own sources for wasm
# into a cached prefix (once), then the game into build-web/site/.
#
#   bash scripts/web.sh                      build (incremental)
#   bash scripts/web.sh --serve [--host H] [--port P]   build, then serve the site (127.0.0.1:8080)
#
# Exits 77 when emscripten cannot be installed here (not root and not installed), so the test
# command can skip the browser tests with that reason instead of failing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

MTB_WEB_DIR="${MTB_WEB_DIR:-$MTB_ROOT/build-web}"
MTB_WEB_PREFIX="$MTB_WEB_DIR/prefix"
MTB_WEB_PACKAGES=(emscripten dpkg-dev chromium python3)
# Bump when the way the libraries are built changes, so cached prefixes are rebuilt.
MTB_WEB_PREFIX_VERSION=1

serve=0
host=127.0.0.1
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --serve) serve=1 ;;
    --host) host="${2:?--host needs an address}"; shift ;;
    --port) port="${2:?--port needs a number}"; shift ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done

# Debian's emscripten runs its JavaScript tools with the machine's node; a node from outside
# Debian does not look in Debian's module folder by itself.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
jobs="${MTB_JOBS:-$(nproc 2>/dev/null || echo 2)}"

web_missing_packages() {
  local package
  for package in "${MTB_WEB_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || echo "$package"
  done
}

# A deb-src twin of every Debian source the machine has, so `apt-get source` finds the packages.
web_has_deb_src() {
  grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/
}

web_add_deb_src() {
  local list=/etc/apt/sources.list.d/mtb-deb-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$list"
  elif [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/mtb-deb-src.list
  else
    echo "web.sh: no Debian source list to derive a deb-src entry from" >&2
    return 1
  fi
}

web_prefix_built() {
  [ "$(cat "$MTB_WEB_PREFIX/.version" 2>/dev/null)" = "$MTB_WEB_PREFIX_VERSION" ]
}

web_install() {
  local missing need_source=0
  missing="$(web_missing_packages | tr '\n' ' ')"
  missing="${missing% }"
  web_prefix_built || need_source=1
  if [ -z "$missing" ] && { [ "$need_source" -eq 0 ] || web_has_deb_src; }; then return 0; fi
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v emcc >/dev/null; then
      echo "web.sh: emscripten is not installed and cannot be installed without root (missing: $missing)" >&2
      exit 77
    fi
    if [ "$need_source" -eq 1 ] && ! web_has_deb_src; then
      echo "web.sh: SDL2 and Bullet are built from Debian's sources, and apt has no deb-src entry; as root, add" >&2
      echo "  one (this script does it when run as root), then run apt-get update" >&2
      exit 1
    fi
    [ -z "$missing" ] || echo "web.sh: missing $missing (as root: apt-get install -y $missing); going on without" >&2
    return 0
  fi
  [ "$need_source" -eq 0 ] || web_has_deb_src || web_add_deb_src
  echo "web.sh: installing ${missing:-nothing} (and refreshing the source lists)" >&2
  apt-get update >&2
  if [ -n "$missing" ]; then
    # shellcheck disable=SC2086
    if ! DEBIAN_FRONTEND=noninteractive apt-get install -y $missing >&2; then
      command -v emcc >/dev/null || { echo "web.sh: emscripten could not be installed" >&2; exit 77; }
      exit 1
    fi
  fi
}

# Unpacks Debian's source of a package into $MTB_WEB_DIR/src/<package>-<version>, once.
web_source() {
  local package="$1" dir
  mkdir -p "$MTB_WEB_DIR/src"
  dir="$(find "$MTB_WEB_DIR/src" -maxdepth 1 -type d -name "$package-*" | head -n 1)"
  if [ -z "$dir" ]; then
    (cd "$MTB_WEB_DIR/src" && apt-get source --download-only "$package" >&2 \
      && dpkg-source --no-check -x ./*"$package"_*.dsc >&2) || return 1
    dir="$(find "$MTB_WEB_DIR/src" -maxdepth 1 -type d -name "$package-*" | head -n 1)"
  fi
  echo "$dir"
}

web_build_sdl2() {
  [ -f "$MTB_WEB_PREFIX/lib/libSDL2.a" ] && return 0
  local source
  source="$(web_source libsdl2)"
  echo "web.sh: building SDL2 for wasm from $source" >&2
  emcmake cmake -S "$source" -B "$MTB_WEB_DIR/sdl2" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$MTB_WEB_PREFIX" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF \
    -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON >&2
  cmake --build "$MTB_WEB_DIR/sdl2" --parallel "$jobs" >&2
  cmake --install "$MTB_WEB_DIR/sdl2" >&2
}

# Only the three libraries the game links, in single precision (Debian's native build is too).
web_build_bullet() {
  [ -f "$MTB_WEB_PREFIX/lib/libBulletDynamics.a" ] && return 0
  local source
  source="$(web_source bullet)"
  echo "web.sh: building Bullet for wasm from $source" >&2
  emcmake cmake -S "$source" -B "$MTB_WEB_DIR/bullet" -DCMAKE_BUILD_TYPE=Release \
    -DUSE_DOUBLE_PRECISION=OFF -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DBUILD_BULLET_ROBOTICS_EXTRA=OFF -DINSTALL_LIBS=OFF >&2
  cmake --build "$MTB_WEB_DIR/bullet" --parallel "$jobs" --target LinearMath BulletCollision BulletDynamics >&2
  mkdir -p "$MTB_WEB_PREFIX/lib" "$MTB_WEB_PREFIX/include/bullet"
  (cd "$source/src" && find . -name '*.h' -exec cp --parents {} "$MTB_WEB_PREFIX/include/bullet/" \;)
  find "$MTB_WEB_DIR/bullet/src" -name 'lib*.a' -exec cp {} "$MTB_WEB_PREFIX/lib/" \;
}

# Header-only libraries: copied into the prefix, because their Debian CMake and pkg-config files
# put all of /usr/include (the machine's own C library) on the wasm compiler's path.
web_copy_headers() {
  mkdir -p "$MTB_WEB_PREFIX/include"
  [ -d "$MTB_WEB_PREFIX/include/nlohmann" ] || cp -r /usr/include/nlohmann "$MTB_WEB_PREFIX/include/"
  [ -d "$MTB_WEB_PREFIX/include/stb" ] || cp -r /usr/include/stb "$MTB_WEB_PREFIX/include/"
}

web_build_prefix() {
  web_prefix_built && return 0
  rm -rf "$MTB_WEB_PREFIX" "$MTB_WEB_DIR/sdl2" "$MTB_WEB_DIR/bullet"
  web_build_sdl2
  web_build_bullet
  web_copy_headers
  echo "$MTB_WEB_PREFIX_VERSION" >"$MTB_WEB_PREFIX/.version"
}

web_build_game() {
  local build="$MTB_WEB_DIR/game" log status=0
  log="$(mktemp)"
  if [ ! -f "$build/CMakeCache.txt" ]; then
    emcmake cmake -S "$MTB_ROOT" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMTB_WEB_PREFIX="$MTB_WEB_PREFIX" \
      -DMTB_WEB_SITE_DIR="$MTB_WEB_DIR/site" -DMTB_BUILD_TESTS=OFF -DMTB_BUILD_BENCHMARKS=OFF >"$log" 2>&1 || status=$?
  fi
  if [ "$status" -eq 0 ]; then
    cmake --build "$build" --parallel "$jobs" --target mtb >>"$log" 2>&1 || status=$?
  fi
  if [ "$status" -ne 0 ] || grep -qE '(Building|Linking) |Configuring done' "$log"; then
    cat "$log" >&2
  fi
  rm -f "$log"
  return "$status"
}

web_install
started=$SECONDS
web_build_prefix
web_build_game
echo "web.sh: site in $MTB_WEB_DIR/site ($((SECONDS - started)) s)" >&2

if [ "$serve" -eq 1 ]; then
  echo "web.sh: Ctrl-C stops the server" >&2
  exec python3 "$MTB_ROOT/web/serve.py" "$MTB_WEB_DIR/site" --host "$host" --port "$port"
fi
