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
if [[ ! -f "$BUILD/CMakeCache.txt" ]]; then
  cmake -S "$ROOT" -B "$BUILD" "${GEN[@]}" -DCMAKE_BUILD_TYPE="${WZ_BUILD_TYPE:-Debug}" "$@"
else
  # Configured every time, and the moc step made to look again: with Ninja it
  # otherwise misses window classes in headers that arrived since its last run.
  cmake -S "$ROOT" -B "$BUILD" "$@" >/dev/null
  find "$BUILD" -path '*_autogen/timestamp' -delete
fi
# WZ_BUILD_TARGETS names the targets to build (all of them when empty).
TARGETS=()
for t in ${WZ_BUILD_TARGETS:-}; do TARGETS+=(--target "$t"); done
cmake --build "$BUILD" --parallel "${WZ_JOBS:-$(nproc)}" "${TARGETS[@]}"
