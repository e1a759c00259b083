#!/usr/bin/env bash
# Sets up and runs every test: installs what is missing, builds, starts a throwaway
# PostgreSQL cluster in a temporary folder, builds the template database from the
# migrations and the test fixture, runs CTest, then stops and removes the cluster.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=pg-cluster.sh
source "$ROOT/scripts/pg-cluster.sh"

"$ROOT/scripts/install-deps.sh"
# The benchmarks are built too (not run), so that they keep compiling.
"$ROOT/scripts/build.sh" -DWZ_BUILD_BENCH=ON
BUILD="${WZ_BUILD_DIR:-$ROOT/build}"

pg_test_cluster_up "$BUILD" wz-test

cd "$BUILD"
ctest --output-on-failure --parallel "${WZ_JOBS:-$(nproc)}" "$@"
