"""A report written out for people, scripts and CI servers: one module per
format, each with a writer that hands on its text piece by piece as it goes
through the items, and a function from a report to its whole text.

FORMATS holds each format as a Format: what its writer is, which encoding
its text takes, and whether it is shown for a terminal (coloured and
wrapped) when it goes to one."""
from __future__ import annotations

import codecs
import dataclasses
import functools
import locale
from collections.abc import Callable
from dataclasses import dataclass

from ..report import Report
from . import json_document as _json, junit as _junit, page as _page, prometheus as _prometheus
from . import tap as _tap, text as _text
from .common import Emit, rendered, summary_line, timestamp, xml_safe
from .json_document import JSON_FORMAT_VERSION, as_dict, json_document
from .junit import junit
from .page import render as html
from .prometheus import prometheus
from .tap import tap
from .text import PLAIN, Style, text

#: Every format's text is UTF-8, as each says where it can.
UTF8 = "utf-8"


def terminal_encoding() -> str:
    """The encoding of the locale's characters, as a terminal shows them."""
    try:
        return codecs.lookup(locale.nl_langinfo(locale.CODESET)).name
    except (LookupError, ValueError):
        return "ascii"


@dataclass(frozen=True)
class Format:
    """A format: its writer, and whether it is text for a terminal, which
    there follows the terminal's encoding (with a replacement for what it
    cannot show) and may be styled; every other text is UTF-8."""

    name: str
    writer: Callable[[Report, Emit], None]
    for_terminal: bool = False

    def encoding(self, to_terminal: bool) -> str:
        return terminal_encoding() if self.for_terminal and to_terminal else UTF8

    def write(self, report: Report, emit: Emit, style: Style = PLAIN) -> None:
        """Hands the report's text to emit piece by piece; styled (colours,
        wrapping) only where the format is for a terminal."""
        if self.for_terminal:
            _text.write(report, emit, style)
        else:
            self.writer(report, emit)

    def render(self, report: Report) -> str:
        """The report's whole text, as a file holds it."""
        return rendered(self.writer, report)

    def __call__(self, report: Report) -> str:
        return self.render(report)

    def with_items(self, items: str) -> Format:
        """The format with the prometheus format's choice of per-item
        series (--prometheus-items); any other format as it is."""
        if self.writer is not _prometheus.write:
            return self
        return dataclasses.replace(self, writer=functools.partial(_prometheus.write, items=items))


#: Every output format by its name on the command line.
FORMATS: dict[str, Format] = {format.name: format for format in (
    Format("text", _text.write, for_terminal=True),
    Format("json", _json.write),
    Format("junit", _junit.write),
    Format("tap", _tap.write),
    Format("html", _page.write),
    Format("prometheus", _prometheus.write),
)}

FORMAT_NAMES: list[str] = list(FORMATS)

__all__ = ["FORMATS", "FORMAT_NAMES", "Format", "JSON_FORMAT_VERSION", "PLAIN", "Style", "UTF8",
           "as_dict", "html", "json_document", "junit", "prometheus", "summary_line", "tap",
           "terminal_encoding", "text", "timestamp", "xml_safe"]
