"""The report as JUnit XML, for CI servers."""
from __future__ import annotations

from xml.etree import ElementTree

from ..agent_files import DocumentFile
from ..report import FAIL, PASS, Item, Report
from . import marks
from .common import ITEM_LABELS, counts_line, item_texts, items_by_name, xml_safe

#: The suite of items whose document the agent did not name.
NO_DOCUMENT = "(no document named)"


def _seconds(item: Item) -> str:
    microseconds = item.evaluation_time_us
    return f"{(microseconds or 0) / 1e6:.6f}"


def _item_lines(item: Item) -> str:
    return "\n".join(f"{label}: {value}" for label, value in zip(ITEM_LABELS, item_texts(item)))


def _suite_name(document: str | None) -> str:
    # Importers key suites and classes by name: it must not be blank.
    return document if document is not None and document.strip() else NO_DOCUMENT


def _totals(items: list[Item], seconds: float) -> dict[str, str]:
    failures = sum(1 for item in items if item.result == FAIL and item.waiver is None)
    errors = sum(1 for item in items if item.result not in (PASS, FAIL) and item.waiver is None)
    return {"tests": str(len(items)), "failures": str(failures), "errors": str(errors),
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


def junit(report: Report) -> str:
    """One test suite per document, one test case per item: a failure for
    Fail, an error for Error and for any other result but Pass."""
    elapsed = (report.finished - report.started).total_seconds()
    suites = ElementTree.Element("testsuites", {"name": "tallicor-report",
                                                **_totals(list(report.items), elapsed)})
    files = {document.name: document for document in report.documents}
    for number, (name, items) in enumerate(items_by_name(report, _suite_name).items()):
        seconds = sum((item.evaluation_time_us or 0) for item in items) / 1e6
        suite = ElementTree.SubElement(suites, "testsuite", {
            "name": name, **_totals(items, seconds), "skipped": str(sum(1 for item in items if item.waiver is not None)),
            # Importers want a local time without a zone; ours is UTC.
            "timestamp": report.started.strftime("%Y-%m-%dT%H:%M:%S"),
            "hostname": report.host, "id": str(number), "package": report.url})
        properties = ElementTree.SubElement(suite, "properties")
        for key, value in _properties(report, files.get(name)):
            ElementTree.SubElement(properties, "property", {"name": key, "value": value})
        for item in items:
            case = ElementTree.SubElement(suite, "testcase", {
                "name": f"{item.local_designator}: {item.description}", "classname": name,
                "time": _seconds(item)})
            waived = marks.junit_waived_message(item)
            if waived is not None:
                ElementTree.SubElement(case, "skipped", {"message": waived})
            elif not item.passed:
                kind = "failure" if item.result == FAIL else "error"
                problem = ElementTree.SubElement(case, kind, {"message": marks.junit_regression_prefix(item) + item.comment,
                                                              "type": item.result})
                problem.text = _item_lines(item)
            ElementTree.SubElement(case, "system-out").text = _item_lines(item)
        ElementTree.SubElement(suite, "system-out").text = counts_line(items)
        ElementTree.SubElement(suite, "system-err").text = ""
    ElementTree.indent(suites)
    return xml_safe(ElementTree.tostring(suites, encoding="unicode", xml_declaration=True)) + "\n"
