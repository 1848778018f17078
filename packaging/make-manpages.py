#!/usr/bin/env python3
"""Writes the manual pages (NAME.1.gz) of the named programs from the one
source file manpages.txt. Usage: make-manpages.py SOURCE OUTDIR VERSION NAME..."""
import gzip
import os
import re
import sys


def roff_text(line):
    """Escapes a line of text for roff and turns `code` into bold."""
    line = line.replace("\\", "\\e").replace("-", "\\-")
    line = re.sub(r"`([^`]*)`", r"\\fB\1\\fR", line)
    if line.startswith((".", "'")):
        line = "\\&" + line
    return line


def parse(path):
    """Returns {name: (summary, [lines])} and the lines shared by every page."""
    pages, order, current = {}, [], None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if line.startswith("#"):
                continue
            if line.startswith("=== "):
                name, _, summary = line[4:].partition(" ")
                current = name
                pages[name] = (summary, [])
                order.append(name)
                continue
            if current is not None:
                pages[current][1].append(line)
    shared = pages.pop("*", ("", []))[1]
    return pages, shared


def render(name, summary, lines, version):
    out = ['.TH %s 1 "" "Zelmo.One %s" "Zelmo.One"' % (name.upper(), version),
           ".SH NÉV", "%s \\- %s" % (name, roff_text(summary))]
    in_item = False
    for line in lines:
        if line.startswith("== "):
            out.append(".SH " + line[3:])
            in_item = False
        elif line.startswith("* "):
            out.append(".TP")
            out.append("\\fB%s\\fR" % roff_text(line[2:]))
            in_item = True
        elif not line.strip():
            if not in_item and out[-1] != ".PP" and not out[-1].startswith(".SH"):
                out.append(".PP")
        else:
            out.append(roff_text(line))
    while out[-1] == ".PP":
        out.pop()
    return "\n".join(out) + "\n"


def main():
    source, outdir, version, names = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    pages, shared = parse(source)
    os.makedirs(outdir, exist_ok=True)
    for name in names:
        if name not in pages:
            sys.exit("make-manpages: no page for %s in %s" % (name, source))
        summary, lines = pages[name]
        text = render(name, summary, lines + [""] + shared, version)
        # A fixed time stamp keeps the package reproducible.
        with open(os.path.join(outdir, name + ".1.gz"), "wb") as raw:
            with gzip.GzipFile(filename="", mode="wb", fileobj=raw, mtime=0, compresslevel=9) as gz:
                gz.write(text.encode("utf-8"))


if __name__ == "__main__":
    main()
