#!/usr/bin/env python3
"""Checks the help pages in data/help (Python standard library only).

    python3 scripts/check_help_links.py [HELP_FOLDER]

- every href and img src is relative and points at a file of the help folder, and an anchor
  after "#" exists in that page (<a name="..."> or an id attribute);
- pictures are PNG files (the help viewer cannot show the PBM symbol files);
- every line of keywords.txt is "keyword<TAB>page.html#anchor" and its target exists;
- every page is reachable from index.html.

Prints one line per problem and exits with 1 when there is any. tests/editor/help_pages_test.cpp
makes the same checks in the test suite.
"""

import os
import sys
from html.parser import HTMLParser


class PageParser(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.anchors = set()
        self.links = []  # (attribute, value, line)
        self.title = None
        self._in_title = False

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if "id" in attrs and attrs["id"]:
            self.anchors.add(attrs["id"])
        if tag == "a":
            if attrs.get("name"):
                self.anchors.add(attrs["name"])
            if attrs.get("href") is not None:
                self.links.append(("href", attrs["href"], self.getpos()[0]))
        elif tag == "img":
            self.links.append(("src", attrs.get("src") or "", self.getpos()[0]))
        elif tag == "title":
            self._in_title = True

    def handle_endtag(self, tag):
        if tag == "title":
            self._in_title = False

    def handle_data(self, data):
        if self._in_title:
            self.title = (self.title or "") + data


def parse(path):
    parser = PageParser()
    with open(path, encoding="utf-8") as f:
        parser.feed(f.read())
    parser.close()
    return parser


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "help")
    folder = os.path.abspath(folder)
    problems = []

    pages = sorted(n for n in os.listdir(folder) if n.endswith(".html"))
    if "index.html" not in pages:
        problems.append("index.html is missing")
    parsed = {name: parse(os.path.join(folder, name)) for name in pages}

    def check_target(where, target, is_picture):
        if not target:
            problems.append(f"{where}: empty link")
            return None
        if "://" in target or target.startswith(("mailto:", "/")):
            problems.append(f"{where}: {target}: not a relative link inside the help")
            return None
        file_part, _, anchor = target.partition("#")
        page_dir = os.path.dirname(where.split(":")[0])
        path = os.path.normpath(os.path.join(folder, page_dir, file_part)) if file_part else None
        if path is not None and not os.path.isfile(path):
            problems.append(f"{where}: {target}: no such file")
            return None
        if is_picture:
            with open(path, "rb") as f:
                if f.read(8) != b"\x89PNG\r\n\x1a\n":
                    problems.append(f"{where}: {target}: not a PNG picture")
            return None
        name = os.path.relpath(path, folder) if path else where.split(":")[0]
        if anchor:
            if name not in parsed:
                problems.append(f"{where}: {target}: anchor in a file that is not a help page")
            elif anchor not in parsed[name].anchors:
                problems.append(f"{where}: {target}: no anchor '{anchor}' in {name}")
        return name

    links_of = {}
    for name, page in parsed.items():
        if not page.title or not page.title.strip():
            problems.append(f"{name}: no <title>")
        links_of[name] = set()
        for attribute, value, line in page.links:
            target = check_target(f"{name}:{line}", value, attribute == "src")
            if target in parsed:
                links_of[name].add(target)

    keywords = os.path.join(folder, "keywords.txt")
    if not os.path.isfile(keywords):
        problems.append("keywords.txt is missing")
    else:
        with open(keywords, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                line = line.rstrip("\r\n")
                if not line.strip():
                    continue
                fields = line.split("\t")
                if len(fields) != 2 or not fields[0].strip() or "#" not in fields[1]:
                    problems.append(f"keywords.txt:{number}: not 'keyword<TAB>page.html#anchor'")
                    continue
                check_target(f"keywords.txt:{number}", fields[1], False)

    # Every page can be reached from the contents.
    seen, todo = set(), ["index.html"]
    while todo:
        name = todo.pop()
        if name in seen or name not in parsed:
            continue
        seen.add(name)
        todo.extend(links_of.get(name, ()))
    for name in pages:
        if name not in seen:
            problems.append(f"{name}: not reachable from index.html")

    for p in problems:
        print(p)
    print(f"{len(pages)} pages, {sum(len(p.links) for p in parsed.values())} links, "
          f"{len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
