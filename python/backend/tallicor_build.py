"""A build backend (PEP 517) that makes the tallicor wheel with the standard
library alone: every file of the package as it lies in the source tree, and
the metadata from pyproject.toml."""
from __future__ import annotations

import base64
import hashlib
import pathlib
import tomllib
import zipfile
from typing import Dict, List, Optional, Tuple

_SOURCE = pathlib.Path(__file__).resolve().parent.parent
_PACKAGE = "tallicor"
# Everything a wheel may hold from the package folder; caches stay behind.
_PACKAGE_SUFFIXES = {".py", ".json", ".typed"}
# A fixed time for every member, so that the wheel is the same each time.
_MEMBER_TIME = (2026, 1, 1, 0, 0, 0)


def _project() -> Dict:
    with open(_SOURCE / "pyproject.toml", "rb") as stream:
        return tomllib.load(stream)["project"]


def _metadata(project: Dict) -> str:
    lines = ["Metadata-Version: 2.1", f"Name: {project['name']}", f"Version: {project['version']}",
             f"Summary: {project['description']}", f"Requires-Python: {project['requires-python']}",
             f"License: {project['license']['text']}"]
    lines += [f"Classifier: {classifier}" for classifier in project.get("classifiers", [])]
    readme = (_SOURCE / project["readme"]).read_text(encoding="utf-8")
    return "\n".join(lines) + "\nDescription-Content-Type: text/markdown\n\n" + readme


def _entry_points(project: Dict) -> str:
    scripts = "".join(f"{name} = {target}\n" for name, target in project.get("scripts", {}).items())
    return f"[console_scripts]\n{scripts}"


def _record_line(name: str, data: bytes) -> str:
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}"


def _members(project: Dict) -> List[Tuple[str, bytes]]:
    members = [(path.relative_to(_SOURCE).as_posix(), path.read_bytes())
               for path in sorted((_SOURCE / _PACKAGE).rglob("*"))
               if path.is_file() and path.suffix in _PACKAGE_SUFFIXES and "__pycache__" not in path.parts]
    info = f"{project['name']}-{project['version']}.dist-info"
    members += [
        (f"{info}/METADATA", _metadata(project).encode()),
        (f"{info}/WHEEL", b"Wheel-Version: 1.0\nGenerator: tallicor_build\nRoot-Is-Purelib: true\n"
                          b"Tag: py3-none-any\n"),
        (f"{info}/entry_points.txt", _entry_points(project).encode()),
        (f"{info}/top_level.txt", f"{_PACKAGE}\n".encode()),
    ]
    record = "".join(_record_line(name, data) + "\n" for name, data in members) + f"{info}/RECORD,,\n"
    return members + [(f"{info}/RECORD", record.encode())]


def get_requires_for_build_wheel(config_settings: Optional[Dict] = None) -> List[str]:
    return []


def build_wheel(wheel_directory: str, config_settings: Optional[Dict] = None,
                metadata_directory: Optional[str] = None) -> str:
    project = _project()
    name = f"{project['name']}-{project['version']}-py3-none-any.whl"
    with zipfile.ZipFile(pathlib.Path(wheel_directory) / name, "w", zipfile.ZIP_DEFLATED) as wheel:
        for member, data in _members(project):
            entry = zipfile.ZipInfo(member, date_time=_MEMBER_TIME)
            entry.external_attr = 0o644 << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            wheel.writestr(entry, data)
    return name
