"""The report as Tallicor lays out its items, for a terminal or a log: the
request, every item, a recap of the items that did not pass, the counts and
the verdict. On a terminal results and the verdict are coloured and long
texts wrap at word boundaries under their field; in a file every field is
one line."""
from __future__ import annotations

import unicodedata
from collections.abc import Iterator
from dataclasses import dataclass

from ..report import ERROR, FAIL, PASS, Item, Report
from . import marks
from .common import ITEM_LABELS, Emit, item_texts, rendered, summary_line, timestamp, visible

# Where a field's text starts: Tallicor's labels are right-aligned so that
# every colon stands in column 15.
_LABEL_COLUMNS = 16
_PREFIXES = tuple(f"{label:>{_LABEL_COLUMNS - 2}}: " for label in ITEM_LABELS)
# A line narrower than this keeps no hanging indent: the text starts anew.
_NARROWEST_TEXT = 20
_RECAP_INDENT = "  "
_NARROW_INDENT = 4

# Select Graphic Rendition: bold, and the colours of the results.
_BOLD = "1"
_COLOURS = {PASS: "32", FAIL: "31", ERROR: "33"}
_OTHER_COLOUR = "35"
_WAIVED_COLOUR = "36"


@dataclass(frozen=True)
class Style:
    """How text is shown: coloured or not, and the terminal's width to wrap
    long texts at (None: every field one line, as in a file)."""

    colour: bool = False
    width: int | None = None


PLAIN = Style()


def _sgr(style: Style, codes: str, text: str) -> str:
    return f"\x1b[{codes}m{text}\x1b[0m" if style.colour and text else text


def _result(style: Style, result: str, shown: str) -> str:
    return _sgr(style, _COLOURS.get(result, _OTHER_COLOUR), shown)


def _character_width(character: str) -> int:
    if unicodedata.combining(character):
        return 0
    return 2 if unicodedata.east_asian_width(character) in ("W", "F") else 1


def display_width(text: str) -> int:
    """The columns a terminal gives the text: East Asian wide and full-width
    characters take two, combining marks none."""
    if text.isascii():
        return len(text)
    return sum(map(_character_width, text))


def _cut(word: str, columns: int) -> tuple[str, str]:
    """The word's first part that fits in columns (at least one character), and the rest."""
    used = 0
    for index, character in enumerate(word):
        used += _character_width(character)
        if used > columns and index > 0:
            return word[:index], word[index:]
    return word, ""


def wrapped(text: str, columns: int) -> Iterator[str]:
    """The text in lines of at most columns, broken at blanks; a word longer
    than a line is broken where the line ends."""
    if display_width(text) <= columns:
        yield text
        return
    line: list[str] = []
    used = 0
    for word in text.split():
        width = display_width(word)
        if line and used + 1 + width <= columns:
            line.append(word)
            used += 1 + width
            continue
        if line:
            yield " ".join(line)
        while width > columns:
            head, word = _cut(word, columns)
            yield head
            width = display_width(word)
        line, used = [word], width
    yield " ".join(line)


