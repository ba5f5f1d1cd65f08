#!/usr/bin/env python3
"""tscheck.py COMMITTED.ts UPDATED.ts

UPDATED is COMMITTED after lupdate ran over the sources. Every message of
UPDATED must have a finished translation, and COMMITTED must already hold it
finished: otherwise the compiled catalogue lacks it (a new text, or one that
was dropped as unused and is used again)."""
import sys
import xml.etree.ElementTree as ET


def messages(path):
    found = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for m in context.iter("message"):
            tr = m.find("translation")
            key = (name, m.findtext("source"), m.findtext("comment") or "")
            kind = tr.get("type") if tr is not None else "missing"
            if m.get("numerus") == "yes":
                forms = [f.text or "" for f in tr.iter("numerusform")]
                text = "\x00".join(forms) if forms and all(forms) else ""
            else:
                text = (tr.text or "") if tr is not None else ""
            found[key] = (kind, text)
    return found


def main():
    committed, updated = messages(sys.argv[1]), messages(sys.argv[2])
    language = sys.argv[1]
    problems = []
    for key, (kind, text) in sorted(updated.items()):
        where = "%s: [%s] %r" % (language, key[0], key[1])
        if kind in ("unfinished", "missing") or not text:
            problems.append(where + " has no finished translation")
        elif key not in committed or committed[key][0] is not None:
            problems.append(where + " is not in the catalogue (run the update)")
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
