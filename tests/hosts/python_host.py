"""A Python program that uses the shared library through ctypes, as a
scripting host does: load it, load a data set, call a few exports, leave a
soundex search and a personal place behind, and let the interpreter exit.

Usage: python_host.py LIBRARY DATA_DIR
Exit status 0 when every answer is right and the process ends cleanly; the
test suite also runs it under valgrind or with AddressSanitizer loaded, so a
use of freed memory at unload fails it as well as a crash does.
"""
import ctypes
import os
import sys
import tempfile

# The exports carry their C++ names.
NAMES = {
    "SetPathsA": "_Z9SetPathsAPKcS0_",
    "GetCountryCount": "_Z15GetCountryCountv",
    "GetRevDateA": "_Z11GetRevDateAPc",
    "FindCityA": "_Z9FindCityAPKcPcS1_S1_Pi",
    "SoundexFirstCityA": "_Z17SoundexFirstCityAPKcPcS1_",
    "AddToPersonalA": "_Z14AddToPersonalAPKcPKi",
}


def check(condition, what):
    if not condition:
        print("python_host: " + what, file=sys.stderr)
        sys.exit(1)


def main():
    library, data_dir = sys.argv[1], sys.argv[2]
    lib = ctypes.CDLL(library)
    f = {name: lib[symbol] for name, symbol in NAMES.items()}
    f["SoundexFirstCityA"].restype = ctypes.c_short

    # The personal atlas is written into a folder of its own.
    personal = tempfile.mkdtemp(prefix="xelatlas-python-host-")
    version = f["SetPathsA"]((data_dir + "/").encode(), (personal + "/").encode())
    check(version == 20, "SetPathsA returned %d" % version)
    check(f["GetCountryCount"]() == 6, "GetCountryCount returned %d" % f["GetCountryCount"]())

    rev = ctypes.create_string_buffer(16)
    f["GetRevDateA"](rev)
    check(len(rev.value) == 8, "GetRevDateA gave %r" % rev.value)

    city, county, country = (ctypes.create_string_buffer(64) for _ in range(3))
    fields = (ctypes.c_int * 6)()
    found = f["FindCityA"](b"Springfield, Sangamon, IL", city, county, country, fields)
    check(found >= 0 and city.value == b"Springfield" and fields[1] == 143880,
          "FindCityA gave %d %r %r" % (found, city.value, list(fields)))

    # Left open, for the unload to free.
    session = f["SoundexFirstCityA"](b"Springfeld | IL", city, county)
    check(session > 0, "SoundexFirstCityA returned %d" % session)
    added = f["AddToPersonalA"](b"Home", fields)
    check(added >= 0, "AddToPersonalA returned %d" % added)
    check(f["GetCountryCount"]() == 7, "the personal atlas is not in the catalogue")
    check(os.path.exists(os.path.join(personal, "xelpa.dat")), "no personal atlas file")
    for name in os.listdir(personal):
        os.remove(os.path.join(personal, name))
    os.rmdir(personal)
    print("python_host: ok")


main()
