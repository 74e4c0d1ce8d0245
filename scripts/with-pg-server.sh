#!/usr/bin/env bash
# Runs a command with a private PostgreSQL server of its own: a cluster made by initdb in a new
# temporary folder, run by an unprivileged user (the server refuses to run as root), listening on a
# Unix socket in that folder only, stopped and removed when the command ends. The command finds the
# socket folder in PAYQUILL_PG_SOCKET. Usage: with-pg-server.sh command [args...]
set -euo pipefail
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
[ -x "$bindir/initdb" ] || { echo "PostgreSQL server programs not found (Debian package postgresql)" >&2; exit 1; }

dir=$(mktemp -d /tmp/payquill-pg.XXXXXX)
chmod 755 "$dir"
as_server=()
if [ "$(id -u)" -eq 0 ]; then
  server_user=payquill-pg
  id -u "$server_user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$server_user"
  chown "$server_user" "$dir"
  as_server=(runuser -u "$server_user" --)
fi
stop() {
  "${as_server[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap stop EXIT

# The superuser is named after whoever runs the command, so its tests connect without a password
# (trust is safe here: only the socket in this private folder listens).
"${as_server[@]}" "$bindir/initdb" -D "$dir/data" -U "$(id -un)" --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
  || { cat "$dir/initdb.log" >&2; exit 1; }
# Tests that lose the server on purpose stop and start it with "$PAYQUILL_PG_CTL stop|start".
cat >"$dir/ctl" <<CTL
#!/bin/sh
case "\$1" in
  stop) exec ${as_server[*]} "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop ;;
  start) exec ${as_server[*]} "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \\
    -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c max_connections=200 ${PAYQUILL_PG_OPTIONS:-}" start ;;
  *) echo "usage: \$0 stop|start" >&2; exit 2 ;;
esac
CTL
chmod 755 "$dir/ctl"
"$dir/ctl" start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }

export PAYQUILL_PG_SOCKET="$dir" PAYQUILL_PG_CTL="$dir/ctl"
status=0
"$@" || status=$?
exit $status
