"""Where the data set and the personal atlas are, found as the command-line
tool finds them (and, for a package pip installed from a build tree, where
that tree's bundled set is)."""
import os
from pathlib import Path
from typing import List, Optional

from . import _library
from .errors import NoDataSet


def is_data_set(folder: Path) -> bool:
    """True when folder holds a data set (current: xelua.dat or xelia.dat;
    legacy: usaatl.bin)."""
    return any((folder / name).is_file() for name in ("xelua.dat", "xelia.dat", "usaatl.bin"))


def _bundled_from_build_tree(library: Path) -> Optional[Path]:
    """The bundled set a build tree was configured with (its CMake cache)."""
    cache = library.parent / "CMakeCache.txt"
    try:
        with open(cache, encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith("XELATLAS_BUNDLED_DATA_DIR:"):
                    return Path(line.split("=", 1)[1].strip())
    except OSError:
        pass
    return None


def data_candidates() -> List[Path]:
    """The folders looked at, in order, when no data folder is given."""
    out: List[Path] = []
    env = os.environ.get("XELATLAS_DATA")
    if env:
        return [Path(env)]
    library = _library.loaded_file()
    if library and os.path.isabs(library):
        lib = Path(library).resolve()
        # share/xelatlas of the prefix the library is installed in
        # (<prefix>/lib/ or <prefix>/lib/<multiarch>/).
        for up in (lib.parent.parent, lib.parent.parent.parent):
            out.append(up / "share" / "xelatlas")
        bundled = _bundled_from_build_tree(lib)
        if bundled is not None:
            out.append(bundled)
    recorded = _library.installed_paths()[1]
    if recorded:
        out.append(Path(recorded))
    if _library.in_source_tree():
        out.append(_library._SOURCE_ROOT / "tools" / "builder" / "cache" / "dataset")
    out += [Path("/usr/local/share/xelatlas"), Path("/usr/share/xelatlas")]
    return out


def find_data_set() -> Path:
    """The data folder: $XELATLAS_DATA, else the bundled or installed set."""
    candidates = data_candidates()
    for candidate in candidates:
        if is_data_set(candidate):
            return candidate
    raise NoDataSet("no data set: build the bundled one (bash scripts/run.sh), give Atlas(data=...) or set "
                    "XELATLAS_DATA. Looked in: " + ", ".join(str(c) for c in candidates))


def personal_folder() -> str:
    """The personal-atlas folder: $XDG_DATA_HOME/xelatlas or
    ~/.local/share/xelatlas (created), or "" (the data folder) when neither
    variable is set."""
    xdg = os.environ.get("XDG_DATA_HOME")
    home = os.environ.get("HOME")
    if xdg:
        folder = Path(xdg) / "xelatlas"
    elif home:
        folder = Path(home) / ".local" / "share" / "xelatlas"
    else:
        return ""
    try:
        folder.mkdir(parents=True, exist_ok=True)
    except OSError:
        pass
    return str(folder)
