"""Requests over several documents against the reference agent in the
build's sandbox: every item carries the document it came from in every
format, and the report tells the agent's version and each document's size
and digest as it finds them in the sandbox."""
from __future__ import annotations

import hashlib
import json
import plistlib
from xml.etree import ElementTree

import pytest

import tallicor
from checkers import (Chromium, junit_schema_errors, prometheus_samples, promtool_problems,
                      schema_errors)
from conftest import compliance_document, run_report
from sandbox import BUNDLE, SITE_URL, SUPPORT
from tallicor import formats

pytestmark = pytest.mark.agent

FOLDER = SUPPORT / "__KVEData/actionsite/__Compliance"


@pytest.fixture
def two_documents(agent_sandbox, marker):
    """Two documents with an item of the same designator each, and one whose
    designator holds a "/" itself."""
    agent_sandbox.write_document("A.xml", compliance_document([
        ("SSH-1", "Alpha's", f'<FileExists Path="{marker}"/>'),
        ("dir/x", "Slashed", f'<FileAbsent Path="{marker}"/>')]))
    agent_sandbox.write_document("B.xml", compliance_document([
        ("SSH-1", "Beta's", f'<FileAbsent Path="{marker}-missing"/>')]))
    agent_sandbox.start()
    return agent_sandbox


def _sha256(name):
    return hashlib.sha256((FOLDER / name).read_bytes()).hexdigest()


def test_every_item_of_every_document_carries_its_document(two_documents):
    report = tallicor.evaluate(SITE_URL, "ignored.xml", flags=tallicor.Flags.EVALUATE_ALL)
    assert [(item.designator, item.document, item.local_designator, item.result)
            for item in report.items] == [("A.xml/SSH-1", "A.xml", "SSH-1", "Pass"),
                                          ("A.xml/dir/x", "A.xml", "dir/x", "Fail"),
                                          ("B.xml/SSH-1", "B.xml", "SSH-1", "Pass")]
    version = plistlib.loads((BUNDLE / "Contents/version.plist").read_bytes())["CFBundleVersion"]
    assert (report.agent_version, report.agent_version_problem) == (version, "")
    assert [(document.name, document.size, document.sha256, document.problem)
            for document in report.documents] == \
        [(name, (FOLDER / name).stat().st_size, _sha256(name), "") for name in ("A.xml", "B.xml")]

    document = json.loads(formats.json_document(report))
    assert schema_errors(document) == []
    assert [(item["document"], item["designator"]) for item in document["items"]] == \
        [("A.xml", "SSH-1"), ("A.xml", "dir/x"), ("B.xml", "SSH-1")]
    assert [entry["sha256"] for entry in document["request"]["documents"]] == \
        [_sha256("A.xml"), _sha256("B.xml")]

    junit = formats.junit(report)
    assert junit_schema_errors(junit) == ""
    assert [(suite.get("name"), [case.get("name") for case in suite.iter("testcase")])
            for suite in ElementTree.fromstring(junit)] == \
        [("A.xml", ["SSH-1: Alpha's", "dir/x: Slashed"]), ("B.xml", ["SSH-1: Beta's"])]

    with Chromium(formats.html(report)) as page:
        assert page.evaluate('Array.from(document.querySelectorAll("table.items tbody tr"))'
                             '.map(row => [row.cells[0].textContent, row.cells[1].textContent])') \
            == [["A.xml", "dir/x"], ["A.xml", "SSH-1"], ["B.xml", "SSH-1"]]
        assert page.evaluate('Array.from(document.querySelectorAll("td.sha256"))'
                             '.map(cell => cell.textContent)') == [_sha256("A.xml"), _sha256("B.xml")]


def test_items_named_by_designator_carry_their_document(two_documents):
    report = tallicor.evaluate(SITE_URL, "SSH-1", flags=tallicor.Flags.ACTIONHINT)
    assert [(item.document, item.local_designator) for item in report.items] == \
        [("A.xml", "SSH-1"), ("B.xml", "SSH-1")]
    assert [document.name for document in report.documents] == ["A.xml", "B.xml"]
    # Without flags 2 and 8, items are the requested document's, designators as written.
    report = tallicor.evaluate(SITE_URL, "A.xml")
    assert [(item.designator, item.document) for item in report.items] == \
        [("SSH-1", "A.xml"), ("dir/x", "A.xml")]


def test_metrics_replace_the_collectors_file_at_once(two_documents, tmp_path):
    folder = tmp_path / "textfile-collector"
    folder.mkdir()
    collected = folder / "tallicor.prom"
    collected.write_text("# an earlier run\n")
    earlier = collected.stat().st_ino
    run = run_report("-c", SITE_URL, "x", "--flags", "2", "--format", "prometheus",
                     "--output", str(collected), "--prometheus-items", "all")
    assert (run.returncode, run.stderr) == (2, b"")  # an item failed
    # A new file was moved over the name: the collector never reads half of one.
    assert collected.stat().st_ino != earlier
    assert [path.name for path in folder.iterdir()] == ["tallicor.prom"]
    text = collected.read_text(encoding="utf-8")
    assert promtool_problems(text) == ""
    assert [(labels["document"], labels["designator"], value)
            for name, labels, value in prometheus_samples(text) if name == "tallicor_item_passed"] \
        == [("A.xml", "SSH-1", "1"), ("A.xml", "dir/x", "0"), ("B.xml", "SSH-1", "1")]
