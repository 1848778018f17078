#!/usr/bin/env bash
# Sourced by scripts/test.sh: makes sure a local CUPS scheduler runs and holds
# a raw queue zo_test_raw_PORT that sends its jobs to socket://127.0.0.1:PORT,
# then exports ZO_TEST_RAW_QUEUE and ZO_TEST_RAW_PORT for the printer tests.
# The test itself listens on PORT and compares the bytes that arrive.
# Starts nothing long-lived but cupsd. Returns non-zero (and exports nothing)
# when the scheduler or the queue cannot be set up; the tests then skip.

zo_cups_setup() {
    local queue port

    if ! command -v cupsd >/dev/null || ! command -v lpadmin >/dev/null; then
        echo "start-test-cups: cups is not installed" >&2
        return 1
    fi
    if ! lpstat -r 2>/dev/null | grep -q "is running"; then
        if [ "$(id -u)" -ne 0 ]; then
            echo "start-test-cups: cupsd is not running and only root may start it" >&2
            return 1
        fi
        mkdir -p /run/cups
        cupsd || return 1
        local i
        for i in $(seq 1 50); do
            lpstat -r 2>/dev/null | grep -q "is running" && break
            sleep 0.1
        done
        lpstat -r 2>/dev/null | grep -q "is running" || {
            echo "start-test-cups: cupsd did not come up" >&2
            return 1
        }
    fi

    # A free local port for this run.
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])') ||
        return 1
    # One queue per run, so that two test runs on one machine never share it.
    queue="zo_test_raw_$port"

    # CUPS 2.4 treats a queue without a model as raw; "-m raw" still works but is
    # deprecated, so it is only the fallback.
    cancel -a "$queue" >/dev/null 2>&1 || true
    if ! lpadmin -p "$queue" -E -v "socket://127.0.0.1:$port" -o printer-is-shared=false 2>/dev/null; then
        lpadmin -p "$queue" -E -v "socket://127.0.0.1:$port" -m raw || return 1
    fi
    cupsenable "$queue" 2>/dev/null || true
    cupsaccept "$queue" 2>/dev/null || true

    export ZO_TEST_RAW_QUEUE="$queue"
    export ZO_TEST_RAW_PORT="$port"
    echo "start-test-cups: raw queue $queue -> socket://127.0.0.1:$port"
}

zo_cups_setup
