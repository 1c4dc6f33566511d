"""A report written out for people, scripts and CI servers."""
from __future__ import annotations

import datetime
import json
import re
from typing import Any, Callable, Dict, List
from xml.etree import ElementTree

from .report import FAIL, PASS, Item, Report

#: The version of the JSON document's layout, raised on any change that is
#: not an addition.
JSON_FORMAT_VERSION = 1

# Tallicor's labels, right-aligned so that every colon stands in column 15.
_ITEM_LABELS = ("Designator", "Result", "Result Type", "Eval Time (\u00b5s)", "Desc", "Comment")


def timestamp(moment: datetime.datetime) -> str:
    return moment.isoformat().replace("+00:00", "Z")


def xml_safe(value: str) -> str:
    """The text with every character that XML 1.0 cannot carry, even escaped,
    shown as the replacement character."""
    return _XML_UNSAFE.sub("\ufffd", value)


_XML_UNSAFE = re.compile("[^\t\n\r\u0020-\ud7ff\ue000-\ufffd\U00010000-\U0010ffff]")


def _item_texts(item: Item) -> tuple:
    return (item.designator, item.result, item.result_type, item.evaluation_time,
            item.description, item.comment)


def summary_line(report: Report) -> str:
    counts = ", ".join(f"{count} {result}" for result, count in report.counts.items())
    return f"{len(report.items)} items: {counts}"


def text(report: Report) -> str:
    """The request, every item as Tallicor lays it out, and a summary line."""
    lines = [f"Compliance report for {report.document}",
             f"  Site: {report.url}",
             f"  Flags: {int(report.flags)}",
             f"  Host: {report.host}",
             f"  Started: {timestamp(report.started)}",
             f"  Finished: {timestamp(report.finished)}",
             ""]
    for item in report.items:
        lines += [f"{label:>14}: {value}" for label, value in zip(_ITEM_LABELS, _item_texts(item))]
        lines.append("")
    lines.append(summary_line(report))
    return "\n".join(lines) + "\n"


def as_dict(report: Report) -> Dict[str, Any]:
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
        },
        "summary": {"total": len(report.items), "passed": report.passed, "counts": report.counts},
        "items": [{
            "designator": item.designator,
            "result": item.result,
            "result_type": item.result_type,
            "evaluation_time": item.evaluation_time,
            "evaluation_time_us": item.evaluation_time_us,
            "description": item.description,
            "comment": item.comment,
        } for item in report.items],
    }


def json_document(report: Report) -> str:
    """One JSON document with the request, a summary and the items."""
    return json.dumps(as_dict(report), indent=2, ensure_ascii=False) + "\n"


def _seconds(item: Item) -> str:
    microseconds = item.evaluation_time_us
    return f"{(microseconds or 0) / 1e6:.6f}"


def _item_lines(item: Item) -> str:
    return "\n".join(f"{label}: {value}" for label, value in zip(_ITEM_LABELS, _item_texts(item)))


def junit(report: Report) -> str:
    """One test suite for the document, one test case per item: a failure for
    Fail, an error for Error and for any other result but Pass."""
    counts = report.counts
    failures = counts[FAIL]
    errors = len(report.items) - counts[PASS] - failures
    elapsed = f"{(report.finished - report.started).total_seconds():.3f}"
    totals = {"tests": str(len(report.items)), "failures": str(failures), "errors": str(errors),
              "time": elapsed}
    suites = ElementTree.Element("testsuites", {"name": "tallicor-report", **totals})
    suite = ElementTree.SubElement(suites, "testsuite", {
        "name": report.document, **totals, "skipped": "0",
        # Importers want a local time without a zone; ours is UTC.
        "timestamp": report.started.strftime("%Y-%m-%dT%H:%M:%S"),
        "hostname": report.host, "id": "0", "package": report.url})
    properties = ElementTree.SubElement(suite, "properties")
    for name, value in (("url", report.url), ("document", report.document),
                        ("flags", str(int(report.flags)))):
        ElementTree.SubElement(properties, "property", {"name": name, "value": value})
    for item in report.items:
        case = ElementTree.SubElement(suite, "testcase", {
            "name": f"{item.designator}: {item.description}", "classname": report.document,
            "time": _seconds(item)})
        if not item.passed:
            kind = "failure" if item.result == FAIL else "error"
            problem = ElementTree.SubElement(case, kind, {"message": item.comment, "type": item.result})
            problem.text = _item_lines(item)
        ElementTree.SubElement(case, "system-out").text = _item_lines(item)
    ElementTree.SubElement(suite, "system-out").text = summary_line(report)
    ElementTree.SubElement(suite, "system-err").text = ""
    ElementTree.indent(suites)
    return xml_safe(ElementTree.tostring(suites, encoding="unicode", xml_declaration=True)) + "\n"


def _tap_description(item: Item) -> str:
    # A '#' would start a directive; a line break would end the test line.
    words = f"{item.designator} {item.description}"
    return " ".join(words.replace("\\", "\\\\").replace("#", "\\#").split())


_YAML_ESCAPES = {"\\": "\\\\", '"': '\\"', "\n": "\\n", "\t": "\\t", "\r": "\\r"}
_YAML_SPECIAL = re.compile('[\\\\"\x00-\x1f\x7f-\x9f]')


def _yaml_text(value: str) -> str:
    """A YAML double-quoted scalar, with only the escapes that TAP's YAML
    readers know (\\xNN for every other control character)."""
    escaped = _YAML_SPECIAL.sub(
        lambda match: _YAML_ESCAPES.get(match.group(), f"\\x{ord(match.group()):02x}"), value)
    return f'"{escaped}"'


def tap(report: Report) -> str:
    """Test Anything Protocol version 13: one test point per item, its texts
    in a YAML diagnostic block."""
    lines = ["TAP version 13", f"1..{len(report.items)}"]
    for number, item in enumerate(report.items, start=1):
        verdict = "ok" if item.passed else "not ok"
        lines.append(f"{verdict} {number} - {_tap_description(item)}")
        lines += ["  ---",
                  f"  designator: {_yaml_text(item.designator)}",
                  f"  result: {_yaml_text(item.result)}",
                  f"  result_type: {_yaml_text(item.result_type)}",
                  f"  evaluation_time: {_yaml_text(item.evaluation_time)}",
                  f"  description: {_yaml_text(item.description)}",
                  f"  comment: {_yaml_text(item.comment)}",
                  "  ..."]
    lines.append(f"# {summary_line(report)}")
    return "\n".join(lines) + "\n"


def _html(report: Report) -> str:
    from . import html
    return html.render(report)


#: Every output format by its name on the command line.
FORMATS: Dict[str, Callable[[Report], str]] = {
    "text": text,
    "json": json_document,
    "junit": junit,
    "tap": tap,
    "html": _html,
}

FORMAT_NAMES: List[str] = list(FORMATS)
