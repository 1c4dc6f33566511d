"""Where a report goes, as the tools people trust write their output.

Standard output and anything that is not a regular file (a terminal, a
device, a FIFO, a socket, a name of an open descriptor such as /dev/stdout or
/proc/self/fd/N) are written in place, never replaced. A regular file, or a
new one, is written as a file without a name in its folder (O_TMPFILE) and
given a name only when complete, which is then moved over the file's: a
reader never sees half a report, and a failed or ended run leaves nothing
behind, even one killed by SIGKILL. Where the file system has no such
files, the report is written under a temporary name; what a run killed then
leaves is removed by a later run in that folder once it is an hour old.
Every place is checked before the request runs, and every write is checked
in full."""
from __future__ import annotations

import errno
import fcntl
import os
import re
import secrets
import select
import signal
import socket
import stat
import time

from .signals import ending_signals_mask

#: A new report file's mode, whatever the creation mask; with --private.
PUBLIC_MODE = 0o644
PRIVATE_MODE = 0o600

STANDARD_OUTPUT = "standard output"

# A chain of links longer than this is the kernel's ELOOP too.
_MAX_LINKS = 40
# The folders whose entries are the open descriptors of a process.
_DESCRIPTOR_FOLDER = re.compile(r"/proc/([0-9]+)(?:/task/[0-9]+)?/fd")
# Where a descriptor of this process can be named to give its file a name.
_OWN_DESCRIPTORS = "/proc/self/fd"

#: A temporary report's name: "." and the report's name, eight random
#: characters, and this ending, which tells a later run that it is ours.
TEMPORARY_ENDING = "~tallicor-report"
_TEMPORARY_NAME = re.compile(r"\..*\.[a-z0-9_]{8}" + re.escape(TEMPORARY_ENDING), re.DOTALL)
_RANDOM_CHARACTERS = "abcdefghijklmnopqrstuvwxyz0123456789_"
_RANDOM_LENGTH = 8
#: A temporary of ours untouched this long is what a killed run left.
STALE_SECONDS = 3600
# The longest name a folder entry can have, in bytes.
_NAME_MAX = 255
# What open() says when the file system makes no files without a name.
_NO_UNNAMED_FILES = frozenset({errno.EOPNOTSUPP, errno.EISDIR, errno.EINVAL})


# A report goes out in pieces of about this many characters: small enough
# that their buffers stay below the C library's threshold for memory of its
# own mapping, which would be mapped, faulted in and given back per piece at
# several times the cost of the writing itself.
_CHUNK_CHARACTERS = 1 << 15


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
    """Where the report goes: checked when made, written piece by piece,
    finished once complete, closed."""

    name = STANDARD_OUTPUT

    def is_terminal(self) -> bool:
        return False

    def is_regular_file(self) -> bool:
        """True when the report lands in a regular file, which gets no colours."""
        return True

    def terminal_width(self) -> int | None:
        """The terminal's columns, when the destination is one."""
        return None

    def write(self, data: bytes) -> None:
        """Adds data to the report."""
        raise NotImplementedError

    def finish(self) -> None:
        """The report is complete: it is put in place."""

    def discard(self) -> None:
        """Takes away what was written so far, where that can be done (a
        file, not a pipe), so that what comes next stands alone."""

    def close(self) -> None:
        """Gives back what the destination holds; unless the report was
        finished, also takes away anything written."""


class InPlace(Destination):
    """An open descriptor written where it stands. If it is a regular file
    (standard output sent to one), what a failed or unfinished report left
    is cut off again, so that no part of a report stays behind."""

    def __init__(self, descriptor: int, name: str, owned: bool) -> None:
        self.name = name
        self._descriptor = descriptor
        self._owned = owned
        self._start: int | None = None
        self._written = False
        status = os.fstat(descriptor)
        self._regular = stat.S_ISREG(status.st_mode)
        appends = bool(_status_flags(descriptor) & os.O_APPEND)
        if self._regular and not appends:
            self._start = os.lseek(descriptor, 0, os.SEEK_CUR)

    def is_terminal(self) -> bool:
        return os.isatty(self._descriptor)

    def is_regular_file(self) -> bool:
        return self._regular

    def terminal_width(self) -> int | None:
        try:
            return os.get_terminal_size(self._descriptor).columns or None
        except OSError:
            return None

    def write(self, data: bytes) -> None:
        self._written = True
        try:
            write_all(self._descriptor, data)
        except OSError as error:
            self._cut_off()
            raise _failure(self.name, error) from None

    def finish(self) -> None:
        self._start = None

    def discard(self) -> None:
        if self._start is not None and self._written:
            self._cut_off()
            os.lseek(self._descriptor, self._start, os.SEEK_SET)
        self._written = False

    def _cut_off(self) -> None:
        if self._start is not None and self._written:
            try:
                os.ftruncate(self._descriptor, self._start)
            except OSError:
                pass  # the write's own error is the one to report

    def close(self) -> None:
        self._cut_off()
        self._start = None
        if self._owned:
            os.close(self._descriptor)
            self._owned = False


