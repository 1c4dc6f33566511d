"""What every report format shares: times, the item labels, XML-safe text,
texts made visible, and the summary line."""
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

# What a terminal or a text reader acts on instead of showing it: the C0
# controls, DEL, the C1 controls, the bidirectional embeddings, overrides and
# isolates, the line and paragraph separators, the byte order mark, the two
# noncharacters that parsers refuse, and surrogates.
_INVISIBLE = re.compile("[\x00-\x1f\x7f-\x9f\u202a-\u202e\u2066-\u2069\u2028\u2029"
                        "\ufeff\ufffe\uffff\ud800-\udfff]")
_ESCAPES = {"\n": "\\n", "\r": "\\r", "\t": "\\t"}


def visible_escape(character: str) -> str:
    """The escape that shows one character: \\n, \\r, \\t, \\xNN or \\uNNNN."""
    code = ord(character)
    return _ESCAPES.get(character) or (f"\\x{code:02x}" if code < 0x100 else f"\\u{code:04x}")


def visible(value: str, keep: str = "\t") -> str:
    """The text with every character that a terminal would act on, or that
    could forge a line or reorder one, shown as its escape; those in keep
    stay as they are."""
    if value.isprintable():  # the common case, at a fraction of the cost
        return value
    return _INVISIBLE.sub(
        lambda match: match.group() if match.group() in keep else visible_escape(match.group()), value)


def item_texts(item: Item) -> tuple[str, str, str, str, str, str]:
    return (item.designator, item.result, item.result_type, item.evaluation_time,
            item.description, item.comment)


def counts_line(items: Sequence[Item]) -> str:
    counts = ", ".join(f"{count} {result}" for result, count in result_counts(items).items())
    return f"{len(items)} items: {counts}"


def summary_line(report: Report) -> str:
    return counts_line(report.items)
