"""The text format on a terminal: colours where asked for and never into a
file, long texts wrapped at word boundaries under their field, the verdict,
and the progress line sized to the terminal."""
from __future__ import annotations

import datetime
import io
import fcntl
import os
import pty
import struct
import subprocess
import termios

import pytest

import tallicor
from checkers import read_terminal
from conftest import REPORT_COMMAND, canned_environment
from sandbox import SITE_URL
from tallicor.formats.text import Style, display_width, verdict, wrapped, write

LONG = ("no line of /etc/login.defs matches ^PASS_MAX_DAYS[[:blank:]]+([0-9]|[1-8][0-9]|90)"
        "[[:blank:]]*$ and this comment is long enough to wrap at eighty columns")
WIDE = "\u6f22\u5b57" * 40  # 80 characters, 160 columns
ITEMS = [("T-1", "Pass", "boolean", "5", "Fine", "ok"),
         ("T-2", "Fail", "boolean", "7", "Passwords expire", LONG),
         ("T-3", "Error", "error", "9", WIDE, "cannot read")]
GREEN, RED = "\x1b[32m", "\x1b[31m"


def _report(results):
    moment = datetime.datetime(2026, 1, 2, 3, 4, 5, tzinfo=datetime.timezone.utc)
    items = tuple(tallicor.Item(f"V-{n}", result, "boolean", "1", "", "")
                  for n, result in enumerate(results))
    return tallicor.Report("u", "d", tallicor.Flags.NONE, moment, moment, "h", items)


@pytest.mark.parametrize("results, said", [
    (["Pass"] * 12, "PASS: all 12 items passed"),
    (["Pass"], "PASS: the item passed"),
    ([], "NO ITEMS: the evaluation gave no items"),
    (["Pass"] * 7000 + ["Fail"] * 2000 + ["Error"] * 1000,
     "FAIL: 3,000 of 10,000 items did not pass (2,000 Fail, 1,000 Error)"),
    (["Unknown", "Pass"], "FAIL: 1 of 2 items did not pass (1 Unknown)"),
])
def test_the_verdict_says_it_all_with_thousands_separators(results, said):
    assert verdict(_report(results)) == said


@pytest.mark.parametrize("text, columns, lines", [
    ("short enough", 20, ["short enough"]),
    ("words wrap at blanks only", 11, ["words wrap", "at blanks", "only"]),
    ("a longwordthatcannotfit here", 8, ["a", "longword", "thatcann", "otfit", "here"]),
    ("\u6f22\u5b57\u6f22\u5b57 \u6f22\u5b57", 8, ["\u6f22\u5b57\u6f22\u5b57", "\u6f22\u5b57"]),
    ("\u6f22\u5b57\u6f22\u5b57\u6f22", 4, ["\u6f22\u5b57", "\u6f22\u5b57", "\u6f22"]),
    ("e\u0301t\u00e9 \u00e9t\u00e9", 7, ["e\u0301t\u00e9 \u00e9t\u00e9"]),
])
def test_long_texts_wrap_at_word_boundaries_counting_wide_characters_as_two(text, columns, lines):
    assert list(wrapped(text, columns)) == lines
    assert all(display_width(line) <= columns for line in lines if " " in line or len(line) > 1)


@pytest.mark.parametrize("width", [80, 40, 24, 12])
def test_on_a_terminal_every_line_fits_and_continues_under_its_field(width):
    pieces = []
    moment = datetime.datetime(2026, 1, 2, 3, 4, 5, tzinfo=datetime.timezone.utc)
    report = tallicor.Report("u", "d", tallicor.Flags.NONE, moment, moment, "h",
                             tuple(tallicor.Item(*texts) for texts in ITEMS))
    write(report, pieces.append, Style(width=width))
    lines = "".join(pieces).split("\n")
    assert all(display_width(line) <= width for line in lines), width
    if width == 80:
        start = lines.index("       Comment: no line of /etc/login.defs matches")
        assert lines[start + 1].startswith(" " * 16 + "^PASS_MAX_DAYS")
        # Words stay whole: every line's words are words of the comment.
        continued = " ".join(line.strip() for line in lines[start:start + 3])
        assert continued.endswith("to wrap at eighty columns")


def _on_a_terminal(environment, *arguments, columns=80):
    """What the command shows on a terminal of that many columns; its exit status."""
    primary, secondary = pty.openpty()
    fcntl.ioctl(secondary, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
    command = subprocess.Popen([*REPORT_COMMAND, "-c", SITE_URL, "D.xml", *arguments],
                               env=environment, stdout=secondary, stderr=secondary)
    os.close(secondary)
    shown = read_terminal(primary)
    return command.wait(timeout=60), shown.decode()


@pytest.mark.parametrize("variables, arguments, coloured", [
    ({}, [], True),
    ({"NO_COLOR": "1"}, [], False),
    ({"NO_COLOR": ""}, [], True),
    ({"NO_COLOR": "1"}, ["--color", "always"], True),
    ({}, ["--color", "never"], False),
])
def test_a_terminal_gets_colours_unless_told_otherwise(tmp_path, variables, arguments, coloured):
    environment = canned_environment(tmp_path, ITEMS, LC_ALL="C.UTF-8", **variables)
    status, shown = _on_a_terminal(environment, *arguments)
    assert status == 2
    assert (f"Result: {GREEN}Pass" in shown and f"{RED}Fail" in shown) == coloured
    assert ("\x1b[" in shown) == coloured
    assert "FAIL: 2 of 3 items did not pass (1 Fail, 1 Error)" in shown
    assert max(display_width(line) for line in shown.split("\n")) <= 80


@pytest.mark.parametrize("arguments, coloured", [
    ([], False), (["--color", "always"], True), (["--color", "always", "--output", "FILE"], False)])
def test_colours_go_into_a_pipe_only_when_asked_and_never_into_a_file(tmp_path, arguments, coloured):
    environment = canned_environment(tmp_path, ITEMS)
    report = tmp_path / "report.txt"
    arguments = [str(report) if word == "FILE" else word for word in arguments]
    run = subprocess.run([*REPORT_COMMAND, "-c", SITE_URL, "D.xml", *arguments], env=environment,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60, check=False)
    assert (run.returncode, run.stderr) == (2, b"")
    written = report.read_bytes() if report.exists() else run.stdout
    assert (b"\x1b[" in written) == coloured
    # In a file or a pipe every field is one line, however long.
    assert f"       Comment: {LONG}\n".encode() in written


@pytest.mark.parametrize("columns", [120, 80, 40, 20])
def test_the_progress_line_fits_the_terminal_and_tells_items_time_and_estimate(monkeypatch, columns):
    from tallicor import cli
    stream = io.StringIO()
    monkeypatch.setattr(cli, "_columns", lambda _: columns)
    clock = iter([0.0, 10.0, 10.0, 20.0])
    monkeypatch.setattr(cli.time, "monotonic", lambda: next(clock))
    line = cli._ProgressLine(stream)
    line.evaluating(25)
    line.writing(2500, 10_000)
    drawn = [part for part in stream.getvalue().split("\r") if part]
    assert all(len(part) <= columns - 1 for part in drawn)
    if columns >= 80:
        assert drawn[0].startswith("Evaluating [#") and drawn[0].endswith(
            " 25%  0:10 elapsed  ~0:30 left")
        assert drawn[1].startswith("Writing [") and drawn[1].endswith(
            "2,500 of 10,000 items   25%  0:20 elapsed  ~0:30 left")
    line.clear()
    assert stream.getvalue().endswith("\r" + " " * len(drawn[-1]) + "\r")
