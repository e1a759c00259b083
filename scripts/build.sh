#!/usr/bin/env bash
# Configures and builds the project into build/ (Ninja, ccache when present).
# Usage: [WZ_BUILD_TARGETS="a b"] scripts/build.sh [extra cmake -D options]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${WZ_BUILD_DIR:-$ROOT/build}"
mkdir -p "$BUILD"
# Builds of one folder never run at the same time.
exec 9>"$BUILD/.build.lock"
flock 9
GEN=()
if command -v ninja >/dev/null; then GEN=(-G Ninja); fi

# The source and header files as names (not contents), one line each.
source_files() {
  (cd "$ROOT" && find src tests bench \( -name '*.cpp' -o -name '*.h' -o -name CMakeLists.txt \) \
    -print 2>/dev/null | LC_ALL=C sort)
}

# Whether every -D option given is already in the cache with that value.
options_in_cache() {
  local arg name value
  for arg in "$@"; do
    [[ "$arg" =~ ^-D([^:=]+)(:[^=]*)?=(.*)$ ]] || return 1
    name="${BASH_REMATCH[1]}" value="${BASH_REMATCH[3]}"
    grep -qxF -- "$value" <(sed -n "s/^${name}:[^=]*=//p" "$BUILD/CMakeCache.txt") || return 1
  done
}

FILES_SEEN="$BUILD/.source-files"
if [[ ! -f "$BUILD/CMakeCache.txt" ]]; then
  cmake -S "$ROOT" -B "$BUILD" "${GEN[@]}" -DCMAKE_BUILD_TYPE="${WZ_BUILD_TYPE:-Debug}" "$@"
  source_files >"$FILES_SEEN"
elif ! options_in_cache "$@" || ! cmp -s <(source_files) "$FILES_SEEN"; then
  # New options, or files came or went since the last build. The build would configure
  # again by itself for the files (the source lists are globs it checks), but with Ninja
  # the moc step keeps its old list of headers and misses window classes in headers that
  # arrived: it is made to look at every header again.
  cmake -S "$ROOT" -B "$BUILD" "$@" >/dev/null
  find "$BUILD" -path '*_autogen/timestamp' -delete
  source_files >"$FILES_SEEN"
fi
# WZ_BUILD_TARGETS names the targets to build (all of them when empty).
TARGETS=()
for t in ${WZ_BUILD_TARGETS:-}; do TARGETS+=(--target "$t"); done
cmake --build "$BUILD" --parallel "${WZ_JOBS:-$(nproc)}" "${TARGETS[@]}"
