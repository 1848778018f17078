#!/usr/bin/env python3
"""Turns the program and bare timings of a zo_bench JSON output into ratios.

Usage: bench-report.py RAW_JSON OUT_JSON [MEMORY_JSON_LINES]
       bench-report.py --scaling RAW_JSON...   (the scaling table of runs at several scales)
Prints one line per engine and flow with its goal and writes the same as a
small JSON file; the memory figures (one JSON object a line, from
zo_bench_memory) are checked against their goal too.
"""
import json
import os
import sys

# The goals of each flow: a ratio to the bare side, an absolute time in
# milliseconds, or both (both must be met); a third element names the only
# engine a goal is set for. Flows without an entry are measured for
# information.
GOALS = {
    "day_close": [("ratio", 1.1)],
    "settlement_20_lines": [("ratio", 1.3)],
    "settlement_20_lines_flow": [("ratio", 1.3), ("ms", 2.5, "sqlite")],
    "board_refresh": [("ratio", 1.5), ("ms", 2.0)],
    "floor_plan": [("ratio", 1.5)],
    "order_line": [("ratio", 1.5), ("ms", 5.0)],
    "item_list_month": [("ratio", 1.2), ("ms", 5.0)],
    "item_list_year": [("ratio", 1.2), ("ms", 50.0)],
    "archive_day": [("ratio", 1.2)],
    "consumption_month": [("ratio", 1.2)],
    "waiter_by_pin_first": [("ms", 0.1)],
    "waiter_by_pin_last": [("ms", 0.1)],
    "waiter_by_pin_miss": [("ms", 0.1)],
    "waiter_by_pin_first_500": [("ms", 0.1)],
    "waiter_by_pin_last_500": [("ms", 0.1)],
    "waiter_by_pin_miss_500": [("ms", 0.1)],
}
# The flows of the scaling table (scripts/bench.sh runs them at every scale of
# ZO_BENCH_SCALES).
SCALING_FLOWS = ["settlement_20_lines_flow", "settlement_20_lines", "order_line",
                 "board_refresh", "day_close", "item_list_year"]
# Peak memory of printing a year's list or exporting a year's lines against
# the idle figure.
MEMORY_GOAL = 2.0


def check_goal(entry):
    goals = [(g[0], g[1]) for g in GOALS.get(entry["flow"], [])
             if len(g) < 3 or g[2] == entry["engine"]]
    if not goals:
        return
    texts = []
    met = True
    for kind, limit in goals:
        texts.append(f"<= {limit} ms" if kind == "ms" else f"<= {limit}")
        value = entry.get("program_ms") if kind == "ms" else entry.get("ratio")
        if value is None:
            met = None
        elif met is not None:
            met = met and value <= limit
    if all(kind == "ms" for kind, _ in goals):
        # Only an absolute goal: the bare side is shown, but no ratio is formed.
        entry.pop("ratio", None)
    entry["goal"] = ", ".join(texts)
    if met is not None:
        entry["met"] = met


