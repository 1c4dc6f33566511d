"""What each format adds for a run with a baseline or waivers: the items'
changes since the baseline, regressions first, and the waivers, live,
expired and unused. A run with neither writes exactly what it wrote before."""
from __future__ import annotations

from collections.abc import Iterable, Iterator
from typing import Any

from ..report import CHANGES, REGRESSED, Item, Report
from ..waivers import Waiver, WaiverSummary, describe
from .common import visible

#: The word a waived item shows for its result.
WAIVED = "Waived"


def _summary(report: Report) -> WaiverSummary | None:
    summary = report.waivers
    return summary if isinstance(summary, WaiverSummary) else None


def changes_line(report: Report) -> str | None:
    """The counts of each change, and of items gone; None without a baseline."""
    if report.changes is None:
        return None
    counts = ", ".join(f"{report.changes.get(change, 0)} {change}" for change in CHANGES)
    return f"Since the baseline: {counts}, {len(report.gone)} gone"


def waivers_line(report: Report) -> str | None:
    summary = _summary(report)
    if summary is None:
        return None
    return (f"Waivers: {summary.waived_items} items waived by {len(summary.active)} waivers; "
            f"{len(summary.expired)} expired, {len(summary.unused)} unused")


# The text format -------------------------------------------------------------

def text_lead(report: Report) -> Iterator[str]:
    """The lines before the items: the regressions, each by its designator;
    found in a pass of their own, so that none is held."""
    if report.changes is None:
        return
    yield f"Regressed since the baseline: {report.changes.get(REGRESSED, 0):,}"
    for item in report.items:
        if item.change == REGRESSED:
            yield f"  {visible(item.designator)}: {visible(item.result)}"
    yield ""


def text_item(item: Item) -> list[tuple[str, str]]:
    """The labelled fields after an item's own: its change, and its waiver."""
    fields = []
    if item.change is not None:
        fields.append(("Change", item.change))
    if item.waiver is not None:
        fields.append((WAIVED, f"{visible(item.waiver.reason)} ({visible(describe(item.waiver))})"))
    return fields


def text_tail(report: Report) -> list[str]:
    """The lines after the summary: the counts of changes, the items gone and the waivers."""
    lines = [line for line in (changes_line(report), waivers_line(report)) if line is not None]
    lines += [f"  gone: {visible(designator)} ({visible(document or '')}, was {visible(result)})"
              for document, designator, result in report.gone]
    summary = _summary(report)
    if summary is not None:
        lines += [f"  expired waiver: {visible(describe(waiver))}" for waiver in summary.expired]
        lines += [f"  unused waiver: {visible(describe(waiver))}" for waiver in summary.unused]
    return lines


def waived_counts(report: Report, documents: Iterable[str | None] | None = None) -> dict[str, int]:
    """The waived items of the documents (None: of every document) by their
    result, from the annotation's pass."""
    summary = _summary(report)
    counts: dict[str, int] = {}
    if summary is None:
        return counts
    for document, waived in summary.by_document.items():
        if documents is None or document in documents:
            for result, count in waived.items():
                counts[result] = counts.get(result, 0) + count
    return counts


# The JSON document -------------------------------------------------------------

def waiver_dict(waiver: Waiver) -> dict[str, Any]:
    return {"document": waiver.document, "designator": waiver.pattern, "reason": waiver.reason,
            "owner": waiver.owner, "expires": waiver.expires.isoformat(), "ticket": waiver.ticket}


def json_item(item: Item, report: Report) -> dict[str, Any]:
    """The keys an item gains: its change with a baseline, its waiver with waivers."""
    added: dict[str, Any] = {}
    if report.changes is not None:
        added["change"] = item.change
    if report.waivers is not None:
        added["waiver"] = waiver_dict(item.waiver) if item.waiver is not None else None
    return added


def json_document(report: Report) -> dict[str, Any]:
    """The keys the document gains: the changes, and the waivers."""
    added: dict[str, Any] = {}
    if report.changes is not None:
        added["changes"] = {"counts": dict(report.changes), "gone": [
            {"document": document, "designator": designator, "result": result}
            for document, designator, result in report.gone]}
    summary = _summary(report)
    if summary is not None:
        added["waivers"] = {
            "waived_items": summary.waived_items,
            "active": [dict(waiver_dict(waiver), items=count) for waiver, count in summary.active],
            "expired": [waiver_dict(waiver) for waiver in summary.expired],
            "unused": [waiver_dict(waiver) for waiver in summary.unused]}
    return added


# JUnit and TAP ------------------------------------------------------------------

def junit_waived_message(item: Item) -> str | None:
    """The message of a waived item's <skipped>; None when it is not waived."""
    if item.waiver is None:
        return None
    return f"waived ({item.result}): {item.waiver.reason} ({describe(item.waiver)})"


def junit_regression_prefix(item: Item) -> str:
    """What a regressed item's failure message starts with."""
    return "regressed: " if item.change == REGRESSED else ""


def tap_directive(item: Item) -> str:
    """The directive a waived item's test point ends with: a known failure,
    which TAP consumers do not count against the run."""
    if item.waiver is None:
        return ""
    reason = " ".join(visible(item.waiver.reason).split()).replace("\\", "\\\\").replace("#", "\\#")
    return f" # TODO waived: {reason}"


def tap_entries(item: Item) -> list[tuple[str, str]]:
    """The keys an item's YAML block gains."""
    entries = []
    if item.change is not None:
        entries.append(("change", item.change))
    if item.waiver is not None:
        entries += [("waived", item.waiver.reason), ("waiver", describe(item.waiver))]
    return entries


def tap_before(item: Item) -> list[str]:
    """A comment line before a regressed item's test point."""
    return ["# regressed since the baseline"] if item.change == REGRESSED else []


def tap_comments(report: Report) -> str:
    """Comment lines after the summary: the changes, the items gone and the waivers."""
    return "".join(f"# {line.strip()}\n" for line in text_tail(report))


def junit_properties(report: Report) -> list[tuple[str, str]]:
    """A suite's properties for the changes and the waivers of the run."""
    properties = [(name, line) for name, line in (("changes", changes_line(report)),
                                                  ("waivers", waivers_line(report))) if line]
    summary = _summary(report)
    if summary is not None:
        properties += [("expired_waiver", describe(waiver)) for waiver in summary.expired]
        properties += [("unused_waiver", describe(waiver)) for waiver in summary.unused]
    return properties