def _field(style: Style, prefix: str, text: str, coloured: str | None = None) -> str:
    """A label and its text: one line, or on a terminal wrapped under the
    text's first column (a hanging indent)."""
    if style.width is None or display_width(prefix) + display_width(text) <= style.width:
        return f"{prefix}{coloured or text}\n"
    indent = display_width(prefix)
    if style.width - indent < _NARROWEST_TEXT:
        # Too narrow to hang the text beside its label: the label on lines
        # of its own, the text indented a little below it.
        indent = min(_NARROW_INDENT, style.width // 4)
        label = "".join(f"{line}\n" for line in wrapped(prefix.strip(), style.width))
        return label + "".join(f"{' ' * indent}{line}\n"
                               for line in wrapped(text, style.width - indent))
    lines = list(wrapped(text, style.width - indent))
    return prefix + f"\n{' ' * indent}".join(lines) + "\n"


def _line(style: Style, text: str, codes: str = "") -> str:
    """A line of the report's own, wrapped on a terminal, each part styled."""
    lines = [text] if style.width is None else list(wrapped(text, style.width)) or [""]
    return "".join(f"{_sgr(style, codes, line) if codes else line}\n" for line in lines)


# An item as a file holds it: each field one line.
_PLAIN_ITEM = "".join(f"{prefix}{{}}\n" for prefix in _PREFIXES) + "\n"


def _plain_item(item: Item) -> str:
    return _PLAIN_ITEM.format(*map(visible, item_texts(item)))


def _item(style: Style, item: Item) -> str:
    fields = [visible(value) for value in item_texts(item)]
    shown = []
    for index, (prefix, value) in enumerate(zip(_PREFIXES, fields)):
        coloured = _result(style, item.result, value) if index == 1 else None
        shown.append(_field(style, prefix, value, coloured))
    # A run with a baseline or waivers: the item's change and waiver below its texts.
    shown += [_field(style, f"{label:>{_LABEL_COLUMNS - 2}}: ", value)
              for label, value in marks.text_item(item)]
    return "".join(shown) + "\n"


def _recap_line(style: Style, item: Item) -> str:
    waiver = item.waiver
    result = visible(item.result) if waiver is None else marks.WAIVED
    about = visible(item.description)
    if item.comment:
        about = f"{about}: {visible(item.comment)}" if about else visible(item.comment)
    if waiver is not None:
        about = f"{about} ({visible(item.result)}; {visible(waiver.reason)})"
    prefix = f"{_RECAP_INDENT}{result} "
    text = f"{visible(item.designator)} {about}".rstrip()
    line = _field(style, prefix, text)
    colour = _COLOURS.get(item.result, _OTHER_COLOUR) if waiver is None else _WAIVED_COLOUR
    return line.replace(result, _sgr(style, colour, result), 1)


def _failing(report: Report) -> dict[str, int]:
    """The items that did not pass and are not waived, by result."""
    waived = marks.waived_counts(report)
    return {result: count - waived.get(result, 0) for result, count in report.counts.items()
            if result != PASS}


def verdict(report: Report) -> str:
    """One line that says it all: "FAIL: 3,000 of 10,000 items did not pass
    (2,000 Fail, 1,000 Error)", "PASS: all 12 items passed", or "NO ITEMS";
    items under a live waiver are told apart, never as passed."""
    total = len(report.items)
    counts = report.counts
    if total == 0:
        return "NO ITEMS: the evaluation gave no items"
    if counts[PASS] == total:
        return f"PASS: all {total:,} items passed" if total > 1 else "PASS: the item passed"
    failing = _failing(report)
    failed = sum(failing.values())
    waived = total - counts[PASS] - failed
    if not failed:
        return f"PASS: {counts[PASS]:,} of {total:,} items passed; {waived:,} waived"
    problems = ", ".join(f"{count:,} {visible(result)}" for result, count in failing.items()
                         if count)
    more = f"; {waived:,} more waived" if waived else ""
    return f"FAIL: {failed:,} of {total:,} items did not pass ({problems}){more}"


def write(report: Report, emit: Emit, style: Style = PLAIN) -> None:
    """The request, every item as Tallicor lays it out, a recap of the items
    that did not pass, the counts and the verdict. Every text from the agent
    or the request shows its control characters as escapes, so that none
    can move the cursor, forge a line or reorder one."""
    emit(_line(style, f"Compliance report for {visible(report.document)}", _BOLD)
         + _field(style, "  Site: ", visible(report.url))
         + _field(style, "  Flags: ", str(int(report.flags)))
         + _field(style, "  Host: ", visible(report.host))
         + _field(style, "  Started: ", timestamp(report.started))
         + _field(style, "  Finished: ", timestamp(report.finished)) + "\n")
    for line in marks.text_lead(report):
        emit(_line(style, line))
    if style == PLAIN and report.changes is None and report.waivers is None:
        for item in report.items:
            emit(_plain_item(item))
    else:
        for item in report.items:
            emit(_item(style, item))
    not_passed = report.not_passed
    if not_passed:
        emit(_line(style, f"Not passed: {len(not_passed):,} of {len(report.items):,} items", _BOLD))
        for item in not_passed:
            emit(_recap_line(style, item))
        emit("\n")
    emit(_line(style, summary_line(report)))
    for line in marks.text_tail(report):
        emit(_line(style, line))
    passed = bool(report.items) and not sum(_failing(report).values())
    emit(_line(style, verdict(report), f"{_BOLD};{_COLOURS[PASS if passed else FAIL]}"))


def text(report: Report) -> str:
    """The text of the report as a file holds it (see write)."""
    return rendered(write, report)