def main():
    raw_path, out_path = sys.argv[1], sys.argv[2]
    with open(raw_path, encoding="utf-8") as f:
        raw = json.load(f)
    rows = []
    errors = []
    seen = set()
    for b in raw.get("benchmarks", []):
        # With repetitions only the median counts; a single run has no aggregates.
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        engine, flow = b["name"].split("/")[:2]
        if (engine, flow) in seen:
            continue
        seen.add((engine, flow))
        entry = {"engine": engine, "flow": flow}
        if b.get("error_occurred"):
            errors.append(f"{engine}/{flow}: {b.get('error_message', '')}")
            entry["error"] = b.get("error_message", "")
        elif "program_ms" in b and "bare_ms" in b:
            entry["program_ms"] = b["program_ms"]
            entry["bare_ms"] = b["bare_ms"]
            if b["bare_ms"] > 0:
                entry["ratio"] = b["program_ms"] / b["bare_ms"]
        check_goal(entry)
        rows.append(entry)

    memory = []
    if len(sys.argv) > 3:
        with open(sys.argv[3], encoding="utf-8") as f:
            for line in f:
                if line.strip():
                    m = json.loads(line)
                    m["goal"] = f"< {MEMORY_GOAL}"
                    m["met"] = m.get("ratio", MEMORY_GOAL) < MEMORY_GOAL
                    memory.append(m)

    ctx = raw.get("context", {})
    machine = {
        "host": ctx.get("host_name", ""),
        "cpus": ctx.get("num_cpus"),
        "mhz_per_cpu": ctx.get("mhz_per_cpu"),
        "load_avg": ctx.get("load_avg"),
        "date": ctx.get("date", ""),
    }
    result = {
        "machine": machine,
        "scale": ctx.get("zo_scale"),
        "seed": ctx.get("zo_seed"),
        "elapsed_s": int(os.environ.get("ZO_BENCH_ELAPSED_S", "0")) or None,
        "flows": rows,
        "memory": memory,
    }
    with open(out_path, "w", encoding="utf-8") as f:
        json.dump(result, f, indent=2)

    print(f"{'engine':8} {'flow':26} {'program ms':>11} {'bare ms':>10} {'ratio':>7}  goal")
    for r in rows:
        prog = f"{r['program_ms']:.3f}" if "program_ms" in r else "error"
        bare = f"{r['bare_ms']:.3f}" if "bare_ms" in r else "error"
        ratio = f"{r['ratio']:.2f}" if "ratio" in r else "-"
        goal = ""
        if "goal" in r:
            goal = r["goal"] + ("" if "met" not in r else " met" if r["met"] else " MISSED")
        print(f"{r['engine']:8} {r['flow']:26} {prog:>11} {bare:>10} {ratio:>7}  {goal}")
    for m in memory:
        print(f"{m['engine']:8} {'memory_' + m.get('check', ''):26} idle {m['idle_kb']} kB, peak "
              f"{m['peak_kb']} kB, ratio {m['ratio']:.2f}  {m['goal']} "
              f"{'met' if m['met'] else 'MISSED'}")
    print(f"scale {result['scale']}, seed {result['seed']}, "
          f"{machine['cpus']} CPUs at {machine['mhz_per_cpu']} MHz, load {machine['load_avg']}"
          + (f", whole run {result['elapsed_s']} s" if result["elapsed_s"] else ""))
    for e in errors:
        print("error:", e, file=sys.stderr)
    return 1 if errors else 0


def medians(raw):
    """(engine, flow) -> (program_ms, bare_ms) of one zo_bench output."""
    out = {}
    for b in raw.get("benchmarks", []):
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        engine, flow = b["name"].split("/")[:2]
        if (engine, flow) not in out and "program_ms" in b and "bare_ms" in b:
            out[(engine, flow)] = (b["program_ms"], b["bare_ms"])
    return out


def scaling(paths):
    """Prints per engine and flow of SCALING_FLOWS the program time, the bare
    time and their ratio at every scale and kitchen history measured, smallest
    first."""
    runs = []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            raw = json.load(f)
        ctx = raw.get("context", {})
        runs.append(((float(ctx.get("zo_scale", "0")), int(ctx.get("zo_kitchen", "0"))),
                     medians(raw)))
    runs.sort(key=lambda r: r[0])
    engines = sorted({e for _, m in runs for e, _ in m})
    print("scaling: program ms / bare ms (ratio) per scale and finished kitchen lines (k)")
    print(f"{'engine':8} {'flow':26} " +
          " ".join(f"{'s ' + format(s, 'g') + ', ' + format(k / 1000, 'g') + ' k':>24}"
                   for (s, k), _ in runs))
    for engine in engines:
        for flow in SCALING_FLOWS:
            cells = []
            for _, m in runs:
                if (engine, flow) in m:
                    p, b = m[(engine, flow)]
                    cells.append(f"{p:.2f} / {b:.2f} ({p / b:.2f})" if b > 0 else f"{p:.2f} / -")
                else:
                    cells.append("-")
            print(f"{engine:8} {flow:26} " + " ".join(f"{c:>24}" for c in cells))
    return 0


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--scaling":
        sys.exit(scaling(sys.argv[2:]))
    sys.exit(main())
