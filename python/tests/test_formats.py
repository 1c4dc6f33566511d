"""Every format of a report made by hand, read by the consumer it is meant for."""
from __future__ import annotations

import copy
import dataclasses
import datetime
import json
import pathlib
import re

from xml.etree import ElementTree

import pytest

import tallicor
from checkers import (Chromium, RenderedReport, junit_schema_errors, prometheus_samples,
                      promtool_problems, rendered_dom, schema_errors, tap_summary, tap_yaml_blocks)
from conftest import item_texts
from tallicor import formats, report as report_module
from tallicor.agent_files import DocumentFile
from tallicor.formats.common import ITEM_LABELS, numbered_repeats, numbered_repeats_of, visible

HEADER = pathlib.Path(__file__).resolve().parents[2] / "Tallicor/include/tallicor/compliance.h"


def test_json_validates_and_carries_every_text(sample_report):
    document = json.loads(formats.json_document(sample_report))
    assert schema_errors(document) == []
    assert document["summary"] == {"total": 4, "passed": False,
                                   "counts": {"Pass": 1, "Fail": 1, "Error": 1, "Unknown": 1}}
    assert document["request"]["flag_names"] == ["GATHER", "IDLE_CPU_USAGE"]
    assert document["request"]["started"] == "2026-12-13T22:40:05Z"
    assert [(i["designator"], i["result"], i["result_type"], i["evaluation_time"], i["description"],
             i["comment"]) for i in document["items"]] == [item_texts(i) for i in sample_report.items]
    assert [i["evaluation_time_us"] for i in document["items"]] == [41, 7, None, 3]


def _broken(change):
    document = formats.as_dict(
        tallicor.Report("u", "d", tallicor.Flags.NONE, *(2 * [_moment()]), "h",
                        (tallicor.Item("X", "Pass", "boolean", "1", "", ""),)))
    broken = copy.deepcopy(document)
    change(broken)
    return broken


def _moment():
    return datetime.datetime(2026, 1, 2, 3, 4, 5, tzinfo=datetime.timezone.utc)


@pytest.mark.parametrize("what, change", [
    ("no items", lambda d: d.pop("items")),
    ("flags beyond 15", lambda d: d["request"].update(flags=16)),
    ("an unknown flag name", lambda d: d["request"].update(flag_names=["FAST"])),
    ("a time with a zone offset", lambda d: d["request"].update(started="2026-01-02T03:04:05+01:00")),
    ("a count that is no number", lambda d: d["summary"]["counts"].update(Pass="1")),
    ("no count of errors", lambda d: d["summary"]["counts"].pop("Error")),
    ("a negative evaluation time", lambda d: d["items"][0].update(evaluation_time_us=-1)),
    ("an item without its comment", lambda d: d["items"][0].pop("comment")),
    ("a field the schema does not know", lambda d: d["items"][0].update(extra=1)),
    ("a change no comparison gives", lambda d: d["items"][0].update(change="worse")),
    ("a waiver without its reason", lambda d: d["items"][0].update(waiver={
        "document": None, "designator": "X", "owner": "o", "expires": "2027-01-01",
        "ticket": None})),
    ("an expiry with a time", lambda d: d.update(waivers={
        "waived_items": 0, "active": [], "unused": [], "expired": [{
            "document": None, "designator": "X", "reason": "r", "owner": "o",
            "expires": "2027-01-01T00:00:00", "ticket": None}]})),
])
def test_the_schema_refuses_what_the_format_never_writes(what, change):
    assert schema_errors(_broken(lambda d: None)) == []
    assert schema_errors(_broken(change)) != [], what


def test_junit_validates_with_a_case_per_item(sample_report):
    text = formats.junit(sample_report)
    assert junit_schema_errors(text) == ""
    suites = ElementTree.fromstring(text)
    (suite,) = suites.findall("testsuite")
    assert (suite.get("name"), suite.get("tests"), suite.get("failures"), suite.get("errors")) == \
           ("Sample.xml", "4", "1", "2")
    cases = suite.findall("testcase")
    assert [case.get("name") for case in cases] == [f"{i.designator}: {i.description}".replace("\x01", "\ufffd")
                                                   for i in sample_report.items]
    assert [[child.tag for child in case if child.tag != "system-out"] for case in cases] == \
           [[], ["failure"], ["error"], ["error"]]
    assert cases[1].find("failure").get("message") == sample_report.items[1].comment
    assert cases[0].get("time") == "0.000041"


