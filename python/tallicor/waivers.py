"""Waivers: accepted failures, each with a reason, an owner and an expiry,
read from a TOML file of entries such as

    [[waiver]]
    document = "Baseline.xml"      # optional: any document when left out
    designator = "SSH-*"           # the designator exactly, or a glob
    reason = "the jump hosts keep password logins until the move"
    owner = "ops@example.com"
    expires = 2027-03-31           # a TOML date; the waiver holds through that day
    ticket = "OPS-1234"            # optional

A failing or erroring item under a live waiver is waived: it is shown with the
waiver's reason and does not fail the run, yet it never counts as passed."""
from __future__ import annotations

import datetime
import fnmatch
import re
import tomllib
from collections.abc import Iterable, Sequence
from dataclasses import dataclass, field
from typing import Any

#: The key of the file's list of entries.
ENTRY_KEY = "waiver"
_REQUIRED = ("designator", "reason", "owner", "expires")
_OPTIONAL = ("document", "ticket")
_TEXTS = ("designator", "reason", "owner", "document", "ticket")
# No list of exceptions is this long; a larger file is a mistake.
_MAX_FILE_BYTES = 16 * 1024 * 1024
# Where tomllib says the text stopped making sense: "(at line 3, column 7)".
_TOML_POSITION = re.compile(r"\(at line ([0-9]+), column [0-9]+\)|\(at end of document\)")


class WaiverError(Exception):
    """The waiver file cannot be used; the message names the file and line."""


@dataclass(frozen=True)
class Waiver:
    """One entry of the file, with the line where it starts."""

    pattern: str
    reason: str
    owner: str
    expires: datetime.date
    ticket: str | None = None
    document: str | None = None
    line: int = 0

    def live_on(self, day: datetime.date) -> bool:
        return day <= self.expires

    def matches(self, document: str | None, designator: str) -> bool:
        if self.document is not None and document != self.document:
            return False
        return fnmatch.fnmatchcase(designator, self.pattern)


@dataclass(frozen=True)
class WaiverSummary:
    """The waivers of a run: live ones that waived items (with how many),
    expired ones, and those that matched no item at all."""

    active: tuple[tuple[Waiver, int], ...] = ()
    expired: tuple[Waiver, ...] = ()
    unused: tuple[Waiver, ...] = ()
    waived_items: int = 0
    source: str = ""
    #: The waived items of each document by their result, for the formats
    #: that count them apart before writing the items.
    by_document: dict[str | None, dict[str, int]] = field(default_factory=dict)


@dataclass
class WaiverSet:
    """The waivers of one file, matched against a run's items one by one."""

    waivers: tuple[Waiver, ...]
    day: datetime.date
    source: str = ""
    _waived: dict[int, int] = field(default_factory=dict)
    _matched: set[int] = field(default_factory=set)

    def waiver_for(self, document: str | None, designator: str, passed: bool) -> Waiver | None:
        """The first live waiver for an item that did not pass; None for a
        passing item, or one no live waiver covers. Every waiver that
        matches is noted as used."""
        found = None
        for index, waiver in enumerate(self.waivers):
            if not waiver.matches(document, designator):
                continue
            self._matched.add(index)
            if found is None and not passed and waiver.live_on(self.day):
                found = waiver
                self._waived[index] = self._waived.get(index, 0) + 1
        return found

    def summary(self) -> WaiverSummary:
        live = [(index, waiver) for index, waiver in enumerate(self.waivers)
                if waiver.live_on(self.day)]
        return WaiverSummary(
            active=tuple((waiver, self._waived[index]) for index, waiver in live
                         if index in self._waived),
            expired=tuple(waiver for waiver in self.waivers if not waiver.live_on(self.day)),
            unused=tuple(waiver for index, waiver in live if index not in self._matched),
            waived_items=sum(self._waived.values()), source=self.source)


def _every_character_class(token: str) -> bool:
    """True when a bracket expression of a glob matches every character."""
    pattern = re.compile(fnmatch.translate(token))
    return all(pattern.match(chr(code)) for code in range(0x110000)
               if not 0xD800 <= code <= 0xDFFF)


_GLOB_TOKEN = re.compile(r"\*|\?|\[!?\]?[^\]]*\]|.", re.DOTALL)


def matches_everything(pattern: str) -> bool:
    """True when the glob matches every designator (every text of one
    character or more): it holds nothing but stars and at most one
    single-character wildcard, and a star."""
    tokens = _GLOB_TOKEN.findall(pattern)
    stars = sum(1 for token in tokens if token == "*")
    singles = [token for token in tokens if token != "*"]
    if stars == 0 or len(singles) > 1:
        return False
    return all(token == "?" or (token.startswith("[") and len(token) > 2 and
                                _every_character_class(token)) for token in singles)


