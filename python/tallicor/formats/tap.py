"""The report in the Test Anything Protocol, version 13."""
from __future__ import annotations

from ..report import Item, Report
from . import marks
from .common import Emit, rendered, summary_line, visible, visible_escape

# A test point's description is a label; the whole text is in its YAML block.
_DESCRIPTION_LIMIT = 200
# The longest double-quoted scalar written. TAP::Parser's YAML reader matches
# a quoted scalar with a pattern that fails beyond 65,534 steps; longer texts
# go into literal blocks, which it reads at any length.
_QUOTED_LIMIT = 16_384
# The keys of an item's YAML block, with the item's texts in this order.
_YAML_KEYS = ("designator", "result", "result_type", "evaluation_time", "description", "comment")
_BLOCK_INDENT = "    "
# A printable text without quotes or backslashes shorter than this is
# quoted as it is, well within _QUOTED_LIMIT.
_PLAIN_LIMIT = _QUOTED_LIMIT - 2


def _tap_description(item: Item) -> str:
    # Whitespace runs, line breaks among them, become one blank; a '#' would
    # start a directive.
    words = f"{item.designator} {item.description}"
    if not words.isprintable() or "  " in words or words != words.strip():
        words = " ".join(words.split())
    if len(words) > _DESCRIPTION_LIMIT:
        words = words[:_DESCRIPTION_LIMIT] + "..."
    words = visible(words)
    if "\\" in words:
        words = words.replace("\\", "\\\\")
    return words.replace("#", "\\#") if "#" in words else words


def _quoted(value: str) -> str:
    escaped = value.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t")
    return f'"{escaped}"'


def _leading_blanks_visible(line: str) -> str:
    # TAP::Parser counts every leading blank as indentation and gives back
    # spaces; only spaces come through unchanged.
    body = line.lstrip()
    return "".join(blank if blank == " " else visible_escape(blank)
                   for blank in line[:len(line) - len(body)]) + body


def _block(value: str) -> list[str]:
    """A literal block scalar ("|") that YAML 1.1 and 1.2 parsers and
    TAP::Parser read alike: the lines of the text and one final line break.
    Line breaks at the end of the text are shown as escapes (both readers
    would drop or keep them differently), and so is the first space of the
    first line that is not empty (a parser would take it for indentation)."""
    body = value.rstrip("\n")
    lines = [_leading_blanks_visible(line) for line in body.split("\n")]
    lines[-1] += "\\n" * (len(value) - len(body))
    first = next((index for index, line in enumerate(lines) if line), None)
    if first is not None and lines[first].startswith(" "):
        lines[first] = visible_escape(" ") + lines[first][1:]
    return [_BLOCK_INDENT + line for line in lines]


def _yaml_entry(key: str, value: str) -> list[str]:
    """One key of an item's block: its text with control characters shown as
    escapes (line breaks and tabs kept), double-quoted while short enough,
    else as a literal block."""
    shown = visible(value, keep="\t\n")
    quoted = _quoted(shown)
    if len(quoted) <= _QUOTED_LIMIT:
        return [f"  {key}: {quoted}"]
    return [f"  {key}: |", *_block(shown)]


def _point(number: int, item: Item) -> str:
    # An item of a run with a baseline or waivers carries its marks.
    marked = item.change is not None or item.waiver is not None
    lines = [*(marks.tap_before(item) if marked else ()),
             f"{'ok' if item.passed else 'not ok'} {number} - {_tap_description(item)}"
             f"{marks.tap_directive(item) if marked else ''}", "  ---"]
    entries = list(zip(_YAML_KEYS, (item.designator, item.result, item.result_type,
                                    item.evaluation_time, item.description, item.comment)))
    # The document the item came from, where the agent or the request says.
    if item.document is not None:
        entries.append(("document", item.document))
    if marked:
        entries += marks.tap_entries(item)
    for key, value in entries:
        if len(value) < _PLAIN_LIMIT and value.isprintable() and '"' not in value \
                and "\\" not in value:
            lines.append(f'  {key}: "{value}"')  # the common case: nothing to escape
        else:
            lines += _yaml_entry(key, value)
    lines.append("  ...\n")
    return "\n".join(lines)


def write(report: Report, emit: Emit) -> None:
    """Test Anything Protocol version 13: one test point per item, its texts
    in a YAML diagnostic block; a run without items is a skipped plan."""
    emit("TAP version 13\n")
    emit(f"1..{len(report.items)}\n" if report.items else "1..0 # SKIP no items\n")
    for number, item in enumerate(report.items, start=1):
        emit(_point(number, item))
    emit(f"# {summary_line(report)}\n{marks.tap_comments(report)}")


def tap(report: Report) -> str:
    """The TAP stream of the report (see write)."""
    return rendered(write, report)
