#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the database tests twice, on a file and on
# a private PostgreSQL server started for the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
scripts/with-pg-server.sh ctest --test-dir build --output-on-failure -j "$(nproc)"
