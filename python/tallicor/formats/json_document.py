"""The report as one JSON document (its layout: report.schema.json)."""
from __future__ import annotations

import json
from collections.abc import Callable
from typing import Any

from ..report import Item, Report
from . import marks
from .common import Emit, rendered, timestamp

#: The version of the JSON document's layout, raised on any change that is
#: not an addition.
JSON_FORMAT_VERSION = 1

# A text as JSON writes it, by the C encoder where there is one.
encode_basestring: Callable[[str], str] = getattr(json.encoder, "encode_basestring")
# Stands for the items while the rest is laid out by json.dumps.
_ITEMS_MARK = "\ue000items\ue000"
# How json.dumps with indent=2 lays out the items at their depth.
_ITEM = """\
    {{
      "document": {},
      "designator": {},
      "result": {},
      "result_type": {},
      "evaluation_time": {},
      "evaluation_time_us": {},
      "description": {},
      "comment": {}
    }}"""
# How an item ends, after its last key.
_ITEM_END = "\n    }"


def _head(report: Report) -> dict[str, Any]:
    return {
        "format": "tallicor-report",
        "version": JSON_FORMAT_VERSION,
        "request": {
            "url": report.url,
            "document": report.document,
            "flags": int(report.flags),
            "flag_names": [flag.name for flag in report.flags],
            "started": timestamp(report.started),
            "finished": timestamp(report.finished),
            "host": report.host,
            "documents": [{
                "name": document.name,
                "size": document.size,
                "sha256": document.sha256,
                "problem": document.problem,
            } for document in report.documents],
            "agent_version": report.agent_version,
            "agent_version_problem": report.agent_version_problem,
        },
        "summary": {"total": len(report.items), "passed": report.passed, "counts": report.counts},
    }


def _item_dict(item: Item, report: Report) -> dict[str, Any]:
    return {
        "document": item.document,
        "designator": item.local_designator,
        "result": item.result,
        "result_type": item.result_type,
        "evaluation_time": item.evaluation_time,
        "evaluation_time_us": item.evaluation_time_us,
        "description": item.description,
        "comment": item.comment,
        **marks.json_item(item, report),
    }


def as_dict(report: Report) -> dict[str, Any]:
    """The JSON document as Python values (see report.schema.json)."""
    return {**_head(report), "items": [_item_dict(item, report) for item in report.items],
            **marks.json_document(report)}


def _number_or_null(value: int | None) -> str:
    return "null" if value is None else str(value)  # as JSON writes an int


def _item_text(item: Item) -> str:
    # As json.dumps(indent=2, ensure_ascii=False) writes it, a hundred times faster.
    return _ITEM.format(
        "null" if item.document is None else encode_basestring(item.document),
        encode_basestring(item.local_designator), encode_basestring(item.result),
        encode_basestring(item.result_type), encode_basestring(item.evaluation_time),
        _number_or_null(item.evaluation_time_us), encode_basestring(item.description),
        encode_basestring(item.comment))


def _marked_item_text(item: Item, report: Report) -> str:
    """An item of a run with a baseline or waivers: its keys after the
    common ones, laid out as json.dumps lays them out at the item's depth."""
    added = marks.json_item(item, report)
    keys = "".join(f",\n      {encode_basestring(key)}: "
                   + json.dumps(value, indent=2, ensure_ascii=False).replace("\n", "\n      ")
                   for key, value in added.items())
    text = _item_text(item)
    return f"{text[:-len(_ITEM_END)]}{keys}{_ITEM_END}"


def write(report: Report, emit: Emit) -> None:
    """One JSON document with the request, a summary and the items, written
    item by item; with a baseline or waivers, the changes and the waivers
    after the items."""
    head = json.dumps({**_head(report), "items": _ITEMS_MARK, **marks.json_document(report)},
                      indent=2, ensure_ascii=False)
    before, after = head.split(json.dumps(_ITEMS_MARK, ensure_ascii=False))
    if not report.items:
        emit(f"{before}[]{after}\n")
        return
    emit(f"{before}[\n")
    separator = ""
    item_text = (_item_text if report.changes is None and report.waivers is None
                 else lambda item: _marked_item_text(item, report))
    for item in report.items:
        emit(separator + item_text(item))
        separator = ",\n"
    emit(f"\n  ]{after}\n")


def json_document(report: Report) -> str:
    """One JSON document with the request, a summary and the items."""
    return rendered(write, report)
