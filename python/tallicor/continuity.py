"""A run beside the one before it: the JSON report of an earlier run read as
a baseline, each item classed by how it changed, waivers applied, and the
run's verdict under --fail-on.

Items of the two runs match by document and designator; a designator that
comes again within its document is numbered as every format numbers it
("~2", "~3", ...), so that the n-th repeat of one run meets the n-th of the
other."""
from __future__ import annotations

import dataclasses
import datetime
import json
from collections.abc import Iterator, Sequence
from typing import Any

from .formats.common import numbered_repeats, numbered_repeats_of
from .formats.json_document import JSON_FORMAT_VERSION
from .report import (CHANGES, FIXED, NEW, PASS, REGRESSED, SEVERAL_DOCUMENTS, STILL_FAILING,
                     UNCHANGED, Flags, Item, ItemView, Report)
from .waivers import WaiverSet


FAIL_ON = ("failures", "regressions", "never")
#: The format name every JSON report carries.
JSON_FORMAT_NAME = "tallicor-report"

# No report of ours, even of millions of items, is this large.
_MAX_BASELINE_BYTES = 4 * 1024 * 1024 * 1024


class BaselineError(Exception):
    """The baseline is no report this run can be compared with."""


Key = tuple[str | None, str]


@dataclasses.dataclass(frozen=True)
class Baseline:
    """The earlier run: each item's result by its key, in its order."""

    url: str
    results: dict[Key, str]
    source: str = ""


def _refuse(place: str, problem: str, role: str = "baseline") -> BaselineError:
    return BaselineError(f"the {role} {place} {problem}")


def _checked_document(document: Any, place: str, role: str) -> dict[str, Any]:
    """The document when it is a JSON report of this format and version."""
    if not isinstance(document, dict) or document.get("format") != JSON_FORMAT_NAME:
        raise _refuse(place, "is not a JSON report of tallicor-report (--format json)", role)
    version = document.get("version")
    if not isinstance(version, int) or isinstance(version, bool) or version < 1:
        raise _refuse(place, "has no version that tallicor-report ever wrote", role)
    if version > JSON_FORMAT_VERSION:
        raise _refuse(place, f"is of version {version}, newer than this tallicor-report reads "
                             f"({JSON_FORMAT_VERSION})", role)
    request, items = document.get("request"), document.get("items")
    if not isinstance(request, dict) or not isinstance(request.get("url"), str):
        raise _refuse(place, "names no site", role)
    if not isinstance(items, list) or not all(
            isinstance(item, dict) and isinstance(item.get("designator"), str)
            and isinstance(item.get("result"), str)
            and (item.get("document") is None or isinstance(item.get("document"), str))
            for item in items):
        raise _refuse(place, "has items without a designator and a result", role)
    return document


def read_document(path: str, role: str = "baseline") -> dict[str, Any]:
    """A JSON report read from path and checked to be one (BaselineError if
    not, naming it by its role)."""
    try:
        with open(path, "rb") as file:
            raw = file.read(_MAX_BASELINE_BYTES + 1)
    except OSError as error:
        raise _refuse(path, f"cannot be read: {error.strerror or error}", role) from None
    if len(raw) > _MAX_BASELINE_BYTES:
        raise _refuse(path, "is larger than any report", role)
    try:
        document = json.loads(raw.decode("utf-8"))
    except (UnicodeDecodeError, ValueError) as error:
        raise _refuse(path, f"is not JSON: {error}", role) from None
    return _checked_document(document, path, role)


def keys(pairs: Sequence[tuple[str | None, str]]) -> list[Key]:
    """The keys of items given as (document, designator within it), in order."""
    return list(zip((document for document, _ in pairs), numbered_repeats(pairs)))


def baseline_of(document: dict[str, Any], source: str = "") -> Baseline:
    items = document["items"]
    item_keys = keys([(item.get("document"), item["designator"]) for item in items])
    return Baseline(document["request"]["url"],
                    {key: item["result"] for key, item in zip(item_keys, items)}, source)


def load_baseline(path: str, url: str) -> Baseline:
    """The baseline at path for a run against the site url; BaselineError
    when it is no report, a newer one, or one of another site."""
    baseline = baseline_of(read_document(path), path)
    if baseline.url != url:
        raise _refuse(path, f"is a report of another site ({baseline.url!r}, not {url!r})")
    return baseline


def change_of(old: str | None, new: str) -> str:
    if old is None:
        return NEW
    if old == PASS:
        return UNCHANGED if new == PASS else REGRESSED
    return FIXED if new == PASS else STILL_FAILING