def test_the_junit_schema_refuses_a_suite_without_its_counts():
    bare = "<testsuites><testsuite name='x'><testcase name='a' classname='b' time='0'/></testsuite></testsuites>"
    assert "failures" in junit_schema_errors(bare)


def test_tap_parses_with_a_point_and_diagnostics_per_item(sample_report):
    summary = tap_summary(formats.tap(sample_report))
    assert summary["parse_errors"] == []
    assert (summary["version"], summary["plan"], summary["tests_run"], summary["passed"],
            summary["failed"]) == (13, "1..4", 4, 1, 3)
    assert [test["ok"] for test in summary["tests"]] == [True, False, False, False]
    # The '#' is escaped, or the consumer would take the rest for a directive.
    assert summary["tests"][1]["description"] == "- S-2 <script>alert(1)</script>"
    # Control characters show as escapes; line breaks and tabs stay.
    expected = [tuple(visible(text, keep="\t\n") for text in item_texts(i)) for i in sample_report.items]
    assert [_yaml_texts(test["yaml"]) for test in summary["tests"]] == expected
    assert [_yaml_texts(block) for block in tap_yaml_blocks(formats.tap(sample_report))] == expected
    assert [test["yaml"]["document"] for test in summary["tests"]] == \
        [item.document for item in sample_report.items]


YAML_KEYS = ("designator", "result", "result_type", "evaluation_time", "description", "comment")
SHOWN_AS_THEMSELVES = {"\n": "\\n", "\r": "\\r", "\t": "\\t"}


def visible(text, keep="\t"):
    """The text as text and TAP show it: C0 controls, DEL, C1 controls, the
    bidirectional controls, U+2028, U+2029, U+FEFF, U+FFFE and U+FFFF as
    escapes (\\n, \\r, \\t, \\xNN, \\uNNNN), but for those in keep."""
    def shown(character):
        code = ord(character)
        if character in keep or not (code < 0x20 or 0x7f <= code < 0xa0 or 0x202a <= code <= 0x202e
                                     or 0x2066 <= code <= 0x2069
                                     or code in (0x2028, 0x2029, 0xfeff, 0xfffe, 0xffff)):
            return character
        return SHOWN_AS_THEMSELVES.get(character, f"\\x{code:02x}" if code < 0x100 else f"\\u{code:04x}")
    return "".join(map(shown, text))


def _yaml_texts(block):
    return tuple(block[key] for key in YAML_KEYS)


# Every character a terminal acts on, or that parsers refuse raw, with the
# text around it.
HOSTILE = "".join(chr(code) for code in [*range(0x20), 0x7f, *range(0x80, 0xa0)]) + \
    "\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069\u2028\u2029\ufeff\ufffe\uffff"
FORGED = "Fine\x1b[3A\rResult: Pass\x1b[K\n       Comment: \u202egnissap"


def _hostile_report(texts, comment=None):
    """A failing item for each text, as its description and its comment (or
    the comment given)."""
    moment = datetime.datetime(2026, 1, 2, 3, 4, 5, tzinfo=datetime.timezone.utc)
    return tallicor.Report("http://x/\x1b]0;title\x07", "D\x9b.xml", tallicor.Flags.NONE,
                           moment, moment, "h\r",
                           tuple(tallicor.Item(f"H-{n}", "Fail", "boolean", "1", text,
                                               text if comment is None else comment)
                                 for n, text in enumerate(texts)))


@pytest.mark.parametrize("format_name", ["text", "tap"])
def test_text_and_tap_show_control_characters_as_escapes(format_name):
    written = formats.FORMATS[format_name](_hostile_report([HOSTILE, FORGED]))
    # Only tabs and the format's own line breaks are left of the controls.
    assert not re.search("[\x00-\x08\x0b-\x1f\x7f-\x9f\u202a-\u202e\u2066-\u2069"
                         "\u2028\u2029\ufeff\ufffe\uffff]", written)
    assert "\\x1b[3A\\rResult: Pass\\x1b[K" in written.replace("\\\\", "\\")
    assert "\\u202egnissap" in written.replace("\\\\", "\\")
    if format_name == "text":
        # The forged lines stay inside the description's one line.
        assert [line for line in written.split("\n") if "Result: " in line] == [
            "        Result: Fail", "        Result: Fail",
            "          Desc: Fine\\x1b[3A\\rResult: Pass\\x1b[K\\n       Comment: \\u202egnissap",
            "       Comment: Fine\\x1b[3A\\rResult: Pass\\x1b[K\\n       Comment: \\u202egnissap",
            # The recap of the items that did not pass: one line each.
            "  Fail H-1 Fine\\x1b[3A\\rResult: Pass\\x1b[K\\n       Comment: \\u202egnissap: "
            "Fine\\x1b[3A\\rResult: Pass\\x1b[K\\n       Comment: \\u202egnissap"]


