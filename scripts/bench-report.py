#!/usr/bin/env python3
"""Turns the program and bare timings of a zo_bench JSON output into ratios.

Usage: bench-report.py RAW_JSON OUT_JSON
Prints one line per engine and flow and writes the same as a small JSON file.
"""
import json
import sys

TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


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
        rows.append(entry)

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
        "flows": rows,
    }
    with open(out_path, "w", encoding="utf-8") as f:
        json.dump(result, f, indent=2)

    print(f"{'engine':8} {'flow':22} {'program ms':>11} {'bare ms':>10} {'ratio':>7}")
    for r in rows:
        prog = f"{r['program_ms']:.3f}" if "program_ms" in r else "error"
        bare = f"{r['bare_ms']:.3f}" if "bare_ms" in r else "error"
        ratio = f"{r['ratio']:.2f}" if "ratio" in r else "-"
        print(f"{r['engine']:8} {r['flow']:22} {prog:>11} {bare:>10} {ratio:>7}")
    print(f"scale {result['scale']}, seed {result['seed']}, "
          f"{machine['cpus']} CPUs at {machine['mhz_per_cpu']} MHz, load {machine['load_avg']}")
    for e in errors:
        print("error:", e, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
