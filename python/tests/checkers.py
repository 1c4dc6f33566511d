"""The consumers each format is written for, run on a report's text: the JSON
Schema validator, xmllint with the JUnit schema, Perl's TAP::Parser, PyYAML on
TAP's YAML blocks and headless Chromium."""
from __future__ import annotations

import json
import pathlib
import subprocess
import tempfile
from html.parser import HTMLParser
from typing import Any

import jsonschema
import yaml

import tallicor
from sandbox import foreign_environment

HERE = pathlib.Path(__file__).resolve().parent
SCHEMA_PATH = pathlib.Path(tallicor.__file__).parent / "report.schema.json"


def schema_errors(document: object) -> list[str]:
    """Every way the document breaks the shipped JSON Schema."""
    schema = json.loads(SCHEMA_PATH.read_text())
    validator = jsonschema.Draft202012Validator(schema)
    return [error.message for error in validator.iter_errors(document)]


def junit_schema_errors(text: str) -> str:
    """What xmllint says against the JUnit schema; empty when the text validates."""
    run = subprocess.run(["xmllint", "--noout", "--schema", str(HERE / "junit.xsd"), "-"],
                         input=text.encode(), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         env=foreign_environment(), timeout=60)
    return "" if run.returncode == 0 else run.stderr.decode()


def tap_summary(text: str) -> dict[str, Any]:
    """What TAP::Parser reads from the stream (see tap_summary.pl); its
    warnings too, which a pattern that gives up on a long line would print."""
    run = subprocess.run(["perl", str(HERE / "tap_summary.pl")], input=text.encode(),
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=foreign_environment(),
                         check=True, timeout=120)
    summary: dict[str, Any] = json.loads(run.stdout)
    summary["warnings"] = run.stderr.decode()
    return summary


def tap_yaml_blocks(text: str) -> list[Any]:
    """Every YAML block of a TAP stream, each read on its own by PyYAML (a
    YAML 1.1 parser, the strictest reader of the characters a block holds)."""
    blocks, lines = [], None
    for line in text.split("\n"):
        if line == "  ---":
            lines = []
        elif line == "  ..." and lines is not None:
            blocks.append(yaml.safe_load("\n".join(lines) + "\n"))
            lines = None
        elif lines is not None:
            assert line.startswith("  "), line[:80]
            lines.append(line[2:])
    return blocks


# Chromium alone, in a profile of its own, with nothing that reaches the network.
CHROMIUM = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
            "--no-first-run", "--disable-background-networking", "--disable-component-update",
            "--disable-sync", "--disable-extensions", "--hide-scrollbars"]


def rendered_dom(html: str) -> str:
    """The page's DOM as headless Chromium builds it from the text."""
    with tempfile.TemporaryDirectory() as folder:
        page = pathlib.Path(folder) / "report.html"
        page.write_text(html, encoding="utf-8")
        run = subprocess.run([*CHROMIUM, f"--user-data-dir={folder}/profile", "--dump-dom",
                              page.as_uri()], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             env=foreign_environment(), check=True, timeout=120)
    return run.stdout.decode()


class RenderedReport(HTMLParser):
    """What a reader of the rendered page sees: the summary counts, the item
    rows in order, and whether anything but our style sheet came to life."""

    def __init__(self, dom: str) -> None:
        super().__init__()
        self.counts: dict[str, int] = {}
        self.rows: list[dict[str, str]] = []
        self.elements: dict[str, int] = {}
        self._cell: str | None = None
        self._count: str | None = None
        self.feed(dom)

    def handle_starttag(self, tag: str, attrs: list) -> None:
        self.elements[tag] = self.elements.get(tag, 0) + 1
        attributes = dict(attrs)
        if tag == "td" and attributes.get("class") == "count":
            self._count = attributes["data-result"]
            self.counts[self._count] = 0
        elif tag == "tr" and self._in_items():
            self.rows.append({"class": attributes.get("class", "")})
        elif tag == "td" and self.rows and self._in_items():
            self._cell = attributes.get("class")
            self.rows[-1][self._cell] = ""

    def handle_endtag(self, tag: str) -> None:
        if tag == "td":
            self._cell = self._count = None
        elif tag == "thead":
            self.elements["thead-end"] = 1

    def handle_data(self, data: str) -> None:
        if self._count is not None:
            self.counts[self._count] = int(data)
        elif self._cell is not None:
            self.rows[-1][self._cell] += data

    def _in_items(self) -> bool:
        return "thead-end" in self.elements
