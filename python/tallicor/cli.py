"""tallicor-report: runs one compliance request and writes its report.

    tallicor-report -c URL DOC [--flags N] [--format FORMAT] [--output FILE]
                    [--private] [--allow-empty] [--color auto|always|never]
                    [--baseline FILE] [--waivers FILE] [--fail-on WHAT]
                    [--prometheus-items WHICH]
    tallicor-report --config FILE [--format FORMAT] [--output FILE] ...
    tallicor-report diff OLD.json NEW.json [--format FORMAT] [--output FILE] ...

The exit statuses are listed in EXIT_STATUSES (and in --help).
"""
from __future__ import annotations

import argparse
import os
import re
import signal
import sys
import textwrap
import time
from types import FrameType
from typing import NoReturn, TextIO

from . import __version__, config, continuity, formats, output, run_plan, scheduled
from .formats.common import visible
from .formats.prometheus import DEFAULT_ITEMS, ITEM_CHOICES
from .formats.text import Style
from .report import (ALL_FLAGS, LIBRARY_NAME, LIBRARY_SEARCH, AgentError, AgentResponseError,
                     ComplianceError, LibraryError, Report, requested)

EXIT_PASSED = 0
EXIT_REQUEST_FAILED = 1
EXIT_ITEMS_NOT_PASSED = 2
EXIT_NO_ITEMS = 3
EXIT_USAGE = 64  # EX_USAGE of sysexits.h
EXIT_INTERRUPTED = 130  # as a shell reports a run ended by SIGINT

PROGRAM = "tallicor-report"
#: The choices of --color.
COLOR_CHOICES = ("auto", "always", "never")
# The progress line is drawn again no more often than this.
_REDRAW_SECONDS = 0.1
# The task the agent does, and the one the progress line times from the start.
_EVALUATING = "Evaluating"
# The narrowest bar worth drawing, and the room the rest of the line takes.
_NARROWEST_BAR = 10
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


def _add_output_arguments(parser: argparse.ArgumentParser) -> None:
    """The options of where and how the report is written."""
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
    parser.add_argument("--color", choices=COLOR_CHOICES, default="auto",
                        help="colour the text format: auto (default) when it goes to a "
                             "terminal and NO_COLOR is not set, always (but never into a "
                             "regular file), or never")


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
    _add_output_arguments(parser)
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
    _add_output_arguments(parser)
    parser.add_argument("--waivers", metavar="FILE", type=_place,
                        help="a TOML file of waivers, applied to the later report")
    parser.add_argument("--fail-on", choices=continuity.FAIL_ON, default="failures",
                        help="which items make the exit status 2 (default failures)")
    parser.add_argument("--prometheus-items", choices=ITEM_CHOICES,
                        default=DEFAULT_ITEMS,
                        help="which items get a series of their own in the prometheus format")
    return parser


def _clock(seconds: float) -> str:
    minutes, seconds = divmod(int(seconds), 60)
    hours, minutes = divmod(minutes, 60)
    return f"{hours}:{minutes:02}:{seconds:02}" if hours else f"{minutes}:{seconds:02}"