class AnnotatedItems(ItemView):
    """The items of a run, each given its change and waiver as it is read:
    what is kept per item is one reference for each, never a copy of the
    item; the items underneath may be read lazily (report.Results)."""

    def __init__(self, items: Sequence[Item], changes: Sequence[str | None],
                 waivers: Sequence[Any], failing: dict[str | None, int]) -> None:
        self._items, self._changes, self._waivers = items, changes, waivers
        #: The failing items (not passed, no live waiver) by their change.
        self.failing = failing

    def __len__(self) -> int:
        return len(self._items)

    def item_at(self, index: int) -> Item:
        return self._items[index].marked(self._changes[index], self._waivers[index])

    def __iter__(self) -> Iterator[Item]:
        for item, change, waiver in zip(self._items, self._changes, self._waivers):
            yield item.marked(change, waiver)


def annotated(report: Report, baseline: Baseline | None, waivers: WaiverSet | None) -> Report:
    """The report with each item's change since the baseline and its waiver,
    and the summaries of both (Report.changes, gone, waivers): one pass over
    the items (two with a baseline, whose repeated designators are numbered
    first), keeping no designator but a repeat's. The report's tally stays:
    neither changes a result."""
    if baseline is None and waivers is None:
        return report
    items = report.items
    numbered = numbered_repeats_of(items) if baseline is not None else {}
    # What is left of the baseline once every item took its own: the items gone.
    unmatched = dict(baseline.results) if baseline is not None else {}
    changes: list[str | None] = [None] * len(items)
    item_waivers: list[Any] = [None] * len(items)
    counts = dict.fromkeys(CHANGES, 0) if baseline is not None else None
    failing: dict[str | None, int] = {}
    waived: dict[str | None, dict[str, int]] = {}
    for index, item in enumerate(items):
        change = None
        if counts is not None:
            key = (item.document, numbered.get(index, item.local_designator))
            change = change_of(unmatched.pop(key, None), item.result)
            changes[index] = change
            counts[change] += 1
        waiver = None
        if waivers is not None:
            waiver = waivers.waiver_for(item.document, item.local_designator, item.passed)
            item_waivers[index] = waiver
        if waiver is not None:
            by_result = waived.setdefault(item.document, {})
            by_result[item.result] = by_result.get(item.result, 0) + 1
        elif not item.passed:
            failing[change] = failing.get(change, 0) + 1
    gone = tuple((document, designator, result)
                 for (document, designator), result in unmatched.items())
    summary = (dataclasses.replace(waivers.summary(), by_document=waived)
               if waivers is not None else None)
    return dataclasses.replace(
        report, items=AnnotatedItems(items, changes, item_waivers, failing), changes=counts,
        gone=gone, waivers=summary).summed_up_as(report.tally)


def fails_run(report: Report, fail_on: str) -> bool:
    """True when the items fail the run under --fail-on: any failing item
    (failures), a regressed or new failing one (regressions; every failing
    item is new without a baseline), or none (never). Told by the counts of
    the report's passes, without reading the items again."""
    if fail_on == "never":
        return False
    items = report.items
    if not isinstance(items, AnnotatedItems):
        return not report.passed  # no waivers: every item that did not pass fails
    if fail_on == "regressions":
        return any(items.failing.get(change, 0) for change in (REGRESSED, NEW, None))
    return any(items.failing.values())


def _time(text: str) -> datetime.datetime:
    try:
        return datetime.datetime.fromisoformat(text.replace("Z", "+00:00"))
    except (TypeError, ValueError):
        return datetime.datetime.fromtimestamp(0, datetime.timezone.utc)


def _text(value: Any) -> str:
    return value if isinstance(value, str) else ""


def report_of(document: dict[str, Any]) -> Report:
    """The report a checked JSON report describes, as its run had it."""
    request = document["request"]
    flags = request.get("flags")
    flags = Flags(flags) if isinstance(flags, int) and 0 <= flags <= 15 else Flags.NONE
    several = bool(flags & SEVERAL_DOCUMENTS)

    def item(entry: dict[str, Any]) -> Item:
        source, designator = entry.get("document"), entry["designator"]
        qualified = several and source is not None
        return Item(f"{source}/{designator}" if qualified else designator, entry["result"],
                    _text(entry.get("result_type")), _text(entry.get("evaluation_time")),
                    _text(entry.get("description")), _text(entry.get("comment")),
                    document=source, qualified=qualified)

    return Report(url=request["url"], document=_text(request.get("document")), flags=flags,
                  started=_time(request.get("started")), finished=_time(request.get("finished")),
                  host=_text(request.get("host")), items=[item(entry) for entry in document["items"]],
                  agent_version=request.get("agent_version")
                  if isinstance(request.get("agent_version"), str) else None)
