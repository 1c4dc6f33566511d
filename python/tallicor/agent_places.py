"""The agent's fixed places that the package looks at, as the call interface
library has them compiled in: those of cmake/SystemPaths.cmake below the
library's root prefix (see project_facts). They are only looked at, to
explain why the request lock was not taken; nothing here is ever written."""
from __future__ import annotations

import pathlib

from . import project_facts

_FACTS = project_facts.find(pathlib.Path(__file__).parent)

#: Prepended to every place: empty for a real installation; KVE_ROOT_PREFIX
#: in an installation made by CMake, as for the library; the tests put the
#: build's sandbox root here.
ROOT_PREFIX = _FACTS.root_prefix if _FACTS else ""

#: The agent's request folder, which the agent makes when it first runs;
#: None in a copy of the package that knows no places.
REQUEST_DIRECTORY = _FACTS.system_paths.get("AgentRequestDirectoryPath") if _FACTS else None

#: The request lock's file in that folder.
LOCK_FILE_NAME = "lockfile"


def request_directory() -> str | None:
    return None if REQUEST_DIRECTORY is None else ROOT_PREFIX + REQUEST_DIRECTORY


def lock_file() -> str | None:
    directory = request_directory()
    return None if directory is None else f"{directory}/{LOCK_FILE_NAME}"
