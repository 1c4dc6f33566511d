"""What every report format shares: times, the item labels, XML-safe text,
texts made visible, and the summary line."""
from __future__ import annotations

import datetime
import re
from collections.abc import Callable, Hashable, Sequence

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


def items_by_name(report: Report, name: Callable[[str | None], str]) -> dict[str, list[Item]]:
    """The report's items by document (Report.items_by_document), each
    document under name(document): documents whose names come out alike share
    one entry, as a format that must not repeat a name needs."""
    named: dict[str, list[Item]] = {}
    for document, items in report.items_by_document().items():
        named.setdefault(name(document), []).extend(items)
    return named


def numbered_repeats(keyed: Sequence[tuple[Hashable, str]]) -> list[str]:
    """Each name made unique within its group: a name that comes again in
    its group gets "~2", "~3" and on, passing over any such name the group
    already holds. For anchors and series that must not repeat; counted on
    per name, so that any number of repeats takes one pass."""
    taken = set(keyed)
    seen: set[tuple[Hashable, str]] = set()
    next_number: dict[tuple[Hashable, str], int] = {}
    names = []
    for group, name in keyed:
        if (group, name) in seen:
            number = next_number.get((group, name), 2)
            while (group, f"{name}~{number}") in taken:
                number += 1
            next_number[(group, name)] = number + 1
            name = f"{name}~{number}"
            taken.add((group, name))
        seen.add((group, name))
        names.append(name)
    return names


def item_texts(item: Item) -> tuple[str, str, str, str, str, str]:
    return (item.designator, item.result, item.result_type, item.evaluation_time,
            item.description, item.comment)


def counts_line(items: Sequence[Item]) -> str:
    counts = ", ".join(f"{count} {result}" for result, count in result_counts(items).items())
    return f"{len(items)} items: {counts}"


def summary_line(report: Report) -> str:
    return counts_line(report.items)
