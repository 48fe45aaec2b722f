"""The package's ctypes structures against include/xelatlas_c.h: the field
names of every struct of the header, in order, are read from the header;
a C program compiled from them with the system's compiler prints the size
of every struct and the offset and size of every field, and the ctypes
mirror must give the same numbers."""
import ctypes
import re
import shutil
import subprocess
from pathlib import Path

import pytest

from xelatlas import _library

HEADER = Path(__file__).resolve().parents[2] / "include" / "xelatlas_c.h"


def header_structs():
    """{struct name: [field names in order]} of the typedef'd structs."""
    source = re.sub(r"/\*.*?\*/", " ", HEADER.read_text(encoding="utf-8"), flags=re.S)
    structs = {}
    for name, body, alias in re.findall(r"typedef\s+struct\s+(\w+)\s*\{(.*?)\}\s*(\w+)\s*;", source, flags=re.S):
        assert name == alias, name
        fields = []
        for declaration in body.split(";"):
            declaration = declaration.strip()
            if not declaration:
                continue
            # "int a, b[2]": the type, then declarators separated by commas.
            first, *others = declaration.split(",")
            fields.append(re.match(r".*?(\w+)\s*(\[[^\]]*\])?\s*$", first, flags=re.S).group(1))
            fields += [re.match(r"\s*\**\s*(\w+)", other).group(1) for other in others]
        structs[name] = fields
    return structs


def test_every_struct_of_the_header_has_a_mirror_with_its_fields():
    structs = header_structs()
    assert structs, "no struct read from the header"
    assert sorted(structs) == sorted(_library.STRUCTURES)
    for name, fields in structs.items():
        assert [f[0] for f in _library.STRUCTURES[name]._fields_] == fields, name


def test_sizes_and_offsets_agree_with_the_c_compiler(tmp_path):
    compiler = shutil.which("cc") or shutil.which("gcc")
    if compiler is None:
        pytest.fail("no C compiler (build-essential)")
    structs = header_structs()
    lines = ["#include <stdio.h>", "#include <stddef.h>", '#include "xelatlas_c.h"', "int main(void) {"]
    for name, fields in structs.items():
        lines.append('  printf("%s %%zu\\n", sizeof(%s));' % (name, name))
        for f in fields:
            lines.append('  printf("%s.%s %%zu %%zu\\n", offsetof(%s, %s), sizeof(((%s*)0)->%s));'
                         % (name, f, name, f, name, f))
    lines += ["  return 0;", "}"]
    program = tmp_path / "layout.c"
    program.write_text("\n".join(lines) + "\n", encoding="utf-8")
    binary = tmp_path / "layout"
    subprocess.run([compiler, "-std=c11", "-Wall", "-Werror", "-I", str(HEADER.parent), str(program), "-o",
                    str(binary)], check=True, capture_output=True, text=True)
    printed = subprocess.run([str(binary)], check=True, capture_output=True, text=True).stdout.split("\n")

    expected = []
    for name, fields in structs.items():
        cls = _library.STRUCTURES[name]
        expected.append("%s %d" % (name, ctypes.sizeof(cls)))
        for f in fields:
            descriptor = getattr(cls, f)
            expected.append("%s.%s %d %d" % (name, f, descriptor.offset, descriptor.size))
    assert [line for line in printed if line] == expected