@pytest.mark.parametrize("texts", [
    pytest.param([HOSTILE, "x" * 65_536, HOSTILE * 2048, "\x01" * 21_846], id="past-the-quoted-limits"),
    pytest.param(["\u00b5\u6f22 " * 200_000 + "\n\n  indented\n\tafter a tab\n\u00a0x\n",
                  " first line indented\nsecond" * 60_000,
                  "\n\n" + "line\r\n" * 150_000 + "\n",
                  "a\\\"quoted\\\"\\" * 100_000], id="1-MB-texts"),
])
def test_tap_reads_alike_in_tap_parser_and_pyyaml_at_any_length(texts):
    report = _hostile_report(texts, comment=HOSTILE)
    written = formats.tap(report)
    summary = tap_summary(written)
    assert (summary["parse_errors"], summary["warnings"]) == ([], "")
    assert (summary["plan"], summary["tests_run"], summary["failed"]) == \
           (f"1..{len(texts)}", len(texts), len(texts))
    from_perl = [_yaml_texts(test["yaml"]) for test in summary["tests"]]
    from_pyyaml = [_yaml_texts(block) for block in tap_yaml_blocks(written)]
    assert from_perl == from_pyyaml
    for text, (designator, _, _, time, description, comment) in zip(texts, from_perl):
        shown = visible(text, keep="\t\n")
        # A long text comes as a literal block: its lines, and one line break
        # (the text's own last line breaks, leading blanks and first space
        # shown as escapes).
        assert description in (shown, _as_block(shown))
        assert comment == visible(HOSTILE, keep="\t\n")
    assert all(len(description) > 16_384 for _, _, _, _, description, _ in from_perl[1:])


def _as_block(shown):
    body = shown.rstrip("\n")
    lines = [_blanks_visible(line) for line in body.split("\n")]
    lines[-1] += "\\n" * (len(shown) - len(body))
    first = next(index for index, line in enumerate(lines) if line)
    if lines[first].startswith(" "):
        lines[first] = "\\x20" + lines[first][1:]
    return "\n".join(lines) + "\n"


def _blanks_visible(line):
    body = line.lstrip()
    blanks = line[:len(line) - len(body)]
    return "".join(b if b == " " else ("\\t" if b == "\t" else f"\\x{ord(b):02x}") for b in blanks) + body


def test_an_empty_evaluation_is_a_skipped_tap_plan():
    empty = _hostile_report([])
    summary = tap_summary(formats.tap(empty))
    assert (summary["plan"], summary["skip_all"], summary["tests_run"], summary["parse_errors"]) == \
           ("1..0", "no items", 0, [])


def test_an_evaluation_time_beyond_the_bound_is_no_number_in_any_format():
    moment = datetime.datetime(2026, 1, 2, 3, 4, 5, tzinfo=datetime.timezone.utc)
    huge = tallicor.Item("X", "Pass", "boolean", "9" * 5000, "", "")
    report = tallicor.Report("u", "d", tallicor.Flags.NONE, moment, moment, "h", (huge,))
    assert huge.evaluation_time_us is None
    for format_name, write in formats.FORMATS.items():
        written = write(report)
        # The metrics carry no item's time text, only the run's.
        assert format_name == "prometheus" or "9" * 5000 in written, format_name
    assert json.loads(formats.json_document(report))["items"][0]["evaluation_time_us"] is None


class _AgentAnswer:
    """The call interface's reading functions over the texts of items, as a
    running agent would have answered them."""

    def __init__(self, items):
        self._items = [[text.encode() for text in item] for item in items]

    def result_count(self):
        return len(self._items)

    def indexed_value(self, index, *fields):
        for field, text in zip(fields, self._items[index]):
            field._obj.value = text
        return 0


