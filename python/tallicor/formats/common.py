"""What every report format shares: times, the item labels, XML-safe text
and the summary line."""
from __future__ import annotations

import datetime
import re
from collections.abc import Sequence

from ..report import Item, Report, result_counts

# Tallicor's labels, right-aligned so that every colon stands in column 15.
ITEM_LABELS = ("Designator", "Result", "Result Type", "Eval Time (\u00b5s)", "Desc", "Comment")


def timestamp(moment: datetime.datetime) -> str:
    return moment.isoformat().replace("+00:00", "Z")


def xml_safe(value: str) -> str:
    """The text with every character that XML 1.0 cannot carry, even escaped,
    shown as the replacement character."""
    return _XML_UNSAFE.sub("\ufffd", value)


_XML_UNSAFE = re.compile("[^\t\n\r\u0020-\ud7ff\ue000-\ufffd\U00010000-\U0010ffff]")


def item_texts(item: Item) -> tuple[str, str, str, str, str, str]:
    return (item.designator, item.result, item.result_type, item.evaluation_time,
            item.description, item.comment)


def counts_line(items: Sequence[Item]) -> str:
    counts = ", ".join(f"{count} {result}" for result, count in result_counts(items).items())
    return f"{len(items)} items: {counts}"


def summary_line(report: Report) -> str:
    return counts_line(report.items)
