"""Where a report goes, as the tools people trust write their output.

Standard output and anything that is not a regular file (a terminal, a
device, a FIFO, a socket, a name of an open descriptor such as /dev/stdout or
/proc/self/fd/N) are written in place, never replaced. A regular file, or a
new one, is written beside its name and moved over it only when complete: a
reader never sees half a report, and a failed or ended run leaves nothing
behind. Every place is checked before the request runs, and every write is
checked in full."""
from __future__ import annotations

import errno
import fcntl
import os
import re
import select
import signal
import socket
import stat
import tempfile

from .signals import ending_signals_mask

#: A new report file's mode, whatever the creation mask; with --private.
PUBLIC_MODE = 0o644
PRIVATE_MODE = 0o600

STANDARD_OUTPUT = "standard output"

# A chain of links longer than this is the kernel's ELOOP too.
_MAX_LINKS = 40
# The folders whose entries are the open descriptors of a process.
_DESCRIPTOR_FOLDER = re.compile(r"/proc/([0-9]+)(?:/task/[0-9]+)?/fd")


class OutputError(Exception):
    """The report cannot be written where asked; the message says why."""


class ReaderGone(OutputError):
    """The reader of a pipe, FIFO or socket went away (EPIPE): an ending
    that shells expect and that needs no message."""


def _failure(place: str, error: OSError) -> OutputError:
    if error.errno == errno.EPIPE:
        return ReaderGone(f"the reader of {place} went away")
    return OutputError(f"cannot write the report to {place}: {error.strerror or error}")


def write_all(descriptor: int, data: bytes) -> None:
    """Writes every byte, through short writes and a descriptor that another
    process left non-blocking; an error of any write raises OSError."""
    view = memoryview(data)
    while view:
        try:
            written = os.write(descriptor, view)
        except BlockingIOError:
            select.select([], [descriptor], [])
            continue
        if written == 0:
            raise OSError(errno.EIO, "the write took nothing")
        view = view[written:]


class Destination:
    """Where the report goes: checked when made, written once, closed."""

    name = STANDARD_OUTPUT

    def is_terminal(self) -> bool:
        return False

    def write(self, data: bytes) -> None:
        raise NotImplementedError

    def close(self) -> None:
        """Gives back what the destination holds; after a failed or missing
        write, also takes away anything written."""


class InPlace(Destination):
    """An open descriptor written where it stands. If it is a regular file
    (standard output sent to one), what a failed write left is cut off
    again, so that no part of a report stays behind."""

    def __init__(self, descriptor: int, name: str, owned: bool) -> None:
        self.name = name
        self._descriptor = descriptor
        self._owned = owned
        self._start: int | None = None
        status = os.fstat(descriptor)
        appends = bool(_status_flags(descriptor) & os.O_APPEND)
        if stat.S_ISREG(status.st_mode) and not appends:
            self._start = os.lseek(descriptor, 0, os.SEEK_CUR)

    def is_terminal(self) -> bool:
        return os.isatty(self._descriptor)

    def write(self, data: bytes) -> None:
        try:
            write_all(self._descriptor, data)
        except OSError as error:
            self._cut_off()
            raise _failure(self.name, error) from None

    def _cut_off(self) -> None:
        if self._start is not None:
            try:
                os.ftruncate(self._descriptor, self._start)
            except OSError:
                pass  # the write's own error is the one to report

    def close(self) -> None:
        if self._owned:
            os.close(self._descriptor)
            self._owned = False


class Replacement(Destination):
    """A regular file (or a new one, or a link that is replaced, never
    written through) made complete beside its name and moved over it. An
    existing file keeps its owner and mode (--private takes away the group's
    and others' access); a new one is PUBLIC_MODE or PRIVATE_MODE."""

    def __init__(self, path: str, existing: os.stat_result | None, private: bool) -> None:
        self.name = path
        self._path = path
        self._folder = os.path.dirname(os.path.abspath(path))
        self._prefix = f".{os.path.basename(path)}."
        self._temporary: str | None = None
        self._owner: tuple[int, int] | None = None
        if existing is None:
            self._mode = PRIVATE_MODE if private else PUBLIC_MODE
        else:
            self._mode = stat.S_IMODE(existing.st_mode) & (0o700 if private else 0o777)
            self._owner = (existing.st_uid, existing.st_gid)
            _check_owner_can_be_kept(path, self._owner)
        # A file made and taken away again shows that the folder takes new
        # ones, before the request runs rather than after.
        self._make_temporary()
        self._remove_temporary()

    def write(self, data: bytes) -> None:
        descriptor = self._make_temporary()
        try:
            try:
                if self._owner is not None and self._owner != _own_ids():
                    os.fchown(descriptor, *self._owner)
                os.fchmod(descriptor, self._mode)
                write_all(descriptor, data)
                os.fsync(descriptor)  # a full disk may only say so here
            finally:
                os.close(descriptor)
            with ending_signals_mask(signal.SIG_BLOCK):
                os.replace(self._require_temporary(), self._path)
                self._temporary = None
        except OSError as error:
            raise _failure(self._path, error) from None

    def close(self) -> None:
        self._remove_temporary()

    def _make_temporary(self) -> int:
        # Held back from making the file until its name is kept, so that an
        # ending signal never leaves a file that nobody removes.
        with ending_signals_mask(signal.SIG_BLOCK):
            try:
                descriptor, self._temporary = tempfile.mkstemp(prefix=self._prefix, dir=self._folder)
            except OSError as error:
                raise OutputError(f"cannot write {self._path}: {error.strerror}") from None
        return descriptor

    def _require_temporary(self) -> str:
        assert self._temporary is not None
        return self._temporary

    def _remove_temporary(self) -> None:
        with ending_signals_mask(signal.SIG_BLOCK):
            if self._temporary is not None:
                try:
                    os.unlink(self._temporary)
                except FileNotFoundError:
                    pass
                self._temporary = None


