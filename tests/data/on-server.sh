#!/bin/sh
# Runs a test program against the private PostgreSQL server of scripts/with-pg-server.sh; skipped
# (77) when no such server runs.
[ -n "${PAYQUILL_PG_SOCKET:-}" ] || { echo "no test server (run through scripts/with-pg-server.sh)"; exit 77; }
PAYQUILL_TEST_PG="$PAYQUILL_PG_SOCKET" exec "$@"