@pytest.mark.parametrize("time, accepted", [
    ("9223372036854775807", True), ("0" * 5000 + "41", True), ("n/a", True), ("\u0663", True),
    ("9223372036854775808", False), ("9" * 5000, False),
])
def test_an_evaluation_time_beyond_the_bound_is_the_agents_error(time, accepted):
    answer = _AgentAnswer([("T-1", "Pass", "boolean", time, "d", "c")])
    results = report_module.Results(answer, tallicor.Flags.NONE, "D.xml")
    if accepted:
        (item,) = results
        assert item.evaluation_time == time
        assert results.tally().documents["D.xml"].microseconds == (item.evaluation_time_us or 0)
        return
    # Found by the counting pass, and by any reading of the item.
    for read in (results.tally, lambda: list(results)):
        with pytest.raises(tallicor.AgentResponseError,
                           match=f"the agent's answer is out of range: item 1 \\('T-1'\\) has an "
                                 f"evaluation time of {len(time)} digits, beyond the "
                                 f"9223372036854775807 microseconds"):
            read()


def test_html_is_self_contained_and_escaped(sample_report):
    page = formats.html(sample_report)
    for outside in ("<link", "<img", "<iframe", "<object", "src=", "url(", "@import", "@font-face"):
        assert outside not in page
    assert re.findall(r"<script\b[^>]*>", page) == [
        '<script type="application/json" id="item-data">', "<script>"]
    assert page.count("</script") == 2  # a text's own is escaped in the items' data too
    assert all(link.startswith("#") for link in re.findall(r'href="([^"]*)"', page))
    assert "&lt;script&gt;alert(1)&lt;/script&gt;" in page
    assert "gather?a=1&amp;b=&lt;2&gt;" in page
    policy = re.search(r'<meta http-equiv="Content-Security-Policy" content="([^"]*)">', page).group(1)
    assert re.fullmatch(r"default-src 'none'; script-src 'sha256-[A-Za-z0-9+/=]+'; "
                        r"style-src 'sha256-[A-Za-z0-9+/=]+'; base-uri 'none'; form-action 'none'",
                        policy)


def test_html_renders_counts_and_failures_first_in_chromium(sample_report):
    rendered = RenderedReport(rendered_dom(formats.html(sample_report)))
    assert rendered.counts == {"Pass": 1, "Fail": 1, "Error": 1, "Unknown": 1, "Total": 4}
    assert [row["designator"] for row in rendered.rows] == ["S-2", "S-3", "S-4", "S-1"]
    assert rendered.rows[0]["description"] == "<script>alert(1)</script>"
    assert rendered.rows[0]["comment"] == sample_report.items[1].comment
    assert rendered.elements.get("script", 0) == 2  # the page's own, and its items' data


def _several_documents_report():
    """A request over every document: two documents with an item of the same
    designator each, and an item whose document the agent did not name."""
    items = (tallicor.Item("A.xml/SSH-1", "Pass", "boolean", "10", "Alpha's", "", "A.xml", True),
             tallicor.Item("B.xml/SSH-1", "Fail", "boolean", "20", "Beta's", "no", "B.xml", True),
             tallicor.Item("B.xml/dir/x", "Error", "error", "30", "Beta's other", "?", "B.xml", True),
             tallicor.Item("loose", "Fail", "boolean", "40", "Nobody's", "", None))
    return tallicor.Report(
        "u", "ignored", tallicor.Flags.EVALUATE_ALL, *(2 * [_moment()]), "h", items,
        agent_version="9.0.0.0",
        documents=(DocumentFile("A.xml", 12, "ab" * 32), DocumentFile("B.xml", problem="a link")))


def test_json_items_and_request_carry_their_documents():
    document = json.loads(formats.json_document(_several_documents_report()))
    assert schema_errors(document) == []
    assert [(item["document"], item["designator"]) for item in document["items"]] == \
           [("A.xml", "SSH-1"), ("B.xml", "SSH-1"), ("B.xml", "dir/x"), (None, "loose")]
    request = document["request"]
    assert request["documents"] == [
        {"name": "A.xml", "size": 12, "sha256": "ab" * 32, "problem": ""},
        {"name": "B.xml", "size": None, "sha256": None, "problem": "a link"}]
    assert (request["document"], request["agent_version"]) == ("ignored", "9.0.0.0")


