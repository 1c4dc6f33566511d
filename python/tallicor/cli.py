"""tallicor-report: runs one compliance request and writes its report.

    tallicor-report -c URL DOC [--flags N] [--format FORMAT] [--output FILE]
                    [--private] [--allow-empty] [--baseline FILE] [--waivers FILE]
                    [--fail-on WHAT] [--prometheus-items WHICH]
    tallicor-report --config FILE [--format FORMAT] [--output FILE] ...
    tallicor-report diff OLD.json NEW.json [--format FORMAT] [--output FILE] ...

The exit statuses are listed in EXIT_STATUSES (and in --help).
"""
from __future__ import annotations

import argparse
import codecs
import locale
import os
import re
import signal
import sys
import textwrap
from types import FrameType
from typing import NoReturn, TextIO

from . import __version__, config, continuity, formats, output, run_plan, scheduled
from .formats.prometheus import DEFAULT_ITEMS, ITEM_CHOICES
from .formats.common import visible
from .report import (ALL_FLAGS, LIBRARY_NAME, LIBRARY_SEARCH, AgentError, AgentResponseError,
                     ComplianceError, LibraryError, Report, evaluate)

EXIT_PASSED = 0
EXIT_REQUEST_FAILED = 1
EXIT_ITEMS_NOT_PASSED = 2
EXIT_NO_ITEMS = 3
EXIT_USAGE = 64  # EX_USAGE of sysexits.h
EXIT_INTERRUPTED = 130  # as a shell reports a run ended by SIGINT

PROGRAM = "tallicor-report"
_BAR_WIDTH = 40
# The largest flags word read: more digits than this can only be out of range.
_FLAGS_DIGITS = 6


def _paragraph(text: str) -> str:
    return textwrap.fill(text, width=78, initial_indent="  ", subsequent_indent="  ",
                         break_on_hyphens=False) + "\n"


EXIT_STATUSES = f"""\
exit status:
  {EXIT_PASSED:<4} every item passed
  {EXIT_REQUEST_FAILED:<4} the request failed, or the report could not be written
  {EXIT_ITEMS_NOT_PASSED:<4} an item failed or could not be evaluated, and no live waiver
       covers it (with --fail-on regressions: such an item that regressed or is
       new; with --fail-on never: not at all)
  {EXIT_NO_ITEMS:<4} the evaluation gave no items (0 with --allow-empty)
  {EXIT_USAGE:<4} the command line was not understood, or a baseline, waiver or
       configuration file cannot be used (no request is made)
  {EXIT_INTERRUPTED:<4} interrupted by Ctrl-C (SIGINT); the request was closed
""" + _paragraph("SIGTERM and SIGHUP end the run as they end any program (a shell shows 143 "
                 "and 129), once the request is closed and nothing half-written is left; when "
                 "the reader of standard output goes away, the run ends quietly by SIGPIPE (141).")

LIBRARY_HELP = "library:\n" + _paragraph(
    f"The request runs through the call interface library {LIBRARY_NAME}, which the dynamic "
    f"loader looks for in {LIBRARY_SEARCH} (see ld.so(8)). The Debian package "
    f"libtallicor-compliance installs it there.")


class _Ended(Exception):
    """SIGTERM or SIGHUP arrived; the run is ended with its clean-up."""

    def __init__(self, number: int) -> None:
        super().__init__(signal.Signals(number).name)
        self.number = number


class _Parser(argparse.ArgumentParser):
    def error(self, message: str) -> NoReturn:
        self.print_usage(sys.stderr)
        self.exit(EXIT_USAGE, f"{self.prog}: {message}\n")


def _flags(word: str) -> int:
    # ASCII digits only: int() would also take '٣' or ' 3'.
    if re.fullmatch(f"[0-9]{{1,{_FLAGS_DIGITS}}}", word) is None or int(word) > ALL_FLAGS:
        raise argparse.ArgumentTypeError(
            f"{word!r} is not a number from 0 to {int(ALL_FLAGS)} (a sum of 1, 2, 4 and 8)")
    return int(word)


def _place(word: str) -> str:
    if not word:
        raise argparse.ArgumentTypeError("an empty name is no file; give a name, or - for "
                                         "standard output")
    return word