def _own_ids() -> tuple[int, int]:
    return os.geteuid(), os.getegid()


def _check_owner_can_be_kept(path: str, owner: tuple[int, int]) -> None:
    uid, gid = owner
    if os.geteuid() == 0:
        return
    if uid != os.geteuid() or (gid != os.getegid() and gid not in os.getgroups()):
        raise OutputError(f"cannot write {path}: it belongs to another user or group "
                          f"(uid {uid}, gid {gid}), which a new file of ours could not keep")


def _status_flags(descriptor: int) -> int:
    return fcntl.fcntl(descriptor, fcntl.F_GETFL)


def _descriptor_of(path: str) -> tuple[int, int] | None:
    """(process, descriptor) when path is an entry of a /proc/PID/fd folder."""
    match = _DESCRIPTOR_FOLDER.fullmatch(os.path.realpath(os.path.dirname(path)))
    name = os.path.basename(path)
    if match is None or not name.isascii() or not name.isdigit():
        return None
    return int(match.group(1)), int(name)


def _follow(path: str) -> tuple[str, os.stat_result | None, tuple[int, int] | None]:
    """Where a chain of links ends: the last name, its status (None when
    nothing is there) and, for a name of an open descriptor, its process and
    number."""
    current = os.path.abspath(path)
    for _ in range(_MAX_LINKS):
        descriptor = _descriptor_of(current)
        if descriptor is not None:
            return current, None, descriptor
        try:
            status = os.lstat(current)
        except FileNotFoundError:
            return current, None, None
        if not stat.S_ISLNK(status.st_mode):
            return current, status, None
        current = os.path.join(os.path.dirname(current), os.readlink(current))
    raise OSError(errno.ELOOP, os.strerror(errno.ELOOP), path)


def _open_in_place(path: str, status: os.stat_result) -> Destination:
    if stat.S_ISSOCK(status.st_mode):
        connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            connection.connect(path)
        except OSError:
            connection.close()
            raise
        return InPlace(connection.detach(), path, owned=True)
    # A FIFO waits here for its reader, as a shell's redirection would. A
    # regular file is reached here only through another process's descriptor.
    truncate = os.O_TRUNC if stat.S_ISREG(status.st_mode) else 0
    descriptor = os.open(path, os.O_WRONLY | os.O_NOCTTY | os.O_CLOEXEC | truncate)
    return InPlace(descriptor, path, owned=True)


def destination(path: str | None, private: bool = False,
                closed: frozenset[int] = frozenset()) -> Destination:
    """The destination for --output: None or "-" for standard output.
    closed: the standard descriptors the process started without (found
    before anything could take their numbers), which are no place to write."""
    if path is None or path == "-":
        if 1 in closed:
            raise OutputError("standard output is closed; give --output FILE, or "
                              "--output /dev/null to throw the report away")
        return InPlace(1, STANDARD_OUTPUT, owned=False)
    try:
        return _destination(path, private, closed)
    except OSError as error:
        raise OutputError(f"cannot write {path}: {error.strerror or error}") from None


def _destination(path: str, private: bool, closed: frozenset[int]) -> Destination:
    try:
        named = os.lstat(path)
    except FileNotFoundError:
        return Replacement(path, None, private)
    if stat.S_ISREG(named.st_mode):
        return Replacement(path, named, private)
    if stat.S_ISDIR(named.st_mode):
        raise IsADirectoryError(errno.EISDIR, os.strerror(errno.EISDIR), path)
    if not stat.S_ISLNK(named.st_mode):
        return _open_in_place(path, named)
    final, status, descriptor = _follow(path)
    if descriptor is not None:
        process, number = descriptor
        if process == os.getpid():
            if number in closed:
                raise OSError(errno.EBADF, f"descriptor {number} is closed", path)
            return InPlace(os.dup(number), path, owned=True)
        return _open_in_place(final, os.stat(final))
    if status is None or stat.S_ISREG(status.st_mode):
        # A link to a file or to nothing: the link is replaced by the report.
        return Replacement(path, None, private)
    if stat.S_ISDIR(status.st_mode):
        raise IsADirectoryError(errno.EISDIR, os.strerror(errno.EISDIR), path)
    return _open_in_place(path, status)
