#!/usr/bin/env bash
# Sourced by scripts/test.sh: starts a PostgreSQL 15 server of its own for this
# test run (a new cluster in a temporary folder, a free port, reached through a
# unix socket in that folder, no durability: it is thrown away at the end) and
# exports ZO_TEST_PG_URI, the connection URI of its maintenance database.
# zo_pg_stop stops it and removes the folder. Returns non-zero (and exports
# nothing) when no server can be started; the PostgreSQL tests then skip.

zo_pg_stop() {
    if [ -n "${ZO_PG_DIR:-}" ] && [ -d "$ZO_PG_DIR" ]; then
        zo_pg_run "$ZO_PG_BIN/pg_ctl" -D "$ZO_PG_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
        rm -rf "$ZO_PG_DIR"
    fi
    unset ZO_PG_DIR ZO_TEST_PG_URI
}

# Runs a server program as the cluster's owner: root may not run PostgreSQL.
zo_pg_run() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

zo_pg_setup() {
    local port
    ZO_PG_BIN=$(ls -d /usr/lib/postgresql/15/bin 2>/dev/null || true)
    if [ -z "$ZO_PG_BIN" ] || [ ! -x "$ZO_PG_BIN/initdb" ]; then
        echo "start-test-postgres: PostgreSQL 15 is not installed" >&2
        return 1
    fi
    if [ "$(id -u)" -eq 0 ] && ! id postgres >/dev/null 2>&1; then
        echo "start-test-postgres: no postgres user to run the server as" >&2
        return 1
    fi
    ZO_PG_DIR=$(mktemp -d /tmp/zo_pg.XXXXXX) || return 1
    [ "$(id -u)" -ne 0 ] || chown postgres "$ZO_PG_DIR"
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])') ||
        return 1
    # UTF-8 with the C.UTF-8 locale, as the README sets up a till server: UPPER
    # folds accented letters, and text sorts by code point as on SQLite.
    if ! zo_pg_run "$ZO_PG_BIN/initdb" -D "$ZO_PG_DIR/data" -U zo_test --auth=trust -E UTF8 \
        --locale=C.UTF-8 >"$ZO_PG_DIR/initdb.log" 2>&1; then
        cat "$ZO_PG_DIR/initdb.log" >&2
        zo_pg_stop
        return 1
    fi
    # The test user needs no password; every other role must give one, so the
    # tests can meet a server that asks.
    printf 'local all zo_test trust\nlocal all all scram-sha-256\n' >"$ZO_PG_DIR/pg_hba.conf"
    zo_pg_run cp "$ZO_PG_DIR/pg_hba.conf" "$ZO_PG_DIR/data/pg_hba.conf"
    if ! zo_pg_run "$ZO_PG_BIN/pg_ctl" -D "$ZO_PG_DIR/data" -l "$ZO_PG_DIR/server.log" -w -t 60 \
        -o "-p $port -k $ZO_PG_DIR -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=60" \
        start >/dev/null; then
        cat "$ZO_PG_DIR/server.log" >&2
        zo_pg_stop
        return 1
    fi
    export ZO_PG_DIR ZO_PG_BIN
    export ZO_TEST_PG_URI="postgresql:///postgres?host=$ZO_PG_DIR&port=$port&user=zo_test"
    echo "start-test-postgres: $ZO_TEST_PG_URI"
}

zo_pg_setup
