"""What a report tells of the agent's own files: its version, and the size
and SHA-256 of each compliance document evaluated.

The version comes from the version file every agent keeps in its bundle. The
documents are looked for where the reference agent keeps them: the site's
folder named in its configuration, below its data folder. Both are read at
the fixed places of an installation and only as far as that is safe: no link
is followed at the last step, only a regular file is read, and no more than
a bound; anything else is told as the reason a fact is missing, never raised.
"""
from __future__ import annotations

import errno
import hashlib
import os
import plistlib
import stat
from collections.abc import Iterator
from dataclasses import dataclass

from . import agent_places

#: A site's documents lie in this folder of the site's folder.
COMPLIANCE_FOLDER_NAME = "__Compliance"

# The reference agent reads no larger configuration or document.
_LARGEST_CONFIG_FILE = 1 << 20
LARGEST_DOCUMENT = 64 << 20
_LARGEST_VERSION_FILE = 64 << 10
_CHUNK = 64 << 10

_SITE_NAME_CHARACTERS = frozenset(
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-")


@dataclass(frozen=True)
class DocumentFile:
    """A compliance document as the report found it in the agent's data
    folder after the evaluation: its size and SHA-256, or why they are missing."""

    name: str
    size: int | None = None
    sha256: str | None = None  #: in lower-case hexadecimal
    problem: str = ""  #: why the file could not be read; empty when it was


class Unreadable(Exception):
    """A file of the agent that is not read, and why, in a few words."""


def _place(path: str | None) -> str:
    place = agent_places.place(path)
    if place is None:
        raise Unreadable("the package knows no place for it")
    return place


def _chunks(path: str, limit: int) -> Iterator[bytes]:
    """The bytes of the regular file at path, a piece at a time. A link, or
    anything but a regular file, is not opened (a FIFO would wait, a device
    could act on the opening); a file that grows past limit is refused when
    the read comes there, whatever its size said before."""
    try:
        before = os.lstat(path)
        if stat.S_ISLNK(before.st_mode):
            raise Unreadable("a link")
        if not stat.S_ISREG(before.st_mode):
            raise Unreadable("not a regular file")
        descriptor = os.open(path, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC
                             | os.O_NOCTTY)
    except OSError as error:
        raise Unreadable(_reason(error)) from None
    try:
        opened = os.fstat(descriptor)
        if (opened.st_dev, opened.st_ino) != (before.st_dev, before.st_ino) \
                or not stat.S_ISREG(opened.st_mode):
            raise Unreadable("replaced while being read")
        total = 0
        while chunk := os.read(descriptor, _CHUNK):
            total += len(chunk)
            if total > limit:
                raise Unreadable(f"larger than {limit} bytes")
            yield chunk
    except OSError as error:
        raise Unreadable(_reason(error)) from None
    finally:
        os.close(descriptor)


def _read(path: str, limit: int) -> bytes:
    return b"".join(_chunks(path, limit))


def _reason(error: OSError) -> str:
    if error.errno == errno.ELOOP:
        return "a link"
    return (error.strerror or str(error)).lower()


def agent_version() -> tuple[str | None, str]:
    """The agent's version from its bundle's version file, or None and why not."""
    try:
        content = plistlib.loads(_read(_place(agent_places.VERSION_FILE), _LARGEST_VERSION_FILE))
    except Unreadable as reason:
        return None, str(reason)
    except Exception:  # plistlib raises many kinds, its own and expat's, for what is no list
        return None, "not a property list"
    version = content.get("CFBundleVersion") if isinstance(content, dict) else None
    if not isinstance(version, str) or not version:
        return None, "no CFBundleVersion"
    return version, ""


def _site_folder(url: str) -> str:
    """The reference agent's folder of the site whose gather URL is url."""
    try:
        text = _read(_place(agent_places.CONFIG_FILE), _LARGEST_CONFIG_FILE)
    except Unreadable as reason:
        raise Unreadable(f"the agent's configuration: {reason}") from None
    wanted = url.encode("utf-8", "surrogateescape")
    for line in text.split(b"\n"):
        words = line.rstrip(b"\r").replace(b"\t", b" ").split()
        if len(words) == 3 and words[0] == b"site" and words[2] == wanted:
            name = words[1].decode("ascii", "replace")
            if name in (".", "..") or not set(name) <= _SITE_NAME_CHARACTERS:
                raise Unreadable("the agent's configuration gives this site no plain folder name")
            return os.path.join(_place(agent_places.DATA_DIRECTORY), name, COMPLIANCE_FOLDER_NAME)
    raise Unreadable("no site of the agent's configuration has this URL")


def _is_document_name(name: str) -> bool:
    """A name the reference agent takes for a document: printable ASCII
    ending in ".xml", so never a path."""
    return (len(name) > 4 and name.endswith(".xml") and name.isascii() and name.isprintable()
            and "/" not in name)


def _document_file(folder: str, name: str) -> DocumentFile:
    if not _is_document_name(name):
        return DocumentFile(name, problem="not a document name")
    digest = hashlib.sha256()
    size = 0
    try:
        for chunk in _chunks(os.path.join(folder, name), LARGEST_DOCUMENT):
            digest.update(chunk)
            size += len(chunk)
    except Unreadable as reason:
        return DocumentFile(name, problem=str(reason))
    return DocumentFile(name, size, digest.hexdigest())


def document_files(url: str, names: tuple[str, ...]) -> tuple[DocumentFile, ...]:
    """Each named document of the site whose gather URL is url, as far as it
    can be read now; that is after the agent read it, so a document changed
    meanwhile shows its new size and digest."""
    try:
        folder = _site_folder(url)
    except Unreadable as reason:
        return tuple(DocumentFile(name, problem=str(reason)) for name in names)
    return tuple(_document_file(folder, name) for name in names)
