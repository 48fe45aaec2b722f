#!/usr/bin/env python3
"""Checks that docs/api.md documents exactly the exports of include/xelatlas.h
and, when C_HEADER is given, the core layer of the C interface
(include/xelatlas_c.h, the functions between its "Core layer" and "Answers
layer" markers; the answers layer is documented by topic).

  check_api_doc.py HEADER DOC [C_HEADER]  report every difference (exit 1 on any)
  check_api_doc.py --self-test HEADER DOC [C_HEADER]
                                         break a copy of DOC in each way the
                                         check must catch and make sure it does

Rules:
- Every export of the header (the names that exports.py finds) has exactly one
  level-3 heading in DOC whose whole text is its name ("### FindCityA").
- The first fenced code block under that heading, before the next heading, is
  the export's signature. With whitespace normalised and the XELATLAS_API and
  XELATLAS_CALL macros left out, it equals the header's declaration.
- Every level-3 heading whose text is one identifier names an export of the
  header; topic headings at that level use more than one word.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import exports  # noqa: E402

DECLARATION = re.compile(r"XELATLAS_API\s+[\w\s*]+?\s+XELATLAS_CALL\s+\w+\s*\([^;]*\)\s*;")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s*(```|~~~)")
IDENTIFIER = re.compile(r"^`?([A-Za-z_]\w*)`?$")


def normalise(text):
    text = re.sub(r"\bXELATLAS_(API|CALL)\b", " ", text)
    text = re.sub(r"\s+", " ", text).strip()
    # Spacing around punctuation carries no meaning in a declaration.
    text = re.sub(r"\s*([(),;*&])\s*", r"\1", text)
    if not text.endswith(";"):
        text += ";"
    return text


def header_declarations(header_text):
    """Export name -> normalised declaration, in header order."""
    result = {}
    for match in DECLARATION.finditer(header_text):
        declaration = normalise(match.group(0))
        name = re.search(r"(\w+)\(", declaration)
        if name:
            result[name.group(1)] = declaration
    return result


def doc_sections(doc_text):
    """(heading level, heading text, line number, first code block or None)."""
    sections = []
    lines = doc_text.splitlines()
    current = None
    in_code = False
    code = []
    for number, line in enumerate(lines, 1):
        if FENCE.match(line):
            if in_code:
                in_code = False
                if current is not None and current[3] is None:
                    current[3] = "\n".join(code)
            else:
                in_code = True
                code = []
            continue
        if in_code:
            code.append(line)
            continue
        heading = HEADING.match(line)
        if heading:
            current = [len(heading.group(1)), heading.group(2), number, None]
            sections.append(current)
    return sections


def problems(names, header_text, doc_text):
    declared = header_declarations(header_text)
    found = []
    for name in names:
        if name not in declared:
            found.append("header: no declaration found for export %s" % name)
    documented = {}
    for level, text, line, code in doc_sections(doc_text):
        ident = IDENTIFIER.match(text)
        if level != 3 or not ident:
            continue
        name = ident.group(1)
        if name not in names:
            found.append("doc line %d: heading '%s' names no export of the header" % (line, text))
            continue
        if name in documented:
            found.append("doc line %d: %s is documented twice (first at line %d)" % (line, name, documented[name]))
            continue
        documented[name] = line
        if code is None:
            found.append("doc line %d: %s has no signature block under its heading" % (line, name))
        elif name in declared and normalise(code) != declared[name]:
            found.append("doc line %d: signature of %s differs from the header\n  doc:    %s\n  header: %s"
                         % (line, name, normalise(code), declared[name]))
    for name in names:
        if name not in documented:
            found.append("doc: export %s has no '### %s' heading" % (name, name))
    return found


def self_test(names, header_text, doc_text):
    """Each kind of drift must be reported; the document itself must pass."""
    failures = []
    if problems(names, header_text, doc_text):
        failures.append("the document itself does not pass the check")
    first, second = names[0], names[1]
    drifts = {
        "a missing heading": doc_text.replace("### %s\n" % first, "### %s notes\n" % first, 1),
        "a changed signature": re.sub(r"(### %s\n+```\w*\n[^\n]*?)\(" % re.escape(second), r"\1(int extra, ",
                                      doc_text, count=1),
        "a heading for an unknown function": doc_text + "\n### NoSuchExportA\n\n```c\nint NoSuchExportA();\n```\n",
        "an export missing from the header": header_text.replace("XELATLAS_CALL %s(" % first,
                                                                  "XELATLAS_CALL Renamed%s(" % first, 1),
    }
    for what, changed in drifts.items():
        if what == "an export missing from the header":
            found = problems([("Renamed" + n if n == first else n) for n in names], changed, doc_text)
        else:
            if changed == doc_text:
                failures.append("self-test could not apply %s" % what)
                continue
            found = problems(names, header_text, changed)
        if not found:
            failures.append("%s was not reported" % what)
    return failures


def core_layer(c_header_text):
    """The core-layer section of the C interface's header."""
    start = c_header_text.find("==== Core layer")
    end = c_header_text.find("==== Answers layer")
    if start < 0:
        return ""
    return c_header_text[start:end if end > start else len(c_header_text)]


def main(argv):
    selftest = len(argv) >= 2 and argv[1] == "--self-test"
    args = argv[2:] if selftest else argv[1:]
    if len(args) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    header, doc = args[:2]
    with open(header, encoding="utf-8") as f:
        header_text = f.read()
    with open(doc, encoding="utf-8") as f:
        doc_text = f.read()
    names = exports.names(header)
    if len(args) == 3:
        with open(args[2], encoding="utf-8") as f:
            core = core_layer(f.read())
        header_text += "\n" + core
        names += exports.DECL.findall(core)
    if selftest:
        failures = self_test(names, header_text, doc_text)
        for failure in failures:
            print("self-test: " + failure)
        if not failures:
            print("self-test: every kind of drift is reported")
        return 1 if failures else 0
    found = problems(names, header_text, doc_text)
    for p in found:
        print(p)
    print("%d exports declared, %d problems" % (len(names), len(found)))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
