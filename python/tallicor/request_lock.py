"""Why the request lock was not taken, found out after the open failed with
-6: the call interface says only that, and a user needs to know whether to
wait, to ask for other rights, or to start the agent first."""
from __future__ import annotations

import ctypes
import errno
import fcntl
import os

from . import agent_places


class _FileLock(ctypes.Structure):
    """struct flock, laid out as the C library has it."""

    _fields_ = [("l_type", ctypes.c_short), ("l_whence", ctypes.c_short),
                ("l_start", ctypes.c_int64), ("l_len", ctypes.c_int64), ("l_pid", ctypes.c_int)]


def _holder(descriptor: int) -> int:
    """The process holding a lock that keeps a whole-file write lock out; 0 for none."""
    query = _FileLock(l_type=fcntl.F_WRLCK, l_whence=os.SEEK_SET, l_start=0, l_len=0)
    answer = _FileLock.from_buffer_copy(fcntl.fcntl(descriptor, fcntl.F_GETLK, bytes(query)))
    return int(answer.l_pid) if answer.l_type != fcntl.F_UNLCK else 0


def why_not_taken() -> str:
    """The reason, as one phrase (the same as the Tallicor tool's), looked for
    the way the library takes the lock: the lock file opened for reading and
    writing, never through a link, and its holder asked for."""
    directory, path = agent_places.request_directory(), agent_places.lock_file()
    if directory is None or path is None:
        return "this copy of the package does not know the agent's places to look why"
    try:
        os.stat(directory)
    except (FileNotFoundError, NotADirectoryError):
        return f"there is no request folder yet ({directory}); the agent makes it when it first runs"
    except OSError as error:
        return f"the request folder {directory} cannot be reached ({error.strerror})"
    try:
        descriptor = os.open(path, os.O_RDWR | os.O_NOFOLLOW | os.O_CLOEXEC | os.O_NOCTTY)
    except FileNotFoundError:
        # The library would have made it: the folder did not let it.
        if not os.access(directory, os.W_OK | os.X_OK, effective_ids=True):
            return f"the lock file cannot be made in {directory} ({os.strerror(errno.EACCES)})"
        return f"the lock file {path} was missing a moment ago; try again"
    except OSError as error:
        if error.errno == errno.ELOOP:
            return f"the lock file {path} is a symbolic link, which is never followed"
        return f"the lock file {path} cannot be opened ({error.strerror})"
    try:
        holder = _holder(descriptor)
    except OSError as error:
        return f"the lock on {path} cannot be looked at ({error.strerror})"
    finally:
        os.close(descriptor)
    if holder:
        return f"another process holds it (process {holder})"
    return "another process held it a moment ago and has let it go since; try again"
