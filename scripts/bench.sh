#!/usr/bin/env bash
# Builds the benchmarks (optimised, in build-bench/), starts a throwaway PostgreSQL
# cluster with the template database the tests use, and runs every benchmark program
# against it, with fsync and synchronous commits on as on a real server. Extra arguments
# go to each program, e.g.
#   scripts/bench.sh --benchmark_filter=Lookup
# WZ_BENCH_SECONDS sets how long each level of the concurrency benchmarks runs (15).
#
# The benchmarks of queries and reports read a hospital's five-year history instead,
# kept between runs in a cluster of its own (see bench-history.sh for where it lives):
# the first run builds it, which takes about 15 minutes; later runs only start it.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=pg-cluster.sh
source "$ROOT/scripts/pg-cluster.sh"
# shellcheck source=bench-history.sh
source "$ROOT/scripts/bench-history.sh"

"$ROOT/scripts/install-deps.sh"
export WZ_BUILD_DIR="${WZ_BENCH_BUILD_DIR:-$ROOT/build-bench}"
WZ_BUILD_TYPE=Release "$ROOT/scripts/build.sh" -DWZ_BUILD_BENCH=ON

pg_test_cluster_up "$WZ_BUILD_DIR" wz-bench durable
history_up "$WZ_BUILD_DIR"

for bench in "$WZ_BUILD_DIR"/bin/bench_*; do
  echo "== $(basename "$bench")"
  "$bench" "$@"
done
