"""The agent's fixed places that the package looks at, as the call interface
library has them compiled in (cmake/SystemPaths.cmake gives them; the build
checks that these agree). They are only looked at, to explain why the request
lock was not taken; nothing here is ever written."""
from __future__ import annotations

#: Prepended to every place: empty for a real installation; the build's
#: sandbox root for the tests, and KVE_ROOT_PREFIX in an installation made
#: by CMake, as for the library.
ROOT_PREFIX = ""

#: The agent's request folder, which the agent makes when it first runs.
REQUEST_DIRECTORY = "/Library/Application Support/Velmar/KVE Agent/RequestDir"

#: The request lock's file in that folder.
LOCK_FILE_NAME = "lockfile"


def request_directory() -> str:
    return ROOT_PREFIX + REQUEST_DIRECTORY


def lock_file() -> str:
    return f"{request_directory()}/{LOCK_FILE_NAME}"
