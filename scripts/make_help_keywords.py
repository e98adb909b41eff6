#!/usr/bin/env python3
"""Writes data/help/keywords.html, the alphabetical keyword index of the help, from
data/help/keywords.txt (lines "keyword<TAB>page.html#anchor"). Edit keywords.txt and run this
again rather than editing the page by hand; the test suite checks that the two agree.

    python3 scripts/make_help_keywords.py
"""

import html
import os

HEAD = """<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
<title>CIRVO Help - Keyword index</title>
<style type="text/css">
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 10pt; }
h1 { font-size: 16pt; color: #1f3f7f; }
h2 { font-size: 13pt; color: #1f3f7f; }
</style>
</head>
<body>
<p><a href="index.html">Contents</a> &middot; <a href="getting_started.html">Getting Started</a> &middot; <a href="drawing.html">Drawing</a> &middot; <a href="elements.html">Elements</a> &middot; <a href="subcircuits.html">Subcircuits</a> &middot; <a href="generators.html">Generators</a> &middot; <a href="scope.html">Oscilloscope</a> &middot; <a href="frequency.html">Frequency</a> &middot; <a href="files.html">Files</a> &middot; <a href="messages.html">Messages</a> &middot; <b>Keywords</b></p>
<hr>

<h1><a name="top"></a>Keyword index</h1>
<p>Every element, generator, field of a window, menu entry and message, in alphabetical order.
The first letters of a word are enough to find it here.</p>
"""

TAIL = """
<p><a href="#top">Top of page</a></p>
</body>
</html>
"""


def group_of(keyword):
    first = keyword.strip()[:1].upper()
    return first if first.isalpha() else "#"


def anchor_of(group):
    return "letter-" + ("sym" if group == "#" else group)


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "help")
    entries = []
    with open(os.path.join(folder, "keywords.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not line.strip():
                continue
            keyword, target = line.split("\t")
            entries.append((keyword, target))
    entries.sort(key=lambda e: (group_of(e[0]) != "#", group_of(e[0]), e[0].lower(), e[1]))

    groups = []
    for keyword, _ in entries:
        g = group_of(keyword)
        if g not in groups:
            groups.append(g)

    out = [HEAD, "<p>"]
    out.append(" &middot; ".join(
        f'<a href="#{anchor_of(g)}">{html.escape(g)}</a>' for g in groups))
    out.append("</p>\n")
    current = None
    for keyword, target in entries:
        g = group_of(keyword)
        if g != current:
            if current is not None:
                out.append("</p>\n")
            out.append(f'<h2><a name="{anchor_of(g)}"></a>{html.escape(g)}</h2>\n<p>')
            current = g
        else:
            out.append("<br>")
        out.append(f'<a href="{html.escape(target, quote=True)}">{html.escape(keyword, quote=False)}</a>\n')
    out.append("</p>\n")
    out.append(TAIL)
    with open(os.path.join(folder, "keywords.html"), "w", encoding="utf-8") as f:
        f.write("".join(out))
    print(f"{len(entries)} keywords in {len(groups)} groups")


if __name__ == "__main__":
    main()