def _parser() -> argparse.ArgumentParser:
    parser = _Parser(prog=PROGRAM, description="Asks the KVE agent to evaluate a compliance "
                     "document and writes a report of the results.",
                     epilog=EXIT_STATUSES + "\n" + LIBRARY_HELP,
                     formatter_class=argparse.RawDescriptionHelpFormatter)
    request = parser.add_mutually_exclusive_group(required=True)
    request.add_argument("-c", nargs=2, metavar=("URL", "DOC"),
                         help="the site's gather URL and the compliance document")
    request.add_argument("--config", metavar="FILE", type=_place,
                         help="take the site, document, flags, waivers and outputs from FILE "
                              "(TOML; the scheduled evaluation's is "
                             f"{config.CONFIG_FILE}); keeps the latest reports in its state "
                             "folder, the one before as the baseline, and writes the metrics "
                             "to the node exporter's textfile folder")
    parser.add_argument("--flags", type=_flags, default=None, metavar="N",
                        help="request flags, the sum of 1 (gather), 2 (evaluate all), "
                             "4 (idle CPU usage) and 8 (action hint); default 0")
    parser.add_argument("--format", choices=formats.FORMAT_NAMES, default="text",
                        help="report format (default text)")
    parser.add_argument("--output", metavar="FILE", type=_place,
                        help="write the report to FILE instead of standard output (- for "
                             "standard output); a regular file is replaced when the report "
                             "is complete, anything else is written in place")
    parser.add_argument("--private", action="store_true",
                        help="make a new report file readable by its owner only (0600, "
                             "not 0644), and take the group's and others' access from an "
                             "existing one")
    parser.add_argument("--allow-empty", action="store_true",
                        help=f"exit with {EXIT_PASSED}, not {EXIT_NO_ITEMS}, when the "
                             "evaluation gives no items")
    run_plan.add_arguments(parser, _place)
    parser.add_argument("--version", action="version", version=f"{PROGRAM} {__version__}")
    return parser


