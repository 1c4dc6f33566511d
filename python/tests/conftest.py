"""Fixtures: the agent in the sandbox with a document of passing, failing and
erroring items, the report of a run, and the tools that check each format."""
from __future__ import annotations

import datetime
import json
import os
import pathlib
import subprocess
import sys
from collections.abc import Iterator, Sequence
from typing import Any
from xml.sax.saxutils import quoteattr, escape

import pytest

import tallicor
from sandbox import SITE_URL, AgentSandbox, foreign_environment, use_sandbox_places

HERE = pathlib.Path(__file__).resolve().parent
DOCUMENT = "Report.xml"
# The command as the tests run it (see report_command.py).
REPORT_COMMAND = [sys.executable, str(HERE / "report_command.py")]

use_sandbox_places()


def compliance_document(items: list[tuple[str, str, str]]) -> str:
    """A compliance document of (designator, description, check element) items."""
    body = "".join(f"\t<Item Designator={quoteattr(designator)}>\n"
                   f"\t\t<Description>{escape(description)}</Description>\n"
                   f"\t\t{check}\n\t</Item>\n" for designator, description, check in items)
    return f'<?xml version="1.0"?>\n<ComplianceDocument Version="1.0">\n{body}</ComplianceDocument>\n'


@pytest.fixture
def marker(tmp_path: pathlib.Path) -> str:
    """A file the test owns, with mode 0640, for checks whose results do not
    depend on the machine."""
    path = tmp_path / "marker"
    path.write_text("x")
    path.chmod(0o640)
    return str(path)


def mixed_items(marker: str) -> list[tuple[str, str, str]]:
    """Two passes, two failures and an error; texts with markup characters and
    letters beyond ASCII, which every format must carry unchanged."""
    missing = f"{marker}-missing"
    return [
        ("RP-1", "The marker is there", f'<FileExists Path={quoteattr(marker)}/>'),
        ("RP-2", "The marker is gone", f'<FileAbsent Path={quoteattr(marker)}/>'),
        ("RP-3", 'Only its owner reads <b>"the" marker</b> & nobody else',
         f'<FileModeAtMost Path={quoteattr(marker)} Mode="0600"/>'),
        ("RP-4", "A missing file says \u00bbGr\u00fc\u00dfe\u00ab # not a directive",
         f'<FileContains Path={quoteattr(missing)} Pattern="x"/>'),
        ("RP-5", "Nothing is at the missing path", f'<FileAbsent Path={quoteattr(missing)}/>'),
    ]


@pytest.fixture
def agent_sandbox() -> Iterator[AgentSandbox]:
    """The agent installed in the sandbox, not yet started."""
    sandbox = AgentSandbox()
    try:
        yield sandbox
    finally:
        sandbox.uninstall()


@pytest.fixture
def running_agent(agent_sandbox: AgentSandbox, marker: str) -> AgentSandbox:
    """The agent running with the mixed document."""
    agent_sandbox.write_document(DOCUMENT, compliance_document(mixed_items(marker)))
    agent_sandbox.start()
    return agent_sandbox


def run_report(*arguments: str, stdin: Any = subprocess.DEVNULL, stderr: Any = subprocess.PIPE,
               timeout: float = 120, **options: Any) -> subprocess.CompletedProcess[bytes]:
    """tallicor-report in the environment of this test."""
    return subprocess.run([*REPORT_COMMAND, *arguments], stdin=stdin, stdout=options.pop("stdout", subprocess.PIPE),
                          stderr=stderr, timeout=timeout, **options)


def canned_environment(folder: pathlib.Path, items: Sequence[Sequence[str]], pause: float = 0,
                       write_limit: int | None = None, canned: dict[str, Any] | None = None,
                       **variables: str) -> dict[str, str]:
    """The environment for a run of the command that makes no request but
    writes a report of these items (see report_command.py); canned adds to
    the description."""
    description = folder / "canned-report.json"
    description.write_text(json.dumps({"items": [list(item) for item in items], "pause": pause,
                                       "write_limit": write_limit, **(canned or {})}),
                           encoding="utf-8")
    description.chmod(0o644)
    return dict(os.environ, TALLICOR_TEST_CANNED_REPORT=str(description), **variables)


def canned_items(count: int, text_size: int = 10) -> list[tuple[str, ...]]:
    """Items with a description of text_size characters each, one of them failing."""
    return [(f"C-{number}", "Fail" if number == 0 else "Pass", "boolean", str(number),
             ("D\u00b5" * text_size)[:text_size], "comment") for number in range(count)]


def tallicor_items(document: str) -> list[tuple[str, ...]]:
    """The six texts of every item as Tallicor prints them, decoded as the
    package decodes the interface's texts."""
    output = subprocess.run([os.environ["TALLICOR_TEST_TALLICOR"], "-c", SITE_URL, document],
                            stdout=subprocess.PIPE, env=foreign_environment(), check=True,
                            timeout=120).stdout
    items, fields = [], []
    for line in output.split(b"\n"):
        if len(line) > 16 and line[14:16] == b": ":
            fields.append(tallicor.decode_text(line[16:]))
            if len(fields) == 6:
                items.append(tuple(fields))
                fields = []
    return items


def item_texts(item: tallicor.Item) -> tuple[str, ...]:
    return (item.designator, item.result, item.result_type, item.evaluation_time,
            item.description, item.comment)


def timeless(items: list[tuple[str, ...]]) -> list[tuple[str, ...]]:
    """Items of two runs to compare: the evaluation times, which differ from
    run to run, only checked to be numbers."""
    assert all(texts[3].isdigit() for texts in items), items
    return [texts[:3] + ("(time)",) + texts[4:] for texts in items]


@pytest.fixture
def sample_report() -> tallicor.Report:
    """A report made by hand, with texts that need escaping in every format."""
    moment = datetime.datetime(2026, 12, 13, 22, 40, 5, tzinfo=datetime.timezone.utc)
    items = (
        tallicor.Item("S-1", "Pass", "boolean", "41", "Plain", "all well", "Sample.xml"),
        tallicor.Item("S-2", "Fail", "boolean", "7", "<script>alert(1)</script>",
                      'a "quoted" & <tagged> comment\nover two lines # hash', "Sample.xml"),
        tallicor.Item("S-3", "Error", "error", "n/a", "Control \x01 character", "\u00b5 and \u00e9",
                      "Sample.xml"),
        tallicor.Item("S-4", "Unknown", "boolean", "3", "A result no agent of ours writes", "?",
                      "Sample.xml"),
    )
    return tallicor.Report(url="http://kve.example.com/gather?a=1&b=<2>", document="Sample.xml",
                           flags=tallicor.Flags.GATHER | tallicor.Flags.IDLE_CPU_USAGE,
                           started=moment, finished=moment + datetime.timedelta(seconds=3),
                           host="host.example.com", items=items)
