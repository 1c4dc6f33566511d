"""What every report format shares: times, the item labels, XML-safe text,
texts made visible, the summary line, and a format's text made whole from
the pieces it writes."""
from __future__ import annotations

import array
import datetime
import re
from collections.abc import Callable, Hashable, Sequence

from ..report import Item, Report, Selection

#: Where a format's writer puts each piece of its text, in order.
Emit = Callable[[str], object]


def rendered(write: Callable[[Report, Emit], None], report: Report) -> str:
    """The whole text a writer writes for the report."""
    pieces: list[str] = []
    write(report, pieces.append)
    return "".join(pieces)

# Tallicor's labels, right-aligned so that every colon stands in column 15.
ITEM_LABELS = ("Designator", "Result", "Result Type", "Eval Time (\u00b5s)", "Desc", "Comment")


def timestamp(moment: datetime.datetime) -> str:
    return moment.isoformat().replace("+00:00", "Z")


def xml_safe(value: str) -> str:
    """The text with every character that XML 1.0 cannot carry, even escaped,
    shown as the replacement character."""
    # Every character XML cannot carry is one Python does not call printable:
    # the common case is found at a fraction of the cost.
    if value.isprintable():
        return value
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


def items_by_name(report: Report, name: Callable[[str | None], str]) -> dict[str, Sequence[Item]]:
    """The report's items by document (Report.items_by_document), each
    document under name(document): documents whose names come out alike share
    one entry, as a format that must not repeat a name needs. The items are
    not held, only where they are."""
    positions: dict[str, array.array[int]] = {}
    documents = report.tally.documents
    for document in report.items_by_document():
        tally = documents.get(document)
        positions.setdefault(name(document), array.array("q")).extend(
            tally.positions if tally is not None else ())
    return {named: Selection(report.items, places) for named, places in positions.items()}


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


class _ItemKeys:
    """Which (document, designator within it) the items hold, kept as the
    key's hash and the position of the item that holds it, which is read
    again to make sure; only keys whose hash another key took are kept whole.
    A tenth of the memory of the keys themselves at a hundred thousand items."""

    def __init__(self, items: Sequence[Item]) -> None:
        self._items = items
        self._by_hash: dict[int, int] = {}
        self._collided: dict[tuple[str | None, str], int] = {}

    def _key_at(self, position: int) -> tuple[str | None, str]:
        item = self._items[position]
        return item.document, item.local_designator

    def holds(self, key: tuple[str | None, str]) -> bool:
        found = self._by_hash.get(hash(key))
        if found is None:
            return False
        return self._key_at(found) == key or key in self._collided

    def add(self, key: tuple[str | None, str], position: int) -> bool:
        """Notes the key of the item at position; False when an earlier item has it."""
        found = self._by_hash.setdefault(hash(key), position)
        if found == position:
            return True
        if self._key_at(found) == key or key in self._collided:
            return False
        self._collided[key] = position
        return True


def numbered_repeats_of(items: Sequence[Item]) -> dict[int, str]:
    """The designators (within their documents) that numbered_repeats
    numbers, by the position of their items; every other item keeps its own.
    One pass over the items, holding no designator but those of repeats."""
    keys = _ItemKeys(items)
    add = keys.add
    repeats = []
    for position, item in enumerate(items):
        key = (item.document, item.local_designator)
        if not add(key, position):
            repeats.append((position, key))
    generated: set[tuple[str | None, str]] = set()
    next_number: dict[tuple[str | None, str], int] = {}
    numbered: dict[int, str] = {}
    for position, (document, name) in repeats:
        number = next_number.get((document, name), 2)
        while ((document, f"{name}~{number}") in generated
               or keys.holds((document, f"{name}~{number}"))):
            number += 1
        next_number[(document, name)] = number + 1
        generated.add((document, f"{name}~{number}"))
        numbered[position] = f"{name}~{number}"
    return numbered


def item_texts(item: Item) -> tuple[str, str, str, str, str, str]:
    return (item.designator, item.result, item.result_type, item.evaluation_time,
            item.description, item.comment)


def counts_line(counts: dict[str, int]) -> str:
    """The number of items and of each result, as Tallicor's users know it:
    "12 items: 10 Pass, 1 Fail, 1 Error"."""
    listed = ", ".join(f"{count} {result}" for result, count in counts.items())
    return f"{sum(counts.values())} items: {listed}"


def summary_line(report: Report) -> str:
    return counts_line(report.counts)