def _diff_parser() -> argparse.ArgumentParser:
    parser = _Parser(prog=f"{PROGRAM} diff", description="Compares two JSON reports of "
                     "tallicor-report and writes the newer one with each item's change; "
                     "no agent is asked.", epilog=EXIT_STATUSES,
                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("old", metavar="OLD.json", type=_place, help="the earlier report")
    parser.add_argument("new", metavar="NEW.json", type=_place, help="the later report")
    parser.add_argument("--format", choices=formats.FORMAT_NAMES, default="text",
                        help="report format (default text)")
    parser.add_argument("--output", metavar="FILE", type=_place,
                        help="write the report to FILE instead of standard output")
    parser.add_argument("--private", action="store_true",
                        help="make a new report file readable by its owner only")
    parser.add_argument("--waivers", metavar="FILE", type=_place,
                        help="a TOML file of waivers, applied to the later report")
    parser.add_argument("--fail-on", choices=continuity.FAIL_ON, default="failures",
                        help="which items make the exit status 2 (default failures)")
    parser.add_argument("--prometheus-items", choices=ITEM_CHOICES,
                        default=DEFAULT_ITEMS,
                        help="which items get a series of their own in the prometheus format")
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


def _message(text: str) -> None:
    try:
        print(f"{PROGRAM}: {visible(text)}", file=sys.stderr, flush=True)
    except (OSError, ValueError, AttributeError):
        pass  # no standard error to tell it on


def _fail(text: str) -> int:
    _message(text)
    return EXIT_REQUEST_FAILED


def _is_open(descriptor: int) -> bool:
    try:
        os.fstat(descriptor)
    except OSError:
        return False
    return True


def _occupy_closed_standard_descriptors() -> frozenset[int]:
    """Gives each closed standard descriptor /dev/null, so that no file
    opened later (by the library, say) takes its number and receives what is
    meant for it; the numbers it found closed."""
    closed = frozenset(descriptor for descriptor in (0, 1, 2) if not _is_open(descriptor))
    for descriptor in sorted(closed):
        try:
            opened = os.open(os.devnull, os.O_RDWR)
        except OSError:
            break
        if opened != descriptor:  # a lower one was free after all
            os.close(opened)
    return closed


def _terminal_encoding() -> str:
    """The encoding of the locale's characters, as a terminal shows them."""
    try:
        return codecs.lookup(locale.nl_langinfo(locale.CODESET)).name
    except (LookupError, ValueError):
        return "ascii"


def _encoded(text: str, format_name: str, destination: output.Destination) -> bytes:
    """Every format is UTF-8, whatever the locale, as each says; only text
    for a terminal follows the terminal's encoding, with a replacement for
    what it cannot show."""
    if format_name == "text" and destination.is_terminal():
        return text.encode(_terminal_encoding(), errors="replace")
    return text.encode("utf-8", errors="replace")


def _end_run(number: int, frame: FrameType | None) -> None:
    # A second ending signal must not cut the clean-up of the first short.
    for ending in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(ending, signal.SIG_IGN)
    raise _Ended(number)


def _status(report: Report, allow_empty: bool, fail_on: str = "failures") -> int:
    if not report.items:
        if allow_empty:
            return EXIT_PASSED
        _message("the evaluation gave no items (--allow-empty accepts that)")
        return EXIT_NO_ITEMS
    return EXIT_ITEMS_NOT_PASSED if continuity.fails_run(report, fail_on) else EXIT_PASSED


def _run(arguments: argparse.Namespace, plan: run_plan.Plan,
         destination: output.Destination) -> int:
    bar = _ProgressBar(sys.stderr) if sys.stderr is not None and sys.stderr.isatty() else None
    try:
        report = evaluate(plan.url, plan.document, plan.flags, on_progress=bar)
    finally:
        if bar is not None:
            bar.clear()
    report = plan.annotated(report)
    run_plan.keep(plan, report)
    text = run_plan.rendered(report, arguments.format, plan)
    destination.write(_encoded(text, arguments.format, destination))
    return _status(report, plan.allow_empty, plan.fail_on)


def _failure_metrics(plan: run_plan.Plan | None, format_name: str,
                     destination: output.Destination | None, reason: str) -> None:
    problem = run_plan.failure_metrics(plan, format_name, destination, reason)
    if problem is not None:
        _message(problem)


def main(argv: list[str] | None = None) -> int:
    """Runs the command with the given arguments; its exit status. Raises
    output.ReaderGone when the reader of the report went away, and _Ended
    after SIGTERM or SIGHUP, each once everything is cleaned up."""
    argv = sys.argv[1:] if argv is None else argv
    if argv[:1] == ["diff"]:
        return _diff(argv[1:])
    parser = _parser()
    arguments = parser.parse_args(argv)
    closed = _occupy_closed_standard_descriptors()
    for ending in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(ending, _end_run)
    destination: output.Destination | None = None
    plan: run_plan.Plan | None = None
    try:
        plan = run_plan.plan_of(arguments, parser)
        if plan.settings is not None:
            scheduled.prepare_state_directory(plan.settings)
        destination = output.destination(arguments.output, arguments.private, closed)
        return _run(arguments, plan, destination)
    except run_plan.Refused as refused:
        _message(str(refused))
        return EXIT_USAGE
    except output.ReaderGone:
        raise
    except output.OutputError as error:
        return _fail(str(error))
    except (LibraryError, ComplianceError, AgentError, AgentResponseError) as error:
        _message(str(error))
        _failure_metrics(plan, arguments.format, destination, run_plan.failure_reason(error))
        return EXIT_REQUEST_FAILED
    except KeyboardInterrupt:
        _message("interrupted; the request was closed")
        _failure_metrics(plan, arguments.format, destination, "ended")
        return EXIT_INTERRUPTED
    except _Ended as ended:
        _message(f"ended by {ended}; the request was closed")
        _failure_metrics(plan, arguments.format, destination, "ended")
        raise
    finally:
        if destination is not None:
            destination.close()


def _diff(argv: list[str]) -> int:
    """tallicor-report diff OLD.json NEW.json: the newer report with each
    item's change since the older; no request is made."""
    arguments = _diff_parser().parse_args(argv)
    closed = _occupy_closed_standard_descriptors()
    destination: output.Destination | None = None
    try:
        plan, report = run_plan.compared(arguments)
        destination = output.destination(arguments.output, arguments.private, closed)
        text = run_plan.rendered(report, arguments.format, plan)
        destination.write(_encoded(text, arguments.format, destination))
        return _status(report, True, plan.fail_on)
    except run_plan.Refused as refused:
        _message(str(refused))
        return EXIT_USAGE
    except output.ReaderGone:
        raise
    except output.OutputError as error:
        return _fail(str(error))
    finally:
        if destination is not None:
            destination.close()


def _die_by(number: int) -> NoReturn:
    """Ends the process by the signal, as a shell expects of a program that
    a signal ended."""
    signal.signal(number, signal.SIG_DFL)
    signal.pthread_sigmask(signal.SIG_UNBLOCK, {number})
    os.kill(os.getpid(), number)
    os._exit(128 + number)


def run() -> None:
    """The console entry point."""
    try:
        status = main()
        if sys.stdout is not None:
            sys.stdout.flush()  # --help and --version
    except SystemExit as leaving:  # --help, --version and a wrong command line
        status = leaving.code if isinstance(leaving.code, int) else EXIT_PASSED
        try:
            if sys.stdout is not None:
                sys.stdout.flush()
        except BrokenPipeError:
            _die_by(signal.SIGPIPE)
    except (output.ReaderGone, BrokenPipeError):
        _die_by(signal.SIGPIPE)
    except _Ended as ended:
        _die_by(ended.number)
    sys.exit(status)