class Replacement(Destination):
    """A regular file (or a new one, or a link that is replaced, never
    written through) made complete beside its name and moved over it. An
    existing file keeps its owner and mode (--private takes away the group's
    and others' access); a new one is PUBLIC_MODE or PRIVATE_MODE.

    The report is written into a file without a name in the folder
    (O_TMPFILE), which nothing can leave behind. Once complete it is linked
    into the folder under a temporary name, through /proc/self/fd (linkat
    cannot replace a name), and that name moved over the report's: the only
    moment a kill leaves a name is between the two. Where the file system
    makes no files without a name, the report is written under the
    temporary name from the start. Either way a later run in the folder
    removes a temporary of ours left for an hour (sweep_stale_temporaries)."""

    def __init__(self, path: str, existing: os.stat_result | None, private: bool) -> None:
        self.name = path
        self._path = path
        self._base = os.path.basename(path)
        self._prefix = _temporary_prefix(self._base)
        self._descriptor: int | None = None
        self._temporary: str | None = None
        self._owner: tuple[int, int] | None = None
        if existing is None:
            self._mode = PRIVATE_MODE if private else PUBLIC_MODE
        else:
            self._mode = stat.S_IMODE(existing.st_mode) & (0o700 if private else 0o777)
            self._owner = (existing.st_uid, existing.st_gid)
            _check_owner_can_be_kept(path, self._owner)
        self._folder, readable = _open_folder(os.path.dirname(os.path.abspath(path)))
        try:
            if readable:  # a folder we may not read is not ours to tidy
                sweep_stale_temporaries(self._folder)
            # A file made and taken away again shows that the folder takes
            # new ones, before the request runs rather than after.
            self._begin()
            self._discard()
        except BaseException:
            os.close(self._folder)
            raise

    def write(self, data: bytes) -> None:
        try:
            if self._descriptor is None:
                self._begin()
            assert self._descriptor is not None
            write_all(self._descriptor, data)
        except OSError as error:
            raise _failure(self._path, error) from None

    def finish(self) -> None:
        try:
            if self._descriptor is None:
                self._begin()
            assert self._descriptor is not None
            os.fsync(self._descriptor)  # a full disk may only say so here
            with ending_signals_mask(signal.SIG_BLOCK):
                if self._temporary is None:
                    self._temporary = self._link()
                os.replace(self._temporary, self._base, src_dir_fd=self._folder,
                           dst_dir_fd=self._folder)
                self._temporary = None
        except OSError as error:
            raise _failure(self._path, error) from None
        finally:
            self._discard()

    def discard(self) -> None:
        self._discard()

    def close(self) -> None:
        self._discard()
        if self._folder >= 0:
            os.close(self._folder)
            self._folder = -1

    def _begin(self) -> None:
        """Makes the file the report is written into, with the report's
        owner and mode."""
        # Held back from making the file until its name is kept, so that an
        # ending signal never leaves a file that nobody removes.
        with ending_signals_mask(signal.SIG_BLOCK):
            try:
                self._descriptor = self._unnamed_file()
                if self._descriptor is None:
                    self._descriptor, self._temporary = self._named_file()
            except OSError as error:
                raise OutputError(f"cannot write {self._path}: {error.strerror}") from None
        try:
            if self._owner is not None and self._owner != _own_ids():
                os.fchown(self._descriptor, *self._owner)
            os.fchmod(self._descriptor, self._mode)
        except OSError as error:
            raise _failure(self._path, error) from None

    def _unnamed_file(self) -> int | None:
        """A file without a name in the folder, or None where the file
        system makes none (or no /proc lets it be named later)."""
        try:
            descriptor = os.open(".", os.O_TMPFILE | os.O_WRONLY | os.O_CLOEXEC, self._mode,
                                 dir_fd=self._folder)
        except OSError as error:
            if error.errno in _NO_UNNAMED_FILES:
                return None
            raise
        if not os.path.exists(f"{_OWN_DESCRIPTORS}/{descriptor}"):
            os.close(descriptor)
            return None
        return descriptor

    def _named_file(self) -> tuple[int, str]:
        while True:
            name = self._temporary_name()
            try:
                descriptor = os.open(name, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW
                                     | os.O_CLOEXEC, self._mode, dir_fd=self._folder)
            except FileExistsError:
                continue
            return descriptor, name

    def _link(self) -> str:
        """Names the complete file without a name: a temporary name, given
        through the descriptor's entry in /proc (linkat follows it there)."""
        while True:
            name = self._temporary_name()
            try:
                os.link(f"{_OWN_DESCRIPTORS}/{self._descriptor}", name, dst_dir_fd=self._folder,
                        follow_symlinks=True)
            except FileExistsError:
                continue
            return name

    def _temporary_name(self) -> str:
        random = "".join(secrets.choice(_RANDOM_CHARACTERS) for _ in range(_RANDOM_LENGTH))
        return f"{self._prefix}{random}{TEMPORARY_ENDING}"

    def _discard(self) -> None:
        with ending_signals_mask(signal.SIG_BLOCK):
            if self._descriptor is not None:
                os.close(self._descriptor)
                self._descriptor = None
            if self._temporary is not None:
                try:
                    os.unlink(self._temporary, dir_fd=self._folder)
                except FileNotFoundError:
                    pass
                self._temporary = None


