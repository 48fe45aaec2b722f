"""The install step of the package: besides the package's files it writes
xelatlas/_installed.py, which records where the build tree's library and
its bundled data set are, so that the installed package finds them without
environment variables.

The build tree is the folder named by XELATLAS_BUILD_DIR at install time
(absolute, or relative to the source tree), else <source>/build, where
<source> is the folder above this one when it is the project's source tree.
The data set is the one that build tree was configured with (its CMake
cache's XELATLAS_BUNDLED_DATA_DIR), else the source tree's bundled set.
Nothing found: the record holds None and the package looks where it always
does (XELATLAS_LIBRARY, the installed libxelatlas.so.1, ...)."""
import os
from pathlib import Path
from typing import List, Optional

from setuptools import setup
from setuptools.command.build_py import build_py

HERE = Path(__file__).resolve().parent
SOURCE = HERE.parent


def _is_source_tree(folder: Path) -> bool:
    return (folder / "include" / "xelatlas_c.h").is_file()


def _build_folders() -> List[Path]:
    named = os.environ.get("XELATLAS_BUILD_DIR")
    folders = []
    if named:
        folders.append(Path(named) if os.path.isabs(named) else SOURCE / named)
    if _is_source_tree(SOURCE):
        folders.append(SOURCE / "build")
    return folders


def _is_data_set(folder: Path) -> bool:
    return any((folder / name).is_file() for name in ("xelua.dat", "xelia.dat", "usaatl.bin"))


def _configured_data_set(build: Path) -> Optional[Path]:
    try:
        with open(build / "CMakeCache.txt", encoding="utf-8", errors="replace") as cache:
            for line in cache:
                if line.startswith("XELATLAS_BUNDLED_DATA_DIR:"):
                    return Path(line.split("=", 1)[1].strip())
    except OSError:
        pass
    return None


def recorded_paths() -> "tuple[Optional[str], Optional[str]]":
    library: Optional[str] = None
    data: Optional[Path] = None
    for build in _build_folders():
        candidate = build / "libxelatlas.so"
        if candidate.is_file():
            library = os.path.abspath(candidate)  # the link the build keeps, not the versioned file
            data = _configured_data_set(build)
            break
    if (data is None or not _is_data_set(data)) and _is_source_tree(SOURCE):
        data = SOURCE / "tools" / "builder" / "cache" / "dataset"
    return library, (str(data.resolve()) if data is not None and _is_data_set(data) else None)


class BuildWithPaths(build_py):
    def run(self) -> None:
        super().run()
        library, data = recorded_paths()
        target = Path(self.build_lib) / "xelatlas" / "_installed.py"
        target.write_text('"""Written by the install step (setup.py): the build tree the package was\n'
                          'installed from."""\n'
                          "LIBRARY = %r\nDATA = %r\n" % (library, data), encoding="utf-8")


setup(cmdclass={"build_py": BuildWithPaths})
