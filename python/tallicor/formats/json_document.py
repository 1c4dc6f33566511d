"""The report as one JSON document (its layout: report.schema.json)."""
from __future__ import annotations

import json
from typing import Any

from ..report import Report
from . import marks
from .common import timestamp

#: The version of the JSON document's layout, raised on any change that is
#: not an addition.
JSON_FORMAT_VERSION = 1


def as_dict(report: Report) -> dict[str, Any]:
    """The JSON document as Python values (see report.schema.json)."""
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
        "items": [{
            "document": item.document,
            "designator": item.local_designator,
            "result": item.result,
            "result_type": item.result_type,
            "evaluation_time": item.evaluation_time,
            "evaluation_time_us": item.evaluation_time_us,
            "description": item.description,
            "comment": item.comment,
            **marks.json_item(item, report),
        } for item in report.items],
        **marks.json_document(report),
    }


def json_document(report: Report) -> str:
    """One JSON document with the request, a summary and the items."""
    return json.dumps(as_dict(report), indent=2, ensure_ascii=False) + "\n"
