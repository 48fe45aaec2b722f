"""Several processes writing one personal atlas at once.

Writers are the command-line tool run in a loop (one process per add or
delete, as a shell user runs it) and Python hosts (one process each, the
package in python/ over the shared library); each adds its own places and
deletes some of them again. Meanwhile a reader lists the atlas with the
tool and reads the file itself, over and over. Afterwards every change
that was reported done is in the file, every place whose add was reported
failed is not (unless a later change of the same Python host succeeded:
the library keeps a failed change in memory and writes it with the next
one), and every listing the reader saw held whole, valid places.

usage: personal_writers.py --tool T --write-fixture W --python-package DIR
                           --library L --writers N [--legacy] [--tool-only]
       personal_writers.py --python-writer ...   (one Python host; internal)
"""
import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading

ADDS = 200          # adds per writer
DELETE_EVERY = 4    # every 4th add is followed by deleting the place added 2 before


def place_name(writer, n):
    return "w%dp%d" % (writer, n)


def expected_seconds(writer, n):
    """The latitude and longitude (seconds, west positive) of a place."""
    return n * 360, -writer * 3600


def plan(writer):
    """The changes of one writer, in order: ("add", n) and ("delete", n)."""
    steps = []
    for n in range(ADDS):
        steps.append(("add", n))
        if n % DELETE_EVERY == DELETE_EVERY - 1:
            steps.append(("delete", n - 2))
    return steps


def tool_writer(args, data, personal, writer, log):
    for kind, n in plan(writer):
        name = place_name(writer, n)
        if kind == "add":
            cmd = [args.tool, "--data", data, "--personal", personal, "personal", "add", name,
                   "--lat", "%.1f" % (n / 10.0), "--lon", str(writer), "--zone", "UTC+00:00", "--code", "50", "--force"]
        else:
            cmd = [args.tool, "--data", data, "--personal", personal, "personal", "delete", name]
        run = subprocess.run(cmd, capture_output=True, text=True)
        if run.returncode not in (0, 1):
            log.append(("error", "%s: exit %d: %s" % (" ".join(cmd[-3:]), run.returncode, run.stderr.strip())))
            return
        log.append((kind, n, run.returncode == 0, run.stderr.strip()))


def python_writer(args):
    """One Python host: every change through one loaded atlas."""
    sys.path.insert(0, args.python_package)
    import xelatlas
    atlas = xelatlas.Atlas(data=args.data, personal=args.personal)
    results = []
    for kind, n in plan(args.writer):
        name = place_name(args.writer, n)
        try:
            if kind == "add":
                atlas.personal.add(name, latitude=n / 10.0, longitude=float(args.writer), zone="UTC+00:00",
                                   time_table_code=50, force=True)
            else:
                atlas.personal.delete(name)
            results.append([kind, n, True, ""])
        except xelatlas.PersonalAtlasError as e:
            results.append([kind, n, False, str(e)])
    json.dump(results, sys.stdout)


def effective(log, one_process_per_change):
    """The places a writer's changes leave, given which were reported done.
    A tool change that failed is lost with its process; a Python host keeps a
    failed change and writes it with its next successful change."""
    places = set()
    pending = []
    for kind, n, ok, _ in log:
        if one_process_per_change:
            if ok:
                (places.add if kind == "add" else places.discard)(n)
            continue
        pending.append((kind, n))
        if ok:
            for k, m in pending:
                (places.add if k == "add" else places.discard)(m)
            pending = []
    return places


