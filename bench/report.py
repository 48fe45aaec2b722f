#!/usr/bin/env python3
"""Turns the JSON of a repeated xelatlas_bench run into the Markdown table of
docs/benchmarks.md: median times, the ratios to the peers and the targets.

    python3 bench/report.py RESULTS.json
"""
import json
import sys


def main():
    with open(sys.argv[1]) as f:
        run = json.load(f)
    med = {}
    for b in run["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median":
            med[b["run_name"]] = b
    if not med:  # a run without repetitions
        for b in run["benchmarks"]:
            med[b["name"]] = b

    def ns(name, key="cpu_time"):
        b = med[name]
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
        return b[key] * scale

    def fmt(v):
        if v >= 1e6:
            return f"{v / 1e6:.3f} ms"
        if v >= 1e3:
            return f"{v / 1e3:.2f} µs"
        return f"{v:.0f} ns"

    ctx = run["context"]
    reps = next((b.get("repetitions") for b in run["benchmarks"] if b.get("repetitions")), 1)
    print(f"Data: {ctx.get('data', '?')}; {ctx.get('num_cpus')} × {ctx.get('mhz_per_cpu')} MHz; "
          f"load average at start {', '.join(f'{x:.2f}' for x in ctx.get('load_avg', []))}; "
          f"medians of {reps} repetitions.")
    print()
    print("| benchmark | median CPU time | median wall time |")
    print("|---|---:|---:|")
    for name in med:
        extra = ""
        counters = {k: v for k, v in med[name].items()
                    if k in ("matches_per_search", "rows", "entries_scanned", "table_length",
                             "anon_added_kB", "private_dirty_added_kB", "first_load_ms", "index_heap_kB")}
        if counters:
            extra = " (" + ", ".join(f"{k} {v:.4g}" for k, v in counters.items()) + ")"
        print(f"| {name}{extra} | {fmt(ns(name))} | {fmt(ns(name, 'real_time'))} |")
    print()
    print("Ratios (median CPU times; lower is better for the library):")
    print()
    print("| library | peer | ratio | target | met |")
    print("|---|---|---:|---:|---|")

    def ratio(a, b, target=None):
        if a not in med or b not in med:
            return
        r = ns(a) / ns(b)
        t = f"≤ {target}" if target is not None else ""
        m = ("yes" if r <= target else "**no**") if target is not None else ""
        print(f"| {a} | {b} | {r:.3f} | {t} | {m} |")

    for case in ("hit", "miss", "hit_by_country"):
        ratio(f"FindCityA/{case}", f"SQLite_indexed/{case}", 0.1 if case != "hit_by_country" else None)
        ratio(f"FindCityA/{case}", f"SQLite_indexed_one_transaction/{case}")
        target = {"hit": 1.5, "miss": 2}.get(case)
        ratio(f"FindCityA/{case}", f"SortedArray_lower_bound/{case}", target)
    for years in ("1900-2100", "2000-2030"):
        ratio(f"XELtimechangelookupA/{years}", f"Hinnant_local_to_offset/{years}", 0.5)
        ratio(f"XELtimechangelookupA/{years}", f"Abseil_At_CivilSecond/{years}", 1.0)
    print()
    s = med.get("SetPathsA_full_set")
    if s:
        load = ns("SetPathsA_full_set", "real_time") / 1e6
        print(f"SetPathsA on the full set: median {load:.3f} ms wall ({ns('SetPathsA_full_set') / 1e6:.3f} ms CPU), "
              f"first load {s.get('first_load_ms', float('nan')):.3f} ms; target ≤ 5 ms: "
              f"{'met' if load <= 5 else '**not met**'}.")
        added = max(s.get("anon_added_kB", 0), s.get("private_dirty_added_kB", 0))
        index = s.get("index_heap_kB", 0)
        print(f"Private memory added by the loaded set: {s.get('anon_added_kB', 0):.0f} kB anonymous, "
              f"{s.get('private_dirty_added_kB', 0):.0f} kB private dirty, plus {index:.0f} kB of indexes built "
              f"on first use; target ≤ 1024 kB: {'met' if added + index <= 1024 else '**not met**'}.")


if __name__ == "__main__":
    main()