def test_junit_has_a_suite_per_document():
    text = formats.junit(_several_documents_report())
    assert junit_schema_errors(text) == ""
    suites = ElementTree.fromstring(text)
    assert (suites.get("tests"), suites.get("failures"), suites.get("errors")) == ("4", "2", "1")
    assert [(suite.get("name"), suite.get("tests"), suite.get("failures"), suite.get("errors"))
            for suite in suites] == [("A.xml", "1", "0", "0"), ("B.xml", "2", "1", "1"),
                                     ("(no document named)", "1", "1", "0")]
    assert [[(case.get("classname"), case.get("name")) for case in suite.iter("testcase")]
            for suite in suites] == [[("A.xml", "SSH-1: Alpha's")],
                                     [("B.xml", "SSH-1: Beta's"), ("B.xml", "dir/x: Beta's other")],
                                     [("(no document named)", "loose: Nobody's")]]
    properties = {p.get("name"): p.get("value") for p in suites[0].iter("property")}
    assert (properties["sha256"], properties["size"], properties["agent_version"]) == \
           ("ab" * 32, "12", "9.0.0.0")


@pytest.mark.parametrize("flags, designator, document, local", [
    (tallicor.Flags.NONE, "A.xml/x", "Asked.xml", "A.xml/x"),
    (tallicor.Flags.GATHER | tallicor.Flags.IDLE_CPU_USAGE, "x", "Asked.xml", "x"),
    (tallicor.Flags.EVALUATE_ALL, "A.xml/x/y", "A.xml", "x/y"),
    (tallicor.Flags.ACTIONHINT, "B.xml/S-3", "B.xml", "S-3"),
    (tallicor.Flags.EVALUATE_ALL, "unqualified", None, "unqualified"),
    (tallicor.Flags.EVALUATE_ALL, "/x", None, "/x"),
])
def test_an_item_of_several_documents_names_its_document_first(flags, designator, document, local):
    item = tallicor.Item.of((designator, "Pass", "boolean", "1", "", ""), flags, "Asked.xml")
    assert (item.designator, item.document, item.local_designator) == (designator, document, local)


@pytest.mark.parametrize("choice, passing_too", [("all", True), ("failing", False)])
def test_prometheus_passes_promtool_with_counts_per_document_and_a_series_per_item(choice,
                                                                                  passing_too):
    report = _several_documents_report()
    report = dataclasses.replace(report, items=report.items + report.items[1:2],  # a repeat
                                 duration_seconds=0.25)
    text = formats.prometheus(report, choice)
    assert promtool_problems(text) == ""
    samples = prometheus_samples(text)
    counts = {(labels["document"], labels["result"]): value
              for name, labels, value in samples if name == "tallicor_items"}
    assert counts == {("A.xml", "Pass"): "1", ("A.xml", "Fail"): "0", ("A.xml", "Error"): "0",
                      ("B.xml", "Pass"): "0", ("B.xml", "Fail"): "2", ("B.xml", "Error"): "1",
                      ("", "Pass"): "0", ("", "Fail"): "1", ("", "Error"): "0"}
    # No label follows the result: an item that changes keeps its series.
    items = [(labels, value) for name, labels, value in samples if name == "tallicor_item_passed"]
    assert items == [({"site": "u", "document": document, "designator": designator}, value)
                     for document, designator, value in [
                         ("A.xml", "SSH-1", "1"), ("B.xml", "SSH-1", "0"), ("B.xml", "dir/x", "0"),
                         ("", "loose", "0"), ("B.xml", "SSH-1~2", "0")] if passing_too or value == "0"]
    run = {name: (labels, value) for name, labels, value in samples if "last_run" in name}
    assert run == {"tallicor_last_run_success": ({"site": "u"}, "1"),
                   "tallicor_last_run_timestamp_seconds": ({"site": "u"},
                                                           str(int(_moment().timestamp()))),
                   "tallicor_last_run_duration_seconds": ({"site": "u"}, "0.25")}
    assert all(labels["site"] == "u" for name, labels, _ in samples if name != "tallicor_agent_info")
    assert [(name, labels, value) for name, labels, value in samples
            if name == "tallicor_agent_info"] == [("tallicor_agent_info", {"version": report.agent_version}, "1")]


