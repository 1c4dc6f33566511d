"""A build backend (PEP 517, with PEP 660's editable installs) that makes the
tallicor wheel and source archive with the standard library alone, so that
pip needs no package index and nothing beyond Debian's python3 and
python3-venv: every file of the package as it lies in the source tree, the
metadata from pyproject.toml, and the version and the agent's places from
the project's one place for each (see tallicor/project_facts.py)."""
from __future__ import annotations

import base64
import gzip
import hashlib
import io
import pathlib
import sys
import tarfile
import tomllib
import zipfile
from collections.abc import Iterator
from types import ModuleType
from typing import Any

_SOURCE = pathlib.Path(__file__).resolve().parent.parent
_PACKAGE = "tallicor"
# Everything a wheel may hold from the package folder; caches stay behind.
_PACKAGE_SUFFIXES = {".py", ".json", ".typed"}
# What a source archive holds besides the package.
_SOURCE_FILES = ("pyproject.toml", "README.md", "tallicor-report.1", "backend/tallicor_build.py")
# A fixed time for every member, so that the same source gives the same files.
_MEMBER_TIME = (2026, 1, 1, 0, 0, 0)
_MEMBER_EPOCH = 1767225600  # the same moment, for tar

ConfigSettings = dict[str, Any] | None


def _project_facts_module() -> ModuleType:
    # Loaded by its path: importing the package would need what it imports.
    path = _SOURCE / _PACKAGE / "project_facts.py"
    module = ModuleType("_tallicor_project_facts")
    module.__file__ = str(path)
    sys.modules[module.__name__] = module  # as an import would, for its data classes
    exec(compile(path.read_text(encoding="utf-8"), str(path), "exec"), module.__dict__)
    return module


_project_facts = _project_facts_module()


def _project() -> dict[str, Any]:
    """pyproject.toml's project table, with the version and the module
    _project the build writes (for real installations: no root prefix)."""
    with open(_SOURCE / "pyproject.toml", "rb") as stream:
        project: dict[str, Any] = tomllib.load(stream)["project"]
    facts = _project_facts.find(_SOURCE / _PACKAGE)
    if facts is None:
        raise RuntimeError("the project's version and places are not found: this folder is "
                           "neither in the project's checkout nor an unpacked source archive")
    facts = _project_facts.ProjectFacts(facts.version, "", facts.system_paths)
    generated: str = _project_facts.generated_module(facts)
    return {**project, "version": facts.version, "generated": generated}


def _metadata(project: dict[str, Any]) -> str:
    lines = ["Metadata-Version: 2.1", f"Name: {project['name']}", f"Version: {project['version']}",
             f"Summary: {project['description']}", f"Requires-Python: {project['requires-python']}",
             f"License: {project['license']['text']}"]
    lines += [f"Classifier: {classifier}" for classifier in project.get("classifiers", [])]
    readme_name: str = project["readme"]
    readme = (_SOURCE / readme_name).read_text(encoding="utf-8")
    return "\n".join(lines) + "\nDescription-Content-Type: text/markdown\n\n" + readme


def _entry_points(project: dict[str, Any]) -> str:
    scripts = "".join(f"{name} = {target}\n" for name, target in project.get("scripts", {}).items())
    return f"[console_scripts]\n{scripts}"


def _record_line(name: str, data: bytes) -> str:
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}"


def _package_files() -> Iterator[pathlib.Path]:
    for path in sorted((_SOURCE / _PACKAGE).rglob("*")):
        if path.is_file() and path.suffix in _PACKAGE_SUFFIXES and "__pycache__" not in path.parts:
            yield path


def _package_members(project: dict[str, Any]) -> list[tuple[str, bytes]]:
    """The package's files, with the module _project the build writes."""
    generated = f"{_PACKAGE}/{_project_facts.GENERATED_MODULE}"
    members = [(path.relative_to(_SOURCE).as_posix(), path.read_bytes()) for path in _package_files()]
    members = [(name, data) for name, data in members if name != generated]
    return members + [(generated, project["generated"].encode())]


