#!/usr/bin/env python3
"""The export list of the library, taken from include/xelatlas.h (C++ names)
and, when given, include/xelatlas_c.h (the C interface's plain names).

  exports.py names HEADER                  print the exported function names
  exports.py version-script HEADER OUT [C_HEADER]
                                           write the linker version script
  exports.py check-so HEADER LIBRARY [C_HEADER]
                                           compare the shared library's dynamic
                                           symbols with the headers (exit 1 on
                                           a difference)
"""
import re
import subprocess
import sys

DECL = re.compile(r"XELATLAS_API\s+[\w\s\*]+?\s+XELATLAS_CALL\s+(\w+)\s*\(")


def names(header):
    with open(header, encoding="utf-8") as f:
        return DECL.findall(f.read())


def version_script(header, out, c_header=None):
    body = "".join("    %s*;\n" % n for n in names(header))
    plain = "".join("  %s;\n" % n for n in (names(c_header) if c_header else []))
    text = "{\n  global:\n  extern \"C++\" {\n%s  };\n%s  local: *;\n};\n" % (body, plain)
    with open(out, "w", encoding="ascii") as f:
        f.write(text)


def check_so(header, library, c_header=None):
    wanted = set(names(header)) | set(names(c_header) if c_header else [])
    out = subprocess.run(["nm", "-D", "--defined-only", "-C", library], check=True,
                         capture_output=True, text=True).stdout
    exported = {}
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) < 3 or parts[1] not in "TWtw":
            continue
        symbol = parts[2]
        exported[symbol.split("(")[0]] = symbol
    problems = []
    for n in sorted(wanted - exported.keys()):
        problems.append("missing export: %s" % n)
    for n in sorted(exported.keys() - wanted):
        problems.append("unexpected export: %s" % exported[n])
    print("%d exports declared, %d exported" % (len(wanted), len(exported)))
    for p in problems:
        print(p)
    return 1 if problems else 0


def main(argv):
    if len(argv) == 3 and argv[1] == "names":
        print("\n".join(names(argv[2])))
        return 0
    if len(argv) in (4, 5) and argv[1] == "version-script":
        version_script(*argv[2:])
        return 0
    if len(argv) in (4, 5) and argv[1] == "check-so":
        return check_so(*argv[2:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
