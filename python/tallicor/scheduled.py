"""What a run with --config keeps: the latest JSON report and the one before
it in the state folder (the one before is the next run's baseline), the
latest report as a page for the panel, and the metrics in the node exporter's
textfile folder. Every file is replaced whole (output.Replacement), so that
neither the collector nor the panel ever reads half of one."""
from __future__ import annotations

import errno
import os
import stat
import sys
from collections.abc import Callable

from . import continuity, output
from .config import (LATEST_HTML, LATEST_JSON, PREVIOUS_JSON, STATE_DIRECTORY_MODE, Config)
from .formats.common import visible


def replace_file(path: str, data: bytes) -> None:
    """Writes path whole, beside it first; OutputError says what went wrong."""
    destination = output.destination(path)
    try:
        destination.write(data)
        destination.finish()
    finally:
        destination.close()


class Kept:
    """The files a configured run keeps, each written piece by piece into a
    file without a name (output.Replacement) while the request is open, and
    put in place together once the request closed as it should."""

    def __init__(self) -> None:
        self._files: list[tuple[output.Destination, Callable[[], None] | None]] = []

    def write(self, path: str, write: Callable[[output.Chunks], None],
              before_placing: Callable[[], None] | None = None) -> None:
        """Writes the file at path with write, which hands its pieces to the
        Chunks it is given; before_placing runs just before it is put in place."""
        destination = output.destination(path)
        self._files.append((destination, before_placing))
        chunks = output.Chunks(destination)
        write(chunks)
        chunks.flush()

    def finish(self) -> None:
        for destination, before_placing in self._files:
            if before_placing is not None:
                before_placing()
            destination.finish()

    def close(self) -> None:
        for destination, _ in self._files:
            destination.close()
        self._files = []


def prepare_state_directory(config: Config) -> None:
    """Makes the state folder (mode 0750) when it is not there, and checks
    that it is a folder of ours, not a link: nothing is written through one."""
    folder = config.state_directory
    if not folder:
        return
    try:
        os.mkdir(folder, STATE_DIRECTORY_MODE)
        os.chmod(folder, STATE_DIRECTORY_MODE)  # whatever the creation mask took away
    except FileExistsError:
        pass
    except OSError as error:
        raise output.OutputError(f"cannot make the state folder {folder}: "
                                 f"{error.strerror or error}") from None
    status = os.lstat(folder)
    if not stat.S_ISDIR(status.st_mode):
        raise output.OutputError(f"the state folder {folder} is not a folder")


def baseline(config: Config) -> continuity.Baseline | None:
    """The latest report of the state folder as the baseline; None when there
    is none, or when it cannot serve (another site, say, after the
    configuration changed): the run then goes on without one and says so."""
    if not config.state_directory:
        return None
    path = os.path.join(config.state_directory, LATEST_JSON)
    try:
        return continuity.load_baseline(path, config.site)
    except continuity.BaselineError as error:
        if not _missing(path):
            print(f"tallicor-report: {visible(str(error))}; this run has no baseline",
                  file=sys.stderr)
        return None


def _missing(path: str) -> bool:
    try:
        os.lstat(path)
    except OSError as error:
        return error.errno == errno.ENOENT
    return False


def keep(config: Config, kept: Kept, write_json: Callable[[output.Chunks], None],
         write_page: Callable[[output.Chunks], None]) -> None:
    """The latest report becomes the one before; the new one and its page
    become the latest, once kept.finish() puts them in place."""
    if not config.state_directory:
        return
    latest = os.path.join(config.state_directory, LATEST_JSON)
    previous = os.path.join(config.state_directory, PREVIOUS_JSON)

    def keep_the_one_before() -> None:
        if _missing(latest):
            return
        try:
            os.replace(latest, previous)
        except OSError as error:
            raise output.OutputError(f"cannot keep {latest} as the report before: "
                                     f"{error.strerror or error}") from None

    kept.write(latest, write_json, keep_the_one_before)
    kept.write(os.path.join(config.state_directory, LATEST_HTML), write_page)
