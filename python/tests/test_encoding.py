"""Reports in any locale: every format is UTF-8, as each says, whatever the
locale; only text for a terminal follows the terminal's encoding, with
replacement characters for what it cannot show."""
from __future__ import annotations

import os
import pathlib
import pty
import subprocess
from collections.abc import Iterator

import pytest

from checkers import junit_schema_errors, read_terminal
from conftest import REPORT_COMMAND, canned_environment
from sandbox import SITE_URL

TEXTS = "Gr\u00fc\u00dfe \u00b5s \u2713 \u6f22"
ITEMS = [("E-1", "Fail", "boolean", "5", TEXTS, TEXTS)]


@pytest.fixture(scope="module")
def latin1_locale(tmp_path_factory: pytest.TempPathFactory) -> Iterator[dict[str, str]]:
    """The variables of an ISO 8859-1 locale, made in a folder of its own."""
    folder = tmp_path_factory.mktemp("locales")
    made = subprocess.run(["localedef", "-i", "en_US", "-f", "ISO-8859-1",
                           str(folder / "en_US.ISO-8859-1")], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, check=False, timeout=120)
    assert made.returncode in (0, 1), made.stdout  # 1: made, with warnings
    yield {"LOCPATH": str(folder), "LC_ALL": "en_US.ISO-8859-1"}


def _locale(name: str, latin1: dict[str, str]) -> dict[str, str]:
    return {"latin-1": latin1, "C": {"LC_ALL": "C"},
            "POSIX": {"LC_ALL": "POSIX"},
            "C.UTF-8": {"LC_ALL": "C.UTF-8"}}[name]


def _run(tmp_path: pathlib.Path, locale: dict[str, str], *arguments: str) -> bytes:
    environment = canned_environment(tmp_path, ITEMS, **locale)
    run = subprocess.run([*REPORT_COMMAND, "-c", SITE_URL, "D.xml", *arguments],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment,
                         check=False, timeout=60)
    assert (run.returncode, run.stderr) == (2, b"")
    return run.stdout


@pytest.mark.parametrize("format_name", ["text", "json", "junit", "tap", "html"])
def test_every_format_is_utf8_whatever_the_locale(tmp_path, latin1_locale, format_name):
    utf8 = _run(tmp_path, _locale("C.UTF-8", latin1_locale), "--format", format_name)
    assert TEXTS in utf8.decode("utf-8")
    for name in ("latin-1", "C", "POSIX"):
        assert _run(tmp_path, _locale(name, latin1_locale), "--format", format_name) == utf8, name
        report = tmp_path / f"report.{format_name}"
        _run(tmp_path, _locale(name, latin1_locale), "--format", format_name, "--output", str(report))
        assert report.read_bytes() == utf8, name
    if format_name == "junit":
        assert utf8.startswith(b"<?xml version='1.0' encoding='utf-8'?>")
        assert junit_schema_errors(utf8.decode()) == ""
    if format_name == "html":
        assert b'<meta charset="utf-8">' in utf8


@pytest.mark.parametrize("name, encoding", [("latin-1", "latin-1"), ("POSIX", "ascii"),
                                            ("C", "ascii")])
def test_text_to_a_terminal_follows_its_locale(tmp_path, latin1_locale, name, encoding):
    environment = canned_environment(tmp_path, ITEMS, **_locale(name, latin1_locale))
    primary, secondary = pty.openpty()
    command = subprocess.Popen([*REPORT_COMMAND, "-c", SITE_URL, "D.xml"], env=environment,
                               stdout=secondary, stderr=subprocess.PIPE)
    os.close(secondary)
    shown = read_terminal(primary)
    assert command.wait(timeout=60) == 2
    assert command.stderr is not None and command.stderr.read() == b""
    expected = TEXTS.encode(encoding, errors="replace")
    assert f"          Desc: ".encode() + expected + b"\n" in shown
    assert "Eval Time (\u00b5s): 5\n".encode(encoding, errors="replace") in shown