def check_file(path, legacy, problems):
    """The file itself, read whole: its records lie exactly inside it."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return
    if legacy:
        if len(data) % 36:
            problems.append("legacy file of %d bytes" % len(data))
        return
    if len(data) < 16:
        problems.append("current file of %d bytes" % len(data))
        return
    count, offset = struct.unpack_from("<hi", data, 10)
    end = 16 + 4 * count
    for i in range(count):
        (at,) = struct.unpack_from("<i", data, 16 + 4 * i)
        if at != end or at >= len(data):
            problems.append("record %d at %d, expected %d" % (i, at, end))
            return
        end = at + data[at] + 17
    if offset != 16 or end != len(data):
        problems.append("current file of %d bytes ends its records at %d" % (len(data), end))


def reader(args, data, personal, stop, seen, problems):
    path = os.path.join(personal, "PSLATL.BIN" if args.legacy else "xelpa.dat")
    while not stop.is_set():
        check_file(path, args.legacy, problems)
        run = subprocess.run([args.tool, "--data", data, "--personal", personal, "--json", "personal", "list"],
                             capture_output=True, text=True)
        seen[0] += 1
        if run.returncode == 1 and "no places" in run.stderr:
            continue
        if run.returncode != 0:
            problems.append("listing: exit %d: %s" % (run.returncode, run.stderr.strip()))
            continue
        for p in json.loads(run.stdout)["personal"]:
            name = p["name"]
            try:
                writer, n = (int(x) for x in name[1:].split("p"))
            except ValueError:
                problems.append("listing holds %r" % name)
                continue
            if (p["latitudeSeconds"], p["longitudeSeconds"]) != expected_seconds(writer, n):
                problems.append("listing holds %s at %d/%d" % (name, p["latitudeSeconds"], p["longitudeSeconds"]))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tool")
    ap.add_argument("--write-fixture")
    ap.add_argument("--python-package")
    ap.add_argument("--library")
    ap.add_argument("--writers", type=int, default=2)
    ap.add_argument("--legacy", action="store_true")
    ap.add_argument("--tool-only", action="store_true")
    ap.add_argument("--python-writer", action="store_true")
    ap.add_argument("--data")
    ap.add_argument("--personal")
    ap.add_argument("--writer", type=int)
    args = ap.parse_args()
    if args.python_writer:
        python_writer(args)
        return 0

    root = tempfile.mkdtemp(prefix="xelatlas-writers-")
    try:
        data = os.path.join(root, "data")
        personal = os.path.join(root, "personal")
        os.mkdir(data)
        os.mkdir(personal)
        subprocess.run([args.write_fixture, data] + (["legacy"] if args.legacy else []), check=True,
                       stdout=subprocess.DEVNULL)

        # Half the writers are Python hosts, unless the tool alone is asked for.
        kinds = ["tool" if args.tool_only or w % 2 == 0 else "python" for w in range(args.writers)]
        logs = [[] for _ in kinds]
        threads, hosts = [], {}
        env = dict(os.environ, XELATLAS_LIBRARY=args.library or "")
        for w, kind in enumerate(kinds):
            if kind == "python":
                hosts[w] = subprocess.Popen(
                    [sys.executable, __file__, "--python-writer", "--python-package", args.python_package,
                     "--data", data, "--personal", personal, "--writer", str(w)],
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
            else:
                t = threading.Thread(target=tool_writer, args=(args, data, personal, w, logs[w]))
                t.start()
                threads.append(t)

        stop = threading.Event()
        seen = [0]
        problems = []
        listing = threading.Thread(target=reader, args=(args, data, personal, stop, seen, problems))
        listing.start()
        for w, host in hosts.items():
            out, err = host.communicate()
            if host.returncode != 0:
                problems.append("python writer %d: exit %d: %s" % (w, host.returncode, err.strip()[-2000:]))
                continue
            logs[w] = [tuple(r) for r in json.loads(out)]
        for t in threads:
            t.join()
        stop.set()
        listing.join()

        final = subprocess.run([args.tool, "--data", data, "--personal", personal, "--json", "personal", "list"],
                               capture_output=True, text=True)
        names = [p["name"] for p in json.loads(final.stdout)["personal"]] if final.returncode == 0 else []
        if len(names) != len(set(names)):
            problems.append("the file holds a place twice")
        held = set(names)
        failures = 0
        for w, kind in enumerate(kinds):
            errors = [e for e in logs[w] if e[0] == "error"]
            if errors:
                problems.extend(e[1] for e in errors)
                continue
            if len(logs[w]) != len(plan(w)):
                problems.append("writer %d made %d of %d changes" % (w, len(logs[w]), len(plan(w))))
                continue
            failures += sum(1 for e in logs[w] if not e[2])
            want = {place_name(w, n) for n in effective(logs[w], kind == "tool")}
            mine = {n for n in held if n.startswith("w%dp" % w)}
            for n in sorted(want - mine):
                problems.append("writer %d (%s): %s was added and is gone" % (w, kind, n))
            for n in sorted(mine - want):
                problems.append("writer %d (%s): %s is in the file but its add failed or it was deleted" % (w, kind, n))
        leftovers = [n for n in os.listdir(personal) if n.endswith(".tmp")]
        if leftovers:
            problems.append("temporary files left: %s" % leftovers)

        print("%d writers (%s), %s format: %d places kept, %d changes reported failed, %d listings read" %
              (len(kinds), ", ".join(kinds), "legacy" if args.legacy else "current", len(held), failures, seen[0]))
        for p in problems[:50]:
            print("FAIL: " + p)
        return 1 if problems else 0
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
