"""Builds the bundled data set (or finds it up to date) for a builder test."""
import os
import subprocess


def build_dataset(script, builder, out):
    """(data-set folder, source tree root), or None when the build failed."""
    built = subprocess.run(["bash", script, "--builder", builder, "--out", out], stdout=subprocess.PIPE, text=True)
    if built.returncode != 0:
        print("building the data set failed")
        return None
    dataset = built.stdout.strip().splitlines()[-1]
    root = os.path.dirname(os.path.dirname(os.path.abspath(script)))
    return dataset, root
