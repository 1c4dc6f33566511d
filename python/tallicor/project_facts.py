"""What the package takes from the project, where each fact is written once:
the version in the top CMakeLists.txt (`project(... VERSION x.y.z ...)`),
and the agent's fixed places in cmake/SystemPaths.cmake, below the root
prefix the call interface library was built with.

A build of the package (its wheel and source archive, CMake's installation,
which runs this file as a program) writes them into the module _project
beside this one, always through generated_module; the package used in
place from a checkout (the tests, an editable install) reads them from the
checkout's files. This module stands alone, so that the build backend can
load it by its path."""
from __future__ import annotations

import ast
import functools
import pathlib
import re
import sys
from dataclasses import dataclass, field

#: The module a build writes, beside this one.
GENERATED_MODULE = "_project.py"

_PROJECT_VERSION = re.compile(r"^\s*project\s*\([^)]*?\bVERSION\s+([0-9]+(?:\.[0-9]+){0,3})\b",
                              re.MULTILINE | re.IGNORECASE)
_SYSTEM_PATHS = re.compile(r"^set\(KVE_SYSTEM_PATHS\b(.*?)\)", re.MULTILINE | re.DOTALL)
_SYSTEM_PATH = re.compile(r'^\s*([A-Za-z]+)\s+"([^"\\]*)"', re.MULTILINE)
_COMMENT = re.compile(r"#[^\n]*")  # no path holds a '#'


@dataclass(frozen=True)
class ProjectFacts:
    version: str
    #: Prepended to every fixed place: empty for the real places.
    root_prefix: str = ""
    #: Each fixed place by its name in cmake/SystemPaths.cmake.
    system_paths: dict[str, str] = field(default_factory=dict)


def from_checkout(cmake_lists: str, system_paths: str) -> ProjectFacts | None:
    """The facts as the top CMakeLists.txt and cmake/SystemPaths.cmake give them."""
    version = _PROJECT_VERSION.search(cmake_lists)
    paths = _SYSTEM_PATHS.search(_COMMENT.sub("", system_paths))
    if version is None or paths is None:
        return None
    return ProjectFacts(version.group(1), "", dict(_SYSTEM_PATH.findall(paths.group(1))))


def generated_module(facts: ProjectFacts) -> str:
    """The text of the module _project for these facts."""
    return ("# Written by the build from the project's version (the top CMakeLists.txt) and\n"
            "# the agent's fixed places (cmake/SystemPaths.cmake).\n"
            f"VERSION = {facts.version!r}\n"
            f"ROOT_PREFIX = {facts.root_prefix!r}\n"
            f"SYSTEM_PATHS = {facts.system_paths!r}\n")


def from_generated_module(text: str) -> ProjectFacts | None:
    """The facts of a module _project, read without running it."""
    values = {}
    for statement in ast.parse(text).body:
        if isinstance(statement, ast.Assign) and len(statement.targets) == 1 \
                and isinstance(statement.targets[0], ast.Name):
            values[statement.targets[0].id] = ast.literal_eval(statement.value)
    try:
        return ProjectFacts(str(values["VERSION"]), str(values["ROOT_PREFIX"]),
                            {str(name): str(path) for name, path in values["SYSTEM_PATHS"].items()})
    except (KeyError, AttributeError):
        return None


@functools.cache  # several of the package's modules ask, each at import
def find(package: pathlib.Path) -> ProjectFacts | None:
    """The facts for the package folder: from its module _project, or else
    from the checkout it lies in; None when neither is there."""
    try:
        return from_generated_module((package / GENERATED_MODULE).read_text(encoding="utf-8"))
    except OSError:
        pass
    return _from_checkout_folder(package.parent.parent)


def _from_checkout_folder(source: pathlib.Path) -> ProjectFacts | None:
    try:
        return from_checkout((source / "CMakeLists.txt").read_text(encoding="utf-8"),
                             (source / "cmake" / "SystemPaths.cmake").read_text(encoding="utf-8"))
    except OSError:
        return None


def main(arguments: list[str]) -> int:
    """project_facts.py <checkout> <root prefix> <module to write>: what
    CMake's installation of the package runs."""
    if len(arguments) != 3:
        print("usage: project_facts.py <checkout> <root prefix> <module to write>", file=sys.stderr)
        return 2
    source, root_prefix, target = arguments
    facts = _from_checkout_folder(pathlib.Path(source))
    if facts is None:
        print(f"project_facts.py: no project facts in {source}", file=sys.stderr)
        return 1
    text = generated_module(ProjectFacts(facts.version, root_prefix, facts.system_paths))
    try:
        pathlib.Path(target).write_text(text, encoding="utf-8")
    except OSError as error:
        print(f"project_facts.py: cannot write {target}: {error.strerror}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
