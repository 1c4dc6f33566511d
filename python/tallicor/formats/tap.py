"""The report in the Test Anything Protocol, version 13."""
from __future__ import annotations

import re

from ..report import Item, Report
from .common import summary_line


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