def _dist_info(project: dict[str, Any], members: list[tuple[str, bytes]]) -> list[tuple[str, bytes]]:
    info = f"{project['name']}-{project['version']}.dist-info"
    members = members + [
        (f"{info}/METADATA", _metadata(project).encode()),
        (f"{info}/WHEEL", b"Wheel-Version: 1.0\nGenerator: tallicor_build\nRoot-Is-Purelib: true\n"
                          b"Tag: py3-none-any\n"),
        (f"{info}/entry_points.txt", _entry_points(project).encode()),
        (f"{info}/top_level.txt", f"{_PACKAGE}\n".encode()),
    ]
    record = "".join(_record_line(name, data) + "\n" for name, data in members) + f"{info}/RECORD,,\n"
    return members + [(f"{info}/RECORD", record.encode())]


def _write_wheel(directory: str, project: dict[str, Any], members: list[tuple[str, bytes]]) -> str:
    name = f"{project['name']}-{project['version']}-py3-none-any.whl"
    with zipfile.ZipFile(pathlib.Path(directory) / name, "w", zipfile.ZIP_DEFLATED) as wheel:
        for member, data in _dist_info(project, members):
            entry = zipfile.ZipInfo(member, date_time=_MEMBER_TIME)
            entry.external_attr = 0o644 << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            wheel.writestr(entry, data)
    return name


def get_requires_for_build_wheel(config_settings: ConfigSettings = None) -> list[str]:
    return []


def get_requires_for_build_sdist(config_settings: ConfigSettings = None) -> list[str]:
    return []


def get_requires_for_build_editable(config_settings: ConfigSettings = None) -> list[str]:
    return []


def build_wheel(wheel_directory: str, config_settings: ConfigSettings = None,
                metadata_directory: str | None = None) -> str:
    project = _project()
    return _write_wheel(wheel_directory, project, _package_members(project))


# An editable install finds the package in the source tree through a finder
# that answers for this one name, rather than a path entry that would make
# every folder beside it (tests, backend) importable too.
_EDITABLE_FINDER = '''\
"""Finds the tallicor package of an editable install in its source tree."""
import importlib.abc
import importlib.machinery
import sys

_ROOT = {root!r}


class _Finder(importlib.abc.MetaPathFinder):
    def find_spec(self, name, path=None, target=None):
        if name != {package!r}:
            return None
        return importlib.machinery.PathFinder.find_spec(name, [_ROOT])


def install():
    if not any(isinstance(finder, _Finder) for finder in sys.meta_path):
        sys.meta_path.append(_Finder())
'''


def build_editable(wheel_directory: str, config_settings: ConfigSettings = None,
                   metadata_directory: str | None = None) -> str:
    project = _project()
    finder = f"__editable___{_PACKAGE}_finder"
    members = [
        (f"{finder}.py", _EDITABLE_FINDER.format(root=str(_SOURCE), package=_PACKAGE).encode()),
        (f"__editable__.{_PACKAGE}.pth", f"import {finder}; {finder}.install()\n".encode()),
    ]
    return _write_wheel(wheel_directory, project, members)


def _tar_member(name: str, data: bytes) -> tuple[tarfile.TarInfo, io.BytesIO]:
    entry = tarfile.TarInfo(name)
    entry.size, entry.mode, entry.mtime = len(data), 0o644, _MEMBER_EPOCH
    entry.uname = entry.gname = "root"
    return entry, io.BytesIO(data)


def build_sdist(sdist_directory: str, config_settings: ConfigSettings = None) -> str:
    """A source archive that builds on its own: the package with its version
    module written, the backend, pyproject.toml and PKG-INFO."""
    project = _project()
    base = f"{project['name']}-{project['version']}"
    members = _package_members(project)
    members += [(name, (_SOURCE / name).read_bytes()) for name in _SOURCE_FILES]
    members.append(("PKG-INFO", _metadata(project).encode()))
    archive_bytes = io.BytesIO()
    with tarfile.open(fileobj=archive_bytes, mode="w", format=tarfile.PAX_FORMAT) as archive:
        for member, data in sorted(members):
            archive.addfile(*_tar_member(f"{base}/{member}", data))
    name = f"{base}.tar.gz"
    (pathlib.Path(sdist_directory) / name).write_bytes(
        gzip.compress(archive_bytes.getvalue(), mtime=_MEMBER_EPOCH))
    return name
