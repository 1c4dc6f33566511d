"""The report as JUnit XML, for CI servers."""
from __future__ import annotations

from collections.abc import Sequence

from ..agent_files import DocumentFile
from ..report import ERROR, FAIL, PASS, Item, Report
from . import marks
from .common import Emit, ITEM_LABELS, counts_line, item_texts, items_by_name, rendered, xml_safe

#: The suite of items whose document the agent did not name.
NO_DOCUMENT = "(no document named)"

_DECLARATION = "<?xml version='1.0' encoding='utf-8'?>\n"
# Where each element starts, as ElementTree.indent lays the tree out.
_SUITE_INDENT = "\n  "
_CASE_INDENT = "\n    "
_PROBLEM_INDENT = "\n      "
# As ElementTree escapes them; "&" first.
_TEXT_ESCAPES = (("&", "&amp;"), ("<", "&lt;"), (">", "&gt;"))
_ATTRIBUTE_ESCAPES = (*_TEXT_ESCAPES, ('"', "&quot;"), ("\r", "&#13;"), ("\n", "&#10;"),
                      ("\t", "&#09;"))


def _escaped(value: str, escapes: tuple[tuple[str, str], ...], safe: bool = False) -> str:
    """The text escaped as ElementTree escapes it, made XML-safe first
    unless it is already."""
    if not safe:
        value = xml_safe(value)
    for character, escape in escapes:
        if character in value:  # a look is cheaper than a replacement
            value = value.replace(character, escape)
    return value


def _attribute(value: str) -> str:
    return _escaped(value, _ATTRIBUTE_ESCAPES)


def _text(value: str) -> str:
    return _escaped(value, _TEXT_ESCAPES)


def _start(tag: str, attributes: dict[str, str], end: str = ">") -> str:
    """A start tag as ElementTree writes it (end " />" for an empty element)."""
    written = "".join(f' {name}="{_attribute(value)}"' for name, value in attributes.items())
    return f"<{tag}{written}{end}"


def _seconds(item: Item) -> str:
    microseconds = item.evaluation_time_us
    return f"{(microseconds or 0) / 1e6:.6f}"


# The item's texts under their labels, one a line.
_ITEM_LINES = "\n".join(f"{label}: {{}}" for label in ITEM_LABELS)


def _safe_item_lines(item: Item) -> str:
    texts = item_texts(item)
    if "".join(texts).isprintable():  # as xml_safe finds it, at once for all six
        return _ITEM_LINES.format(*texts)
    return _ITEM_LINES.format(*map(xml_safe, texts))


def _suite_name(document: str | None) -> str:
    # Importers key suites and classes by name: it must not be blank.
    return document if document is not None and document.strip() else NO_DOCUMENT


def _totals(counts: dict[str, int], seconds: float,
            waived: dict[str, int] | None = None) -> dict[str, str]:
    """The totals of a suite; items under a live waiver are counted as
    skipped (in a suite), never among the failures and errors."""
    waived = waived or {}
    failures = counts.get(FAIL, 0) - waived.get(FAIL, 0)
    errors = sum(count - waived.get(result, 0) for result, count in counts.items()
                 if result not in (PASS, FAIL))
    return {"tests": str(sum(counts.values())), "failures": str(failures), "errors": str(errors),
            "time": f"{seconds:.3f}"}


def _properties(report: Report, document: DocumentFile | None) -> list[tuple[str, str]]:
    version = report.agent_version or f"not readable: {report.agent_version_problem}"
    properties = [("url", report.url), ("document", report.document),
                  ("flags", str(int(report.flags))), ("agent_version", version)]
    properties += marks.junit_properties(report)
    if document is not None:
        properties += ([("size", str(document.size)), ("sha256", document.sha256 or "")]
                       if document.size is not None
                       else [("size", f"not readable: {document.problem}")])
    return properties


def _case(item: Item, classname: str) -> str:
    lines = _escaped(_safe_item_lines(item), _TEXT_ESCAPES, safe=True)
    case = (f'<testcase name="{_attribute(f"{item.local_designator}: {item.description}")}" '
            f'classname="{classname}" time="{_seconds(item)}">')
    problem = ""
    if item.waiver is not None:
        problem = (f'{_PROBLEM_INDENT}<skipped '
                   f'message="{_attribute(marks.junit_waived_message(item) or "")}" />')
    elif not item.passed:
        kind = "failure" if item.result == FAIL else "error"
        message = marks.junit_regression_prefix(item) + item.comment
        problem = (f'{_PROBLEM_INDENT}<{kind} message="{_attribute(message)}" '
                   f'type="{_attribute(item.result)}">{lines}</{kind}>')
    return (f"{_CASE_INDENT}{case}{problem}{_PROBLEM_INDENT}<system-out>{lines}</system-out>"
            f"{_CASE_INDENT}</testcase>")


def _counts(items: Sequence[Item]) -> tuple[dict[str, int], float]:
    counts = {PASS: 0, FAIL: 0, ERROR: 0}
    microseconds = 0
    for item in items:
        counts[item.result] = counts.get(item.result, 0) + 1
        microseconds += item.evaluation_time_us or 0
    return counts, microseconds / 1e6


def _suite_documents(report: Report, suite: str) -> list[str | None]:
    return [document for document in report.tally.documents if _suite_name(document) == suite]


def _suite_counts(report: Report, suite: str) -> tuple[dict[str, int], float]:
    """The counts and time of a suite, from the report's pass where the
    suite is one document's."""
    documents = _suite_documents(report, suite)
    if len(documents) == 1:
        tally = report.tally.documents[documents[0]]
        return tally.counts, tally.microseconds / 1e6
    return _counts(items_by_name(report, _suite_name)[suite])


def write(report: Report, emit: Emit) -> None:
    """One test suite per document, one test case per item: a failure for
    Fail, an error for Error and for any other result but Pass; laid out as
    ElementTree lays out the tree, written suite by suite and item by item."""
    elapsed = (report.finished - report.started).total_seconds()
    suites = items_by_name(report, _suite_name)
    emit(_DECLARATION + _start("testsuites", {"name": "tallicor-report",
                                               **_totals(report.counts, elapsed,
                                                         marks.waived_counts(report))},
                               ">" if suites else " />\n"))
    if not suites:
        return
    files = {document.name: document for document in report.documents}
    for number, (name, items) in enumerate(suites.items()):
        counts, seconds = _suite_counts(report, name) if items else _counts(items)
        waived = marks.waived_counts(report, _suite_documents(report, name))
        emit(_SUITE_INDENT + _start("testsuite", {
            "name": name, **_totals(counts, seconds, waived),
            "skipped": str(sum(waived.values())),
            # Importers want a local time without a zone; ours is UTC.
            "timestamp": report.started.strftime("%Y-%m-%dT%H:%M:%S"),
            "hostname": report.host, "id": str(number), "package": report.url}))
        emit(f"{_CASE_INDENT}<properties>")
        for key, value in _properties(report, files.get(name)):
            emit(_PROBLEM_INDENT + _start("property", {"name": key, "value": value}, " />"))
        emit(f"{_CASE_INDENT}</properties>")
        classname = _attribute(name)
        for item in items:
            emit(_case(item, classname))
        emit(f"{_CASE_INDENT}<system-out>{_text(counts_line(counts))}</system-out>"
             f"{_CASE_INDENT}<system-err />{_SUITE_INDENT}</testsuite>")
    emit("\n</testsuites>\n")


def junit(report: Report) -> str:
    """The JUnit XML of the report (see write)."""
    return rendered(write, report)
