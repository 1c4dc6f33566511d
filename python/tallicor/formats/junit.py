"""The report as JUnit XML, for CI servers."""
from __future__ import annotations

from xml.etree import ElementTree

from ..report import FAIL, PASS, Item, Report
from .common import ITEM_LABELS, item_texts, summary_line, xml_safe


def _seconds(item: Item) -> str:
    microseconds = item.evaluation_time_us
    return f"{(microseconds or 0) / 1e6:.6f}"


def _item_lines(item: Item) -> str:
    return "\n".join(f"{label}: {value}" for label, value in zip(ITEM_LABELS, item_texts(item)))


def junit(report: Report) -> str:
    """One test suite for the document, one test case per item: a failure for
    Fail, an error for Error and for any other result but Pass."""
    counts = report.counts
    failures = counts[FAIL]
    errors = len(report.items) - counts[PASS] - failures
    elapsed = f"{(report.finished - report.started).total_seconds():.3f}"
    totals = {"tests": str(len(report.items)), "failures": str(failures), "errors": str(errors),
              "time": elapsed}
    suites = ElementTree.Element("testsuites", {"name": "tallicor-report", **totals})
    suite = ElementTree.SubElement(suites, "testsuite", {
        "name": report.document, **totals, "skipped": "0",
        # Importers want a local time without a zone; ours is UTC.
        "timestamp": report.started.strftime("%Y-%m-%dT%H:%M:%S"),
        "hostname": report.host, "id": "0", "package": report.url})
    properties = ElementTree.SubElement(suite, "properties")
    for name, value in (("url", report.url), ("document", report.document),
                        ("flags", str(int(report.flags)))):
        ElementTree.SubElement(properties, "property", {"name": name, "value": value})
    for item in report.items:
        case = ElementTree.SubElement(suite, "testcase", {
            "name": f"{item.designator}: {item.description}", "classname": report.document,
            "time": _seconds(item)})
        if not item.passed:
            kind = "failure" if item.result == FAIL else "error"
            problem = ElementTree.SubElement(case, kind, {"message": item.comment, "type": item.result})
            problem.text = _item_lines(item)
        ElementTree.SubElement(case, "system-out").text = _item_lines(item)
    ElementTree.SubElement(suite, "system-out").text = summary_line(report)
    ElementTree.SubElement(suite, "system-err").text = ""
    ElementTree.indent(suites)
    return xml_safe(ElementTree.tostring(suites, encoding="unicode", xml_declaration=True)) + "\n"
