"""tallicor-report: runs one compliance request and writes its report.

    tallicor-report -c URL DOC [--flags N] [--format text|json|junit|tap|html] [--output FILE]

Exit status: 0 when every item passed, 2 when any item did not, 1 when the
request itself (or writing the report) failed, 64 for a wrong command line,
130 after Ctrl-C.
"""
from __future__ import annotations

import argparse
import errno
import os
import sys
import tempfile
from typing import Callable, List, Optional, TextIO

from . import formats
from .report import ALL_FLAGS, AgentError, ComplianceError, evaluate

EXIT_PASSED = 0
EXIT_REQUEST_FAILED = 1
EXIT_ITEMS_NOT_PASSED = 2
EXIT_USAGE = 64  # EX_USAGE of sysexits.h
EXIT_INTERRUPTED = 130  # as a shell reports a run ended by SIGINT

PROGRAM = "tallicor-report"
_REPORT_MODE = 0o644
_BAR_WIDTH = 40


class _Parser(argparse.ArgumentParser):
    def error(self, message: str) -> None:  # type: ignore[override]
        self.print_usage(sys.stderr)
        self.exit(EXIT_USAGE, f"{self.prog}: {message}\n")


def _flags(word: str) -> int:
    if not word.isdigit() or int(word) > ALL_FLAGS:
        raise argparse.ArgumentTypeError(f"{word!r} is not a number from 0 to {int(ALL_FLAGS)}")
    return int(word)


def _parser() -> argparse.ArgumentParser:
    parser = _Parser(prog=PROGRAM, description="Asks the KVE agent to evaluate a compliance "
                     "document and writes a report of the results.")
    parser.add_argument("-c", nargs=2, metavar=("URL", "DOC"), required=True,
                        help="the site's gather URL and the compliance document")
    parser.add_argument("--flags", type=_flags, default=0, metavar="N",
                        help="request flags, the sum of 1 (gather), 2 (evaluate all), "
                             "4 (idle CPU usage) and 8 (action hint); default 0")
    parser.add_argument("--format", choices=formats.FORMAT_NAMES, default="text",
                        help="report format (default text)")
    parser.add_argument("--output", metavar="FILE",
                        help="write the report to FILE instead of standard output")
    return parser


class _ProgressBar:
    """A bar on standard error, redrawn in place; only on a terminal."""

    def __init__(self, stream: TextIO) -> None:
        self._stream = stream
        self._drawn = False

    def __call__(self, percent: int) -> None:
        percent = max(0, min(100, percent))
        filled = _BAR_WIDTH * percent // 100
        self._stream.write(f"\r[{'#' * filled}{'.' * (_BAR_WIDTH - filled)}] {percent:3d}%")
        self._stream.flush()
        self._drawn = True

    def clear(self) -> None:
        if self._drawn:
            self._stream.write("\r" + " " * (_BAR_WIDTH + 7) + "\r")
            self._stream.flush()


class _Output:
    """Where the report goes. A file is made beside its final place before the
    request runs, so that a place that cannot be written is known at once, and
    it is moved over the name only when complete: never written through a
    link, never left half-written."""

    def __init__(self, path: Optional[str]) -> None:
        self._path = path
        self._temporary: Optional[str] = None
        if path is not None:
            if os.path.isdir(path):
                raise IsADirectoryError(errno.EISDIR, os.strerror(errno.EISDIR), path)
            directory = os.path.dirname(os.path.abspath(path))
            descriptor, self._temporary = tempfile.mkstemp(
                prefix=f".{os.path.basename(path)}.", dir=directory)
            os.close(descriptor)
            os.chmod(self._temporary, _REPORT_MODE)

    def write(self, text: str) -> None:
        if self._temporary is None:
            sys.stdout.write(text)
            sys.stdout.flush()
            return
        with open(self._temporary, "w", encoding="utf-8") as stream:
            stream.write(text)
        os.replace(self._temporary, self._path)
        self._temporary = None

    def discard(self) -> None:
        if self._temporary is not None:
            os.unlink(self._temporary)
            self._temporary = None


def _fail(message: str) -> int:
    print(f"{PROGRAM}: {message}", file=sys.stderr)
    return EXIT_REQUEST_FAILED


def _run(arguments: argparse.Namespace, output: _Output) -> int:
    url, document = arguments.c
    bar = _ProgressBar(sys.stderr) if sys.stderr.isatty() else None
    try:
        report = evaluate(url, document, arguments.flags, on_progress=bar)
    finally:
        if bar is not None:
            bar.clear()
    render: Callable = formats.FORMATS[arguments.format]
    output.write(render(report))
    return EXIT_PASSED if report.passed else EXIT_ITEMS_NOT_PASSED


def main(argv: Optional[List[str]] = None) -> int:
    """Runs the command with the given arguments; its exit status."""
    arguments = _parser().parse_args(argv)
    try:
        output = _Output(arguments.output)
    except OSError as error:
        return _fail(f"cannot write {arguments.output}: {error.strerror}")
    try:
        return _run(arguments, output)
    except (ComplianceError, AgentError) as error:
        return _fail(str(error))
    except OSError as error:
        return _fail(f"cannot write {arguments.output or 'the report'}: {error.strerror}")
    except KeyboardInterrupt:
        print(f"{PROGRAM}: interrupted; the request was closed", file=sys.stderr)
        return EXIT_INTERRUPTED
    finally:
        output.discard()


def run() -> None:
    """The console entry point."""
    sys.exit(main())
