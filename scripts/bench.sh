#!/usr/bin/env bash
# Builds and runs the benchmarks (never part of the tests' pass/fail).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAYQUILL_BENCH=ON -DPAYQUILL_TESTS=OFF >/dev/null
cmake --build build-bench
for b in build-bench/bench-bin/*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  QT_QPA_PLATFORM=offscreen "$b" "$@"
done