def _entry_lines(text: str) -> list[int]:
    """The line of each [[waiver]] header, in order; a light scan, for
    messages about entries that parsed but make no sense."""
    header = re.compile(rf"^\s*\[\[\s*{ENTRY_KEY}\s*\]\]")
    return [number for number, line in enumerate(text.splitlines(), start=1) if header.match(line)]


def _key_line(text: str, start: int, key: str) -> int:
    """The line of key in the entry that starts at line start; start itself
    when not found."""
    assignment = re.compile(rf'^\s*"?{re.escape(key)}"?\s*=')
    for number, line in enumerate(text.splitlines()[start:], start=start + 1):
        if line.lstrip().startswith("["):
            break
        if assignment.match(line):
            return number
    return start


def _entry(raw: Any, place: str, text: str, line: int) -> Waiver:
    def refuse(problem: str, key: str | None = None) -> WaiverError:
        at = _key_line(text, line, key) if key and line else line
        return WaiverError(f"{place}:{at}: {problem}" if at else f"{place}: {problem}")

    if not isinstance(raw, dict):
        raise refuse(f"each {ENTRY_KEY} must be a table of keys")
    for key in raw:
        if key not in _REQUIRED + _OPTIONAL:
            raise refuse(f"unknown key {key!r} (known: {', '.join(_REQUIRED + _OPTIONAL)})", key)
    for key in _REQUIRED:
        if key not in raw:
            raise refuse(f"the waiver has no {key}")
    for key in _TEXTS:
        if key in raw and (not isinstance(raw[key], str) or not raw[key].strip()):
            raise refuse(f"{key} must be a text that is not empty", key)
    expires = raw["expires"]
    if not isinstance(expires, datetime.date) or isinstance(expires, datetime.datetime):
        raise refuse("expires must be a date such as 2027-03-31 (no quotes, no time)", "expires")
    if matches_everything(raw["designator"]):
        raise refuse(f"the designator {raw['designator']!r} matches every item; name the items "
                     "a waiver is for", "designator")
    return Waiver(pattern=raw["designator"], reason=raw["reason"], owner=raw["owner"],
                  expires=expires, ticket=raw.get("ticket"), document=raw.get("document"),
                  line=line)


def read_toml(text: str, place: str) -> dict[str, Any]:
    """The TOML document of a file's text; WaiverError names place and the
    line where it stops making sense."""
    try:
        return tomllib.loads(text)
    except tomllib.TOMLDecodeError as error:
        where = _TOML_POSITION.search(str(error))
        line = where.group(1) if where and where.group(1) else text.count("\n") + 1
        message = _TOML_POSITION.sub("", str(error)).strip()
        raise WaiverError(f"{place}:{line}: {message}") from None


def decoded(raw: bytes, place: str) -> str:
    """The file's bytes as UTF-8; WaiverError names the line where they are not."""
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError as error:
        line = raw[:error.start].count(b"\n") + 1
        raise WaiverError(f"{place}:{line}: the file is not UTF-8") from None


def parse(text: str, place: str) -> tuple[Waiver, ...]:
    """The waivers of a file's text; WaiverError names place and the line of
    whatever is wrong."""
    data = read_toml(text, place)
    for key in data:
        if key != ENTRY_KEY:
            raise WaiverError(f"{place}:{_key_line(text, 0, key) or 1}: unknown key {key!r}; "
                              f"each waiver is a [[{ENTRY_KEY}]] table")
    entries = data.get(ENTRY_KEY, [])
    if not isinstance(entries, list):
        raise WaiverError(f"{place}:{_key_line(text, 0, ENTRY_KEY) or 1}: each waiver is a "
                          f"[[{ENTRY_KEY}]] table")
    lines = _entry_lines(text)
    return tuple(_entry(raw, place, text, lines[index] if index < len(lines) else 0)
                 for index, raw in enumerate(entries))


def load(path: str) -> tuple[Waiver, ...]:
    """The waivers of the file at path; WaiverError when it cannot be read or used."""
    try:
        with open(path, "rb") as file:
            raw = file.read(_MAX_FILE_BYTES + 1)
    except OSError as error:
        raise WaiverError(f"cannot read the waivers {path}: {error.strerror or error}") from None
    if len(raw) > _MAX_FILE_BYTES:
        raise WaiverError(f"{path}: the waiver file is larger than {_MAX_FILE_BYTES} bytes")
    return parse(decoded(raw, path), path)


def waiver_set(waivers: Sequence[Waiver], day: datetime.date, source: str = "") -> WaiverSet:
    return WaiverSet(tuple(waivers), day, source)


def describe(waiver: Waiver) -> str:
    """One line that names a waiver: where it applies, whose, until when."""
    where = f"{waiver.document}: " if waiver.document else ""
    ticket = f", {waiver.ticket}" if waiver.ticket else ""
    return f"{where}{waiver.pattern} ({waiver.owner}{ticket}, until {waiver.expires.isoformat()})"


def names(waivers: Iterable[Waiver]) -> list[str]:
    return [describe(waiver) for waiver in waivers]