class Chunks:
    """A format's pieces gathered into chunks, each encoded and written to
    the destination as it fills: the report is never held whole."""

    def __init__(self, destination: Destination, encoding: str = "utf-8") -> None:
        self._destination = destination
        self._encoding = encoding
        self._pieces: list[str] = []
        self._size = 0

    def __call__(self, piece: str) -> None:
        self._pieces.append(piece)
        self._size += len(piece)
        if self._size >= _CHUNK_CHARACTERS:
            self.flush()

    def flush(self) -> None:
        if self._pieces:
            text = "".join(self._pieces)
            self._pieces, self._size = [], 0
            self._destination.write(text.encode(self._encoding, errors="replace"))


def _temporary_prefix(base: str) -> str:
    """"." and as much of the report's name as leaves room for the rest of
    a temporary name within the longest name a folder entry may have."""
    room = _NAME_MAX - 2 - _RANDOM_LENGTH - len(TEMPORARY_ENDING)
    kept = os.fsencode(base)[:room].decode(errors="ignore") if len(os.fsencode(base)) > room \
        else base
    return f".{kept}."


def _open_folder(folder: str) -> tuple[int, bool]:
    """The report's folder, opened for reading its entries where it may be
    read (True), else only for naming files in it (False)."""
    try:
        return os.open(folder, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC), True
    except PermissionError:
        return os.open(folder, os.O_PATH | os.O_DIRECTORY | os.O_CLOEXEC), False


def sweep_stale_temporaries(folder: int) -> list[str]:
    """Removes from the folder what killed runs left: regular files named as
    our temporaries (TEMPORARY_ENDING), owned by this user, with a single
    link, not written to for STALE_SECONDS. A live run's temporary is
    written to all the time and is gone within moments of its last write,
    so an hour apart it can only be a dead run's. The names removed."""
    removed = []
    now = time.time()
    try:
        entries = list(os.scandir(folder))
    except OSError:
        return []
    for entry in entries:
        if _TEMPORARY_NAME.fullmatch(entry.name) is None:
            continue
        try:
            status = entry.stat(follow_symlinks=False)
            if (stat.S_ISREG(status.st_mode) and status.st_uid == os.geteuid()
                    and status.st_nlink == 1
                    and now - status.st_mtime > STALE_SECONDS):
                os.unlink(entry.name, dir_fd=folder)
                removed.append(entry.name)
        except OSError:
            continue  # gone meanwhile, or not ours to remove
    return removed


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
