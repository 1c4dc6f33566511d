"""The report as metrics in the Prometheus text exposition format, for the
node exporter's textfile collector.

The collector reads every "*.prom" file of its folder whenever it is
scraped, so a report for it goes there with --output, which replaces the file
at once (a temporary file of another name in the same folder, then a
rename): the collector never sees half a report. Each series carries the
site, so that reports of several sites can lie side by side.

Every metric is a gauge of the last run. Per-item series are kept to the
items that did not pass unless asked for all (ITEM_CHOICES): a host of
100,000 passing items then costs a handful of series, not 100,000. No label
takes its value from an item's result, so an item that changes keeps its
series and only the value moves. A run that fails still replaces the file:
success 0, the reason from REASONS, and no counts that could be taken for
the run's."""
from __future__ import annotations

import datetime
import functools
import re
from collections.abc import Iterable

from ..report import ERROR, FAIL, PASS, Report
from .common import Emit, numbered_repeats_of, rendered, visible

#: Every metric's name starts so.
PREFIX = "tallicor_"

#: Which items get a series of their own (--prometheus-items).
ITEM_CHOICES = ("none", "failing", "all")
DEFAULT_ITEMS = "failing"

#: Why a run gave no report, as the failed run's reason label says it.
REASONS = ("library", "request", "agent", "agent_answer", "ended")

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


def _family(name: str, help_text: str, lines: Iterable[str]) -> Iterable[str]:
    yield f"# HELP {PREFIX}{name} {help_text}"
    yield f"# TYPE {PREFIX}{name} gauge"
    yield from lines


def _seconds(value: float) -> str:
    return f"{value:.6f}".rstrip("0").rstrip(".")


def _run_families(site: dict[str, str], agent_version: str | None, success: bool,
                  finished: datetime.datetime, reason: str | None) -> Iterable[str]:
    yield from _family("agent_info", "The version of the agent that evaluated, as a label.",
                       [_series("agent_info", {"version": agent_version or "unknown"}, "1")])
    yield from _family("last_run_success",
                       "1 when the last evaluation gave a report, 0 when it failed.",
                       [_series("last_run_success", site, "1" if success else "0")])
    if reason is not None:
        yield from _family("last_run_failure_info",
                           "Why the last evaluation failed, as the reason label.",
                           [_series("last_run_failure_info", {**site, "reason": reason}, "1")])
    yield from _family("last_run_timestamp_seconds",
                       "When the last evaluation ended, in seconds since 1970.",
                       [_series("last_run_timestamp_seconds", site,
                                _seconds(finished.timestamp()))])


def _item_series(report: Report, site: dict[str, str], choice: str,
                 numbered: dict[int, str]) -> Iterable[str]:
    # The items that did not pass are found by the report's pass, not read again.
    items = report.items if choice == "all" else report.not_passed
    positions: Iterable[int] = (range(len(items)) if choice == "all"
                                else report.tally.not_passed)
    for position, item in zip(positions, items):
        yield _series("item_passed", {**site, "document": item.document or "",
                                      "designator": numbered.get(position,
                                                                 item.local_designator)},
                      "1" if item.passed else "0")


def _waived_series(report: Report, site: dict[str, str],
                   numbered: dict[int, str]) -> Iterable[str]:
    for position, item in zip(report.tally.not_passed, report.not_passed):
        if item.waiver is not None:
            yield _series("item_waived", {**site, "document": item.document or "",
                                          "designator": numbered.get(
                                              position, item.local_designator)}, "1")


def _counts(report: Report) -> dict[str, dict[str, int]]:
    """Each document's items by result, from the report's pass; a document
    without a name counted under ""."""
    documents: dict[str, dict[str, int]] = {}
    tallies = report.tally.documents
    for document in report.items_by_document():
        counts = documents.setdefault(document or "", {PASS: 0, FAIL: 0, ERROR: 0})
        tally = tallies.get(document)
        for result, count in (tally.counts.items() if tally is not None else ()):
            counts[result] = counts.get(result, 0) + count
    return documents


def write(report: Report, emit: Emit, items: str = DEFAULT_ITEMS) -> None:
    """The metrics of a finished run, line by line: the run, the counts of
    each document's items by result, of changes and of waivers, and a series
    for each item as items chooses."""
    if items not in ITEM_CHOICES:
        raise ValueError(f"items must be one of {ITEM_CHOICES}")
    site = {"site": report.url}
    families: list[Iterable[str]] = [
        _run_families(site, report.agent_version, True, report.finished, None)]
    duration = (report.duration_seconds if report.duration_seconds is not None
                else (report.finished - report.started).total_seconds())
    families.append(_family("last_run_duration_seconds",
                            "How long the last evaluation took, in seconds.",
                            [_series("last_run_duration_seconds", site, _seconds(duration))]))
    families.append(_family(
        "items", "Items of the last evaluation of each document, by result.",
        (_series("items", {**site, "document": document, "result": result}, str(count))
         for document, counts in _counts(report).items() for result, count in counts.items())))
    if report.changes is not None:
        changes = {**report.changes, "gone": len(report.gone)}
        families.append(_family(
            "changed_items", "Items of the last evaluation by how they changed since the one "
                             "before.",
            (_series("changed_items", {**site, "change": change}, str(count))
             for change, count in changes.items())))
    summary = report.waivers
    if summary is not None:
        families.append(_family("waived_items", "Items that did not pass, under a live waiver.",
                                [_series("waived_items", site, str(summary.waived_items))]))
        states = {"active": len(summary.active), "expired": len(summary.expired),
                  "unused": len(summary.unused)}
        families.append(_family(
            "waivers", "Waivers by state: active (waiving items), expired, unused (matching "
                       "no item).",
            (_series("waivers", {**site, "state": state}, str(count))
             for state, count in states.items())))
    if items != "none":
        # The collector refuses two series of the same labels: repeats are numbered.
        numbered = numbered_repeats_of(report.items)
        families.append(_family("item_passed", "1 when the item passed, 0 when it did not.",
                                _item_series(report, site, items, numbered)))
        if summary is not None:
            families.append(_family("item_waived", "1 for an item that did not pass, under a "
                                                   "live waiver.",
                                    _waived_series(report, site, numbered)))
    for family in families:
        for line in family:
            emit(line + "\n")


def prometheus(report: Report, items: str = DEFAULT_ITEMS) -> str:
    """The metrics of a finished run as one text (see write)."""
    return rendered(functools.partial(write, items=items), report)


def failed_run(url: str, reason: str, finished: datetime.datetime,
               agent_version: str | None) -> str:
    """The metrics of a run that gave no report: success 0 and the reason,
    and no counts at all, so that none of an earlier run stays behind."""
    if reason not in REASONS:
        raise ValueError(f"reason must be one of {REASONS}")
    return "".join(line + "\n" for line in _run_families({"site": url}, agent_version, False,
                                                          finished, reason))
