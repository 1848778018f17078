#!/usr/bin/env python3
"""Checks the include graph of src/: every include points to the same layer or
a lower one, and no two folders include each other (directly or round a loop).

Layers, lowest first: core; the subsystems (app, print, masterdata, stock, cash,
rooms, tools); service and dbmaint; core/ui and web (the web program's
server above the service); the windows of the subsystems;
service/ui; the programs."""
import os
import re
import sys

RANK = {
    "core": 0,
    "app": 1, "print": 1, "masterdata": 1, "stock": 1, "cash": 1, "rooms": 1, "tools": 1,
    "reports": 1,
    "service": 2, "dbmaint": 2,
    "core/ui": 3, "web": 3,
    "app/ui": 4, "print/ui": 4, "masterdata/ui": 4, "stock/ui": 4, "cash/ui": 4,
    "rooms/ui": 4, "tools/ui": 4, "dbmaint/ui": 4, "reports/ui": 4,
    "service/ui": 5,
    "pos": 6, "posweb": 6, "helpdoc": 6, "dbmaint/program": 6,
}
# Backends handed in from outside and the modules the windows open on first
# use sit with the windows.
EXTRA = {"print/backend": 3, "reports/piechart": 3, "tools/sqleditor": 3, "core/network": 0}


def layer_of(folder):
    if folder in EXTRA:
        return EXTRA[folder]
    return RANK.get(folder)


def main(src):
    edges = {}
    problems = []
    for root, _, files in os.walk(src):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            folder = os.path.relpath(root, src)
            with open(path, encoding="utf-8") as f:
                for inc in re.findall(r'#include "([^"]+)"', f.read()):
                    target = os.path.dirname(inc)
                    if not target or target == folder:
                        continue
                    a, b = layer_of(folder), layer_of(target)
                    if a is None or b is None:
                        problems.append(f"{path}: unknown layer of {folder} or {target}")
                        continue
                    if b > a:
                        problems.append(f"{path} includes {inc}: a lower layer reaches up")
                    edges.setdefault(folder, set()).add(target)
    # Folder loops.
    state = {}

    def visit(node, stack):
        state[node] = 1
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                cycle = stack[stack.index(nxt):] + [nxt] if nxt in stack else [node, nxt]
                problems.append("include loop: " + " -> ".join(cycle))
            elif nxt not in state:
                visit(nxt, stack + [nxt])
        state[node] = 2

    for node in sorted(edges):
        if node not in state:
            visit(node, [node])
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "src"))
