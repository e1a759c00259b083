#!/usr/bin/env bash
# Builds the benchmarks (optimised, in build-bench/), starts a throwaway PostgreSQL
# cluster with the template database the tests use, and runs every benchmark program
# against it, with fsync and synchronous commits on as on a real server. Extra arguments
# go to each program, e.g.
#   scripts/bench.sh --benchmark_filter=Lookup
# WZ_BENCH_SECONDS sets how long each level of the concurrency benchmark runs (15).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=pg-cluster.sh
source "$ROOT/scripts/pg-cluster.sh"

"$ROOT/scripts/install-deps.sh"
export WZ_BUILD_DIR="${WZ_BENCH_BUILD_DIR:-$ROOT/build-bench}"
WZ_BUILD_TYPE=Release "$ROOT/scripts/build.sh" -DWZ_BUILD_BENCH=ON

pg_test_cluster_up "$WZ_BUILD_DIR" wz-bench durable

for bench in "$WZ_BUILD_DIR"/bin/bench_*; do
  echo "== $(basename "$bench")"
  "$bench" "$@"
done