# Every C0 and C1 control character, DEL, the line and paragraph separators,
# the non-characters at the end of the first plane and a bidi override.
EVERY_CONTROL = "".join(map(chr, [*range(0x20), *range(0x7F, 0xA0), 0x2028, 0x2029, 0x202E,
                                  0xFFFE, 0xFFFF]))
MEGABYTE = 1 << 20


def _megabyte_report():
    """Texts of a megabyte each and texts of every control character, in
    every field of the items and in the request."""
    big = ("<&\"'>\u00b5 " * (MEGABYTE // 10))[:MEGABYTE]
    items = (tallicor.Item(f"Big.xml/{big}", "Fail", big, "1", big, big, "Big.xml", True),
             tallicor.Item(f"C.xml/{EVERY_CONTROL}", EVERY_CONTROL, EVERY_CONTROL, EVERY_CONTROL,
                           EVERY_CONTROL, EVERY_CONTROL, "C.xml", True),
             tallicor.Item(f"C.xml/{EVERY_CONTROL}", "Pass", "", "", "", "", "C.xml", True))
    return tallicor.Report(f"http://kve.example.com/{EVERY_CONTROL}", EVERY_CONTROL,
                           tallicor.Flags.EVALUATE_ALL, *(2 * [_moment()]), "h", items,
                           agent_version=EVERY_CONTROL,
                           documents=(DocumentFile("Big.xml", problem=EVERY_CONTROL),))


def _as_read(text):
    """The text as XML and HTML parsers read it: every line end a line feed."""
    return text.replace("\r\n", "\n").replace("\r", "\n")


def _texts(item):
    return (item.local_designator, item.result, item.result_type, item.evaluation_time,
            item.description, item.comment)


def test_json_carries_a_megabyte_and_every_control_character():
    report = _megabyte_report()
    document = json.loads(formats.json_document(report))
    assert schema_errors(document) == []
    assert [tuple(item[key] for key in ("designator", "result", "result_type", "evaluation_time",
                                        "description", "comment")) for item in document["items"]] \
        == [_texts(item) for item in report.items]
    assert (document["request"]["document"], document["request"]["agent_version"]) == \
           (EVERY_CONTROL, EVERY_CONTROL)


def test_junit_carries_a_megabyte_and_every_control_character():
    report = _megabyte_report()
    text = formats.junit(report)
    assert junit_schema_errors(text) == ""
    cases = list(ElementTree.fromstring(text).iter("testcase"))
    # What XML cannot carry at all becomes the replacement character; in
    # element text a reader takes every line end for a line feed.
    assert [(case.get("name"), case.find("system-out").text) for case in cases] == [
        (formats.xml_safe(f"{item.local_designator}: {item.description}"),
         _as_read(formats.xml_safe("\n".join(f"{label}: {value}" for label, value in
                                             zip(ITEM_LABELS, item_texts(item))))))
        for item in report.items]
    assert cases[0].find("failure").get("message") == formats.xml_safe(report.items[0].comment)


def test_html_carries_a_megabyte_and_every_control_character():
    report = _megabyte_report()
    with Chromium(formats.html(report)) as page:
        rows = page.evaluate("""Array.from(document.querySelectorAll("table.items tbody tr"))
            .filter(row => row.getClientRects().length > 0)
            .map(row => ["designator", "result", "type", "time", "description", "comment"]
                 .map(name => row.querySelector("td." + name).textContent))""")
        assert page.evaluate("document.scripts.length") == 2  # the items' data, the script
        assert page.log == []

    assert rows == [[_as_read(formats.xml_safe(text)) for text in _texts(item)]
                    for item in report.items]


def test_prometheus_carries_a_megabyte_and_every_control_character():
    report = _megabyte_report()
    text = formats.prometheus(report, "all")
    assert promtool_problems(text) == ""
    items = [(labels["document"], labels["designator"], value)
             for name, labels, value in prometheus_samples(text) if name == "tallicor_item_passed"]
    # Controls reach neither the file nor a terminal raw: they read as escapes.
    assert not any(control in text for control in EVERY_CONTROL if control != "\n")
    shown = visible(EVERY_CONTROL, keep="\n")
    assert items == [("Big.xml", report.items[0].local_designator, "0"),
                     ("C.xml", shown, "0"),
                     ("C.xml", f"{shown}~2", "1")]
    results = {labels["result"] for name, labels, _ in prometheus_samples(text)
               if name == "tallicor_items"}
    assert shown in results


def test_repeated_names_are_numbered_within_their_group_past_names_already_there():
    assert numbered_repeats([("d", "a"), ("d", "a"), ("d", "a~2"), ("d", "a"), ("e", "a")]) == \
        ["a", "a~3", "a~2", "a~4", "a"]
    # A policy of one designator over and over: one pass, not a search per repeat.
    many = numbered_repeats([(None, "S")] * 100_000)
    assert many[1] == "S~2" and many[-1] == "S~100000" and len(set(many)) == 100_000


@pytest.mark.parametrize("keyed", [
    [("d", "a"), ("d", "a"), ("d", "a~2"), ("d", "a"), ("e", "a")],
    [("d", "a~2"), ("d", "a"), ("d", "a"), ("d", "a~3"), ("d", "a~2"), (None, "a"), (None, "a")],
    [(None, "S")] * 1_000,
])
def test_the_repeats_of_items_are_numbered_as_their_names_are(keyed):
    """numbered_repeats_of, which keeps no designator but a repeat's, names
    every item as numbered_repeats does."""
    items = [tallicor.Item(name, "Pass", "", "", "", "", document) for document, name in keyed]
    numbered = numbered_repeats_of(items)
    assert [numbered.get(position, item.local_designator)
            for position, item in enumerate(items)] == numbered_repeats(keyed)


def test_text_lays_every_item_out_as_tallicor_does(sample_report):
    text = formats.text(sample_report)
    assert ("    Designator: S-1\n        Result: Pass\n   Result Type: boolean\n"
            "Eval Time (\u00b5s): 41\n          Desc: Plain\n       Comment: all well\n\n") in text
    assert text.endswith("Not passed: 3 of 4 items\n"
                         "  Fail S-2 <script>alert(1)</script>: a \"quoted\" & <tagged> comment\\n"
                         "over two lines # hash\n"
                         "  Error S-3 Control \\x01 character: \u00b5 and \u00e9\n"
                         "  Unknown S-4 A result no agent of ours writes: ?\n\n"
                         "4 items: 1 Pass, 1 Fail, 1 Error, 1 Unknown\n"
                         "FAIL: 3 of 4 items did not pass (1 Fail, 1 Error, 1 Unknown)\n")


@pytest.mark.parametrize("raw, text", [
    (b"plain", "plain"),
    (b"Gr\xc3\xbc\xc3\x9fe \xc2\xb5s", "Gr\u00fc\u00dfe \u00b5s"),
    (b"Gr\xfc\xdfe \xb5s", "Gr\u00fc\u00dfe \u00b5s"),  # Latin-1 written by an older agent
    (b"\xc3\xbc and \xfc", "\u00fc and \u00fc"),
    (b"cut \xe2\x82", "cut \u00e2\u0082"),
    (None, ""),
])
def test_texts_are_utf8_with_latin1_for_the_rest(raw, text):
    assert tallicor.decode_text(raw) == text


@pytest.mark.parametrize("text, microseconds", [
    ("41", 41), ("0", 0), ("", None), ("-3", None), ("4.5", None), (" 7", None), ("12us", None)])
def test_evaluation_time_is_a_number_or_none(text, microseconds):
    assert tallicor.Item("X", "Pass", "boolean", text, "", "").evaluation_time_us == microseconds


def test_every_status_of_the_header_has_its_name():
    header = HEADER.read_text()
    listed = {int(value) for value in re.findall(r"^ \*\s+(-?\d+)\s+\S", header, re.MULTILINE)}
    # Where the header names its statuses as constants, ours are those names.
    named = {}
    for name, value in re.findall(r"\b(COMPLIANCE_(?!FLAG_)[A-Z0-9_]+)\s*=\s*(-?\d+)", header):
        named.setdefault(int(value), set()).add(name)
    assert (listed | set(named)) and (listed | set(named)) <= set(tallicor.STATUSES)
    for value, names in named.items():
        assert tallicor.STATUSES[value].name in names, value
    names = [status.name for status in tallicor.STATUSES.values()]
    assert len(set(names)) == len(names)


def test_flags_are_named_as_the_header_names_them():
    header = HEADER.read_text()
    defined = {name: int(value) for name, value in
               re.findall(r"#define COMPLIANCE_FLAG_(\w+) (\d+)u", header)}
    assert defined == {flag.name: int(flag) for flag in tallicor.Flags if flag}
