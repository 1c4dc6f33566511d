"""The version of the whole project, written once: in the top CMakeLists.txt
(`project(... VERSION x.y.z ...)`). A build of the package (its wheel, its
source archive, CMake's installation) writes it into the module _version;
the package used in place, from a checkout, reads the CMakeLists.txt above it.

This module stands alone, so that the build backend can load it by its path."""
from __future__ import annotations

import pathlib
import re

#: The module a build writes, beside this one.
GENERATED_MODULE = "_version.py"

_PROJECT_VERSION = re.compile(r"^\s*project\s*\([^)]*?\bVERSION\s+([0-9]+(?:\.[0-9]+){0,3})\b",
                              re.MULTILINE | re.IGNORECASE)
_GENERATED_VERSION = re.compile(r'^VERSION = "([0-9.]+)"$', re.MULTILINE)


def from_cmake_lists(text: str) -> str | None:
    """The VERSION of the project() call in a CMakeLists.txt, if it has one."""
    match = _PROJECT_VERSION.search(text)
    return match.group(1) if match else None


def generated_module(version: str) -> str:
    """The text of the module _version for a version."""
    return ("# Written by the build from the project's version (the top CMakeLists.txt).\n"
            f'VERSION = "{version}"\n')


def from_generated_module(text: str) -> str | None:
    match = _GENERATED_VERSION.search(text)
    return match.group(1) if match else None


def find(package: pathlib.Path) -> str | None:
    """The version for the package folder: from its module _version, or else
    from the CMakeLists.txt of the checkout it lies in."""
    try:
        return from_generated_module((package / GENERATED_MODULE).read_text(encoding="utf-8"))
    except OSError:
        pass
    try:
        return from_cmake_lists((package.parent.parent / "CMakeLists.txt").read_text(encoding="utf-8"))
    except OSError:
        return None