class _ProgressLine:
    """One line on standard error, redrawn in place to the terminal's width:
    what is being done, a bar, the items done of all when known, the
    percentage, the time so far and an estimate of the time left."""

    def __init__(self, stream: TextIO) -> None:
        self._stream = stream
        self._drawn = 0
        self._task = ""
        self._began = time.monotonic()
        self._since = self._began  # when the task began, for its estimate
        self._last_drawn = 0.0

    def evaluating(self, percent: int) -> None:
        self._start(_EVALUATING)
        self._draw(max(0, min(100, percent)), None)

    def writing(self, done: int, total: int) -> None:
        started = self._start("Writing")
        if not started and done < total and time.monotonic() - self._last_drawn < _REDRAW_SECONDS:
            return
        self._draw(100 * done // max(total, 1), (done, total))

    def _start(self, task: str) -> bool:
        """Times the task from now on, if it is a new one (the evaluation
        from the line's making, when the request began); True then."""
        if task == self._task:
            return False
        self._task = task
        self._since = self._began if task == _EVALUATING else time.monotonic()
        return True

    def _draw(self, percent: int, items: tuple[int, int] | None) -> None:
        now = time.monotonic()
        self._last_drawn = now
        parts = [f"{percent:3d}%"]
        if items is not None:
            parts.insert(0, f"{items[0]:,} of {items[1]:,} items")
        parts.append(f"{_clock(now - self._began)} elapsed")
        if 0 < percent < 100:
            # The task's own pace so far tells the time it still takes.
            parts.append(f"~{_clock((now - self._since) * (100 - percent) / percent)} left")
        words = "  ".join(parts)
        columns = _columns(self._stream)
        room = columns - 1 - len(self._task) - len(words) - 5
        bar = ""
        if room >= _NARROWEST_BAR:
            filled = room * percent // 100
            bar = f" [{'#' * filled}{'.' * (room - filled)}]"
        line = f"{self._task}{bar}  {words}"[:columns - 1]
        self._stream.write("\r" + line + " " * max(0, self._drawn - len(line)))
        self._stream.flush()
        self._drawn = len(line)

    def clear(self) -> None:
        if self._drawn:
            self._stream.write("\r" + " " * self._drawn + "\r")
            self._stream.flush()
            self._drawn = 0


def _columns(stream: TextIO) -> int:
    try:
        return os.get_terminal_size(stream.fileno()).columns or 80
    except (OSError, ValueError):
        return 80


def _style(color: str, chosen: formats.Format, destination: output.Destination) -> Style:
    """Colours where asked for (and NO_COLOR does not say otherwise on
    "auto"), never into a regular file; wrapping only on a terminal."""
    if not chosen.for_terminal:
        return Style()
    terminal = destination.is_terminal()
    colour = {"always": not destination.is_regular_file(),
              "auto": terminal and not os.environ.get("NO_COLOR"),
              "never": False}[color]
    return Style(colour=colour, width=destination.terminal_width() if terminal else None)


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


def _write(report: Report, chosen: formats.Format, color: str,
           destination: output.Destination) -> None:
    """The report in the chosen format, piece by piece, to the destination."""
    out = output.Chunks(destination, chosen.encoding(destination.is_terminal()))
    chosen.write(report, out, _style(color, chosen, destination))
    out.flush()


def _run(arguments: argparse.Namespace, plan: run_plan.Plan,
         destination: output.Destination) -> int:
    chosen = run_plan.chosen(arguments.format, plan)
    progress = _ProgressLine(sys.stderr) if sys.stderr is not None and sys.stderr.isatty() else None
    # While the report itself goes to the terminal, no line is drawn over it.
    on_item = progress.writing if progress is not None and not destination.is_terminal() else None
    kept = scheduled.Kept()
    try:
        with requested(plan.url, plan.document, plan.flags,
                       on_progress=progress.evaluating if progress is not None else None,
                       on_item=on_item) as report:
            if progress is not None:
                progress.clear()
            report = plan.annotated(report)
            run_plan.keep(plan, report, kept)
            _write(report, chosen, arguments.color, destination)
            status = _status(report, plan.allow_empty, plan.fail_on)
        # Only a request closed as it should be gives a report.
        kept.finish()
        destination.finish()
    finally:
        kept.close()
        if progress is not None:
            progress.clear()
    return status


def _failure_metrics(plan: run_plan.Plan | None, format_name: str,
                     destination: output.Destination | None, reason: str) -> None:
    problem = run_plan.failure_metrics(plan, format_name, destination, reason)
    if problem is not None:
        _message(problem)


def _compare(arguments: argparse.Namespace, plan: run_plan.Plan, report: Report,
             destination: output.Destination) -> int:
    """tallicor-report diff OLD.json NEW.json: the newer report with each
    item's change since the older; no request is made."""
    _write(report, run_plan.chosen(arguments.format, plan), arguments.color, destination)
    destination.finish()
    return _status(report, True, plan.fail_on)


def main(argv: list[str] | None = None) -> int:
    """Runs the command with the given arguments; its exit status. Raises
    output.ReaderGone when the reader of the report went away, and _Ended
    after SIGTERM or SIGHUP, each once everything is cleaned up."""
    argv = sys.argv[1:] if argv is None else argv
    comparing = argv[:1] == ["diff"]
    parser = _diff_parser() if comparing else _parser()
    arguments = parser.parse_args(argv[1:] if comparing else argv)
    closed = _occupy_closed_standard_descriptors()
    for ending in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(ending, _end_run)
    destination: output.Destination | None = None
    # A failed run's metrics, for a run that asks the agent.
    plan: run_plan.Plan | None = None
    try:
        if comparing:
            compared_plan, report = run_plan.compared(arguments)
            destination = output.destination(arguments.output, arguments.private, closed)
            return _compare(arguments, compared_plan, report, destination)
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
        _message("interrupted; the request was closed" if plan is not None else "interrupted")
        _failure_metrics(plan, arguments.format, destination, "ended")
        return EXIT_INTERRUPTED
    except _Ended as ended:
        _message(f"ended by {ended}; the request was closed" if plan is not None
                 else f"ended by {ended}")
        _failure_metrics(plan, arguments.format, destination, "ended")
        raise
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
