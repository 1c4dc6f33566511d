"""The report as Tallicor lays out its items, for a terminal or a log."""
from __future__ import annotations

from ..report import Report
from . import marks
from .common import ITEM_LABELS, item_texts, summary_line, timestamp, visible


def text(report: Report) -> str:
    """The request, every item as Tallicor lays it out, and a summary line.
    Every text from the agent or the request shows its control characters
    as escapes, so that none can move the cursor, forge a line or reorder one."""
    lines = [f"Compliance report for {visible(report.document)}",
             f"  Site: {visible(report.url)}",
             f"  Flags: {int(report.flags)}",
             f"  Host: {visible(report.host)}",
             f"  Started: {timestamp(report.started)}",
             f"  Finished: {timestamp(report.finished)}",
             ""]
    lines += marks.text_lead(report)
    for item in report.items:
        lines += [f"{label:>14}: {visible(value)}" for label, value in zip(ITEM_LABELS, item_texts(item))]
        lines += marks.text_item(item)
        lines.append("")
    lines.append(summary_line(report))
    lines += marks.text_tail(report)
    return "\n".join(lines) + "\n"
