"""The agent's fixed places that the package looks at, as the call interface
library has them compiled in: those of cmake/SystemPaths.cmake below the
library's root prefix (see project_facts). They are only ever read: the
version file, the configuration and the data folder for what a report tells
of the agent's own files. (Why the request lock was not taken is the
library's to say: see request_lock.)"""
from __future__ import annotations

import pathlib

from . import project_facts

_FACTS = project_facts.find(pathlib.Path(__file__).parent)
_PATHS = _FACTS.system_paths if _FACTS else {}

#: Prepended to every place: empty for a real installation; KVE_ROOT_PREFIX
#: in an installation made by CMake, as for the library; the tests put the
#: build's sandbox root here.
ROOT_PREFIX = _FACTS.root_prefix if _FACTS else ""

# Each place below the root; None in a copy of the package that knows no
# places, where nothing is looked at.
#: The agent's request folder, which the agent makes when it first runs.
REQUEST_DIRECTORY = _PATHS.get("AgentRequestDirectoryPath")
#: The version file every agent keeps in its bundle.
VERSION_FILE = _PATHS.get("AgentVersionFilePath")
#: The reference agent's configuration, which names each site's folder.
CONFIG_FILE = _PATHS.get("AgentConfigFilePath")
#: The folder of the sites' folders.
DATA_DIRECTORY = _PATHS.get("AgentDataDirectoryPath")


def place(path: str | None) -> str | None:
    """The path below the root prefix; None for a place the package does not know."""
    return None if path is None else ROOT_PREFIX + path

