"""The report as metrics in the Prometheus text exposition format, for the
node exporter's textfile collector.

The collector reads every "*.prom" file of its folder whenever it is
scraped, so a report for it goes there with --output, which replaces the file
at once (a temporary file of another name in the same folder, then a
rename): the collector never sees half a report. Each series carries the
site, so that reports of several sites can lie side by side.
"""
from __future__ import annotations

import re
from collections.abc import Iterable

from ..report import Report, result_counts
from .common import items_by_name, numbered_repeats, visible

#: Every metric's name starts so.
PREFIX = "tallicor_"

_LABEL_ESCAPES = {"\\": "\\\\", '"': '\\"', "\n": "\\n"}
_LABEL_SPECIAL = re.compile('[\\\\"\n]')


def _label_value(value: str) -> str:
    """A label value as the exposition format quotes it: backslash, double
    quote and line feed escaped. The report goes to a terminal as often as
    to the collector, so what a terminal would act on (and surrogates, which
    have no UTF-8) is first shown as its escape, as in the text format."""
    return _LABEL_SPECIAL.sub(lambda match: _LABEL_ESCAPES[match.group()],
                              visible(value, keep="\n"))


def _series(name: str, labels: dict[str, str], value: str) -> str:
    text = ",".join(f'{label}="{_label_value(content)}"' for label, content in labels.items())
    return f"{PREFIX}{name}{{{text}}} {value}"


def _family(name: str, help_text: str, lines: Iterable[str]) -> list[str]:
    return [f"# HELP {PREFIX}{name} {help_text}", f"# TYPE {PREFIX}{name} gauge", *lines]


def prometheus(report: Report) -> str:
    """Counts of each document's items by result, one series per item (1 when
    it passed, else 0) and the time of the run."""
    site = {"site": report.url}
    documents = items_by_name(report, lambda document: document or "")
    counts = [_series("items", {**site, "document": document, "result": result}, str(count))
              for document, items in documents.items()
              for result, count in result_counts(items).items()]
    # The collector refuses two series of the same labels.
    designators = numbered_repeats([(item.document, item.local_designator)
                                    for item in report.items])
    items = [_series("item_passed", {**site, "document": item.document or "",
                                     "designator": designator, "result": item.result},
                     "1" if item.passed else "0")
             for item, designator in zip(report.items, designators)]
    run = {**site, "request": report.document, "flags": str(int(report.flags))}
    duration = (report.finished - report.started).total_seconds()
    lines = [
        *_family("items", "Items of the last compliance evaluation of each document, by result.",
                 counts),
        *_family("item_passed", "1 when the compliance item passed, 0 when it did not.", items),
        *_family("evaluation_finished_timestamp_seconds",
                 "When the last compliance evaluation finished, in seconds since 1970.",
                 [_series("evaluation_finished_timestamp_seconds", run,
                          f"{report.finished.timestamp():.0f}")]),
        *_family("evaluation_duration_seconds",
                 "How long the last compliance evaluation took, in seconds.",
                 [_series("evaluation_duration_seconds", run, f"{duration:g}")]),
    ]
    return "\n".join(lines) + "\n"
