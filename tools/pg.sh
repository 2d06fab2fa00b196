#!/usr/bin/env bash
# Sourced by the test command: starts a throw-away PostgreSQL cluster in a
# temporary folder, exports QRV_TEST_PG (a libpq connection string) and stops
# the cluster when the calling shell exits.
#
# qrv_pg_start            the tests' cluster: fsync off, nothing waits for the disk
# qrv_pg_start --durable  the server's own durability (fsync and synchronous
#                         commit on), as an office runs it: for the benchmarks
qrv_pg_start() {
  local durability="-c fsync=off -c full_page_writes=off -c wal_level=minimal -c max_wal_senders=0 -c autovacuum=off"
  if [ "${1:-}" = "--durable" ]; then
    durability="-c fsync=on -c synchronous_commit=on"
  elif [ -n "${1:-}" ]; then
    echo "qrv_pg_start: unknown option $1 (only --durable)" >&2
    return 1
  fi
  local pgbin
  pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  if [ -z "$pgbin" ]; then
    echo "PostgreSQL server binaries not found" >&2
    return 1
  fi
  QRV_PG_DIR=$(mktemp -d /tmp/qrv-pg.XXXXXX)
  local run=()
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$QRV_PG_DIR"
    run=(runuser -u postgres --)
  fi
  local port=$(( 20000 + RANDOM % 20000 ))
  "${run[@]}" "$pgbin/initdb" -D "$QRV_PG_DIR/data" -A trust -U qrv \
      --encoding=UTF8 --locale=C.UTF-8 >"$QRV_PG_DIR/initdb.log" 2>&1 || {
    cat "$QRV_PG_DIR/initdb.log" >&2; return 1; }
  "${run[@]}" "$pgbin/pg_ctl" -D "$QRV_PG_DIR/data" -l "$QRV_PG_DIR/server.log" -w \
      -o "-p $port -k $QRV_PG_DIR -c listen_addresses=127.0.0.1 $durability -c max_connections=200" \
      start >/dev/null || { cat "$QRV_PG_DIR/server.log" >&2; return 1; }
  # The template of the tests' databases: empty, with the text type without
  # regard to case that the program installs in each of its databases.
  "${run[@]}" "$pgbin/psql" -h 127.0.0.1 -p "$port" -U qrv -d postgres -Xq \
      -c "create database qrv_modello encoding 'UTF8' template template0 is_template true" >/dev/null &&
  "${run[@]}" "$pgbin/psql" -h 127.0.0.1 -p "$port" -U qrv -d qrv_modello -Xq \
      -c "create extension if not exists citext" >/dev/null || {
    echo "PostgreSQL test cluster: the tests' template could not be made" >&2; return 1; }
  export QRV_PG_BIN="$pgbin"
  export QRV_PG_DIR
  export QRV_TEST_PG="host=127.0.0.1 port=$port user=qrv dbname=postgres"
  trap qrv_pg_stop EXIT
  echo "PostgreSQL test cluster on port $port ($durability)"
}

qrv_pg_stop() {
  [ -n "${QRV_PG_DIR:-}" ] || return 0
  local run=()
  [ "$(id -u)" -eq 0 ] && run=(runuser -u postgres --)
  "${run[@]}" "$QRV_PG_BIN/pg_ctl" -D "$QRV_PG_DIR/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$QRV_PG_DIR"
  QRV_PG_DIR=""
}
