#!/usr/bin/env python3
"""Turns the program and bare timings of a zo_bench JSON output into ratios.

Usage: bench-report.py RAW_JSON OUT_JSON [MEMORY_JSON_LINES]
Prints one line per engine and flow with its goal and writes the same as a
small JSON file; the memory figures (one JSON object a line, from
zo_bench_memory) are checked against their goal too.
"""
import json
import os
import sys

# The goal of each flow: a ratio to the bare statements, or an absolute time
# in milliseconds. Flows without an entry are measured for information.
GOALS = {
    "day_close": ("ratio", 1.1),
    "settlement_20_lines": ("ratio", 1.3),
    "board_refresh": ("ratio", 1.5),
    "order_line": ("ratio", 1.5),
    "item_list_month": ("ratio", 1.2),
    "item_list_year": ("ratio", 1.2),
    "archive_day": ("ratio", 1.2),
    "consumption_month": ("ratio", 1.2),
    "waiter_by_pin_first": ("ms", 0.1),
    "waiter_by_pin_last": ("ms", 0.1),
    "waiter_by_pin_miss": ("ms", 0.1),
    "waiter_by_pin_first_500": ("ms", 0.1),
    "waiter_by_pin_last_500": ("ms", 0.1),
    "waiter_by_pin_miss_500": ("ms", 0.1),
}
# Peak memory of printing a year's list or exporting a year's lines against
# the idle figure.
MEMORY_GOAL = 2.0


def check_goal(entry):
    goal = GOALS.get(entry["flow"])
    if goal is None:
        return
    kind, limit = goal
    entry["goal"] = f"<= {limit} ms" if kind == "ms" else f"<= {limit}"
    if kind == "ms":
        # An absolute goal: the bare side is shown, but no ratio is formed.
        entry.pop("ratio", None)
    value = entry.get("program_ms") if kind == "ms" else entry.get("ratio")
    if value is not None:
        entry["met"] = value <= limit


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

    print(f"{'engine':8} {'flow':22} {'program ms':>11} {'bare ms':>10} {'ratio':>7}  goal")
    for r in rows:
        prog = f"{r['program_ms']:.3f}" if "program_ms" in r else "error"
        bare = f"{r['bare_ms']:.3f}" if "bare_ms" in r else "error"
        ratio = f"{r['ratio']:.2f}" if "ratio" in r else "-"
        goal = ""
        if "goal" in r:
            goal = r["goal"] + ("" if "met" not in r else " met" if r["met"] else " MISSED")
        print(f"{r['engine']:8} {r['flow']:22} {prog:>11} {bare:>10} {ratio:>7}  {goal}")
    for m in memory:
        print(f"{m['engine']:8} {'memory_' + m.get('check', ''):22} idle {m['idle_kb']} kB, peak "
              f"{m['peak_kb']} kB, ratio {m['ratio']:.2f}  {m['goal']} "
              f"{'met' if m['met'] else 'MISSED'}")
    print(f"scale {result['scale']}, seed {result['seed']}, "
          f"{machine['cpus']} CPUs at {machine['mhz_per_cpu']} MHz, load {machine['load_avg']}"
          + (f", whole run {result['elapsed_s']} s" if result["elapsed_s"] else ""))
    for e in errors:
        print("error:", e, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
