"""The report as one JSON document (its layout: report.schema.json)."""
from __future__ import annotations

import json
from collections.abc import Callable
from typing import Any

from ..report import Item, Report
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


def _item_dict(item: Item) -> dict[str, Any]:
    return {
        "document": item.document,
        "designator": item.local_designator,
        "result": item.result,
        "result_type": item.result_type,
        "evaluation_time": item.evaluation_time,
        "evaluation_time_us": item.evaluation_time_us,
        "description": item.description,
        "comment": item.comment,
    }


def as_dict(report: Report) -> dict[str, Any]:
    """The JSON document as Python values (see report.schema.json)."""
    return {**_head(report), "items": [_item_dict(item) for item in report.items]}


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


def write(report: Report, emit: Emit) -> None:
    """One JSON document with the request, a summary and the items, written
    item by item."""
    head = json.dumps({**_head(report), "items": _ITEMS_MARK}, indent=2, ensure_ascii=False)
    before, after = head.split(json.dumps(_ITEMS_MARK, ensure_ascii=False))
    if not report.items:
        emit(f"{before}[]{after}\n")
        return
    emit(f"{before}[\n")
    separator = ""
    for item in report.items:
        emit(separator + _item_text(item))
        separator = ",\n"
    emit(f"\n  ]{after}\n")


def json_document(report: Report) -> str:
    """One JSON document with the request, a summary and the items."""
    return rendered(write, report)
