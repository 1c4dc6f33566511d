"""A report written out for people, scripts and CI servers: one module per
format, each with one function from a report to its text."""
from __future__ import annotations

from typing import Callable

from ..report import Report
from .common import summary_line, timestamp, xml_safe
from .json_document import JSON_FORMAT_VERSION, as_dict, json_document
from .junit import junit
from .page import render as html
from .prometheus import prometheus
from .tap import tap
from .text import text

#: Every output format by its name on the command line.
FORMATS: dict[str, Callable[[Report], str]] = {
    "text": text,
    "json": json_document,
    "junit": junit,
    "tap": tap,
    "html": html,
    "prometheus": prometheus,
}

FORMAT_NAMES: list[str] = list(FORMATS)

__all__ = ["FORMATS", "FORMAT_NAMES", "JSON_FORMAT_VERSION", "as_dict", "html", "json_document",
           "junit", "prometheus", "summary_line", "tap", "text", "timestamp", "xml_safe"]
