#!/usr/bin/env bash
# Times the way to the login window as whole processes: pos on a fresh demo
# folder, ended right after the login window's first paint (ZO_BENCH_LOGIN_QUIT),
# against a bare Qt dialog of the same fields (build/bench/zo_bench_bare_login),
# run in turn. Prints the medians of the wall time, the processor time and the
# peak memory of both and their ratios (goal: each ratio <= 1.3).
#   ZO_BENCH_RUNS   runs of each program (default 11)
# Runs on $DISPLAY when there is one, else offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="$(cd "${BUILD_DIR:-build}" && pwd)"
RUNS="${ZO_BENCH_RUNS:-11}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export ZELMOONE_COMMON_DIR="$WORK"
"$BUILD_DIR/dbmaint" --create "$WORK/ZelmoOne/Data" --demo > /dev/null
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
cd "$WORK/ZelmoOne"
python3 - "$RUNS" "$BUILD_DIR/pos" "$BUILD_DIR/bench/zo_bench_bare_login" <<'PY'
import os, statistics, subprocess, sys, time
runs, pos, bare = int(sys.argv[1]), sys.argv[2], sys.argv[3]

def run(cmd, env):
    start = time.monotonic()
    child = subprocess.Popen([cmd], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    # seconds of wall time, seconds of processor time (user + system), peak kB
    return time.monotonic() - start, usage.ru_utime + usage.ru_stime, usage.ru_maxrss

pos_env = dict(os.environ, ZO_BENCH_LOGIN_QUIT="1")
figures = {"pos": [], "bare": []}
run(pos, pos_env), run(bare, os.environ)  # warm-up, not counted
for _ in range(runs):  # in turn, so that a drift of the machine hits both
    figures["pos"].append(run(pos, pos_env))
    figures["bare"].append(run(bare, os.environ))
med = {k: [statistics.median(r[i] for r in v) for i in range(3)] for k, v in figures.items()}
# The processor time of each pair of runs side by side: a busy machine slows
# both runs of a pair alike.
cpu_ratio = statistics.median(p[1] / b[1] for p, b in zip(figures["pos"], figures["bare"]))
print(f"login window: pos {med['pos'][0]*1000:.1f} ms wall, {med['pos'][1]*1000:.1f} ms CPU, "
      f"{med['pos'][2]/1024:.1f} MB; bare Qt dialog {med['bare'][0]*1000:.1f} ms wall, "
      f"{med['bare'][1]*1000:.1f} ms CPU, {med['bare'][2]/1024:.1f} MB (medians of {runs} runs)")
print(f"ratios: wall time {med['pos'][0]/med['bare'][0]:.2f}, CPU time {cpu_ratio:.2f} "
      f"(paired), memory {med['pos'][2]/med['bare'][2]:.2f} (goal <= 1.3 each)")
PY
