"""A run beside the one before it and the waivers it is given: how each item
changed, which items are waived, the exit status under each --fail-on, and
every file that cannot be used refused before any request."""
from __future__ import annotations

import datetime
import json
import pathlib
from xml.etree import ElementTree

import pytest

from checkers import junit_schema_errors, promtool_problems, prometheus_samples, schema_errors, tap_summary
from conftest import canned_environment, run_report
import tallicor
from tallicor import continuity, formats, waivers
from tallicor.formats.json_document import as_dict
from tallicor.formats.prometheus import prometheus

SITE = "http://kve.example.com/gather"
DOCUMENT = "Doc.xml"

BEFORE = [("A", "Pass"), ("B", "Fail"), ("C", "Pass"), ("D", "Fail"), ("E", "Pass"),
          ("X", "Pass"), ("X", "Fail")]
# A regressed, B fixed, C unchanged, D still failing, F new, E gone; the
# second X (a repeat, numbered X~2 in both runs) fixed.
AFTER = [("A", "Fail"), ("B", "Pass"), ("C", "Pass"), ("D", "Fail"), ("F", "Error"),
         ("X", "Pass"), ("X", "Pass")]
CHANGES = ["regressed", "fixed", "unchanged", "still-failing", "new", "unchanged", "fixed"]

WAIVERS = """\
# Accepted failures.
[[waiver]]
document = "Doc.xml"
designator = "D"
reason = "the fix is scheduled"
owner = "ops@example.com"
expires = 2027-01-31
ticket = "OPS-1"

[[waiver]]
designator = "F*"
reason = "was accepted once"
owner = "ops@example.com"
expires = 2026-12-12

[[waiver]]
designator = "NO-SUCH-*"
reason = "matches nothing"
owner = "ops@example.com"
expires = 2027-01-01
"""


def _items(results):
    return [(designator, result, "boolean", "1", f"about {designator}", "") for designator, result
            in results]


def _run(folder: pathlib.Path, results, *arguments: str, **canned):
    """A run of canned items (the report's day is 2026-12-13); the file
    "called" records every request made."""
    environment = canned_environment(folder, _items(results), canned={
        "url": SITE, "document": DOCUMENT, "called": str(folder / "called"), **canned})
    return run_report("-c", SITE, DOCUMENT, *arguments, env=environment)


@pytest.fixture
def baseline(tmp_path):
    path = tmp_path / "before.json"
    assert _run(tmp_path, BEFORE, "--format", "json", "--output", str(path)).returncode == 2
    (tmp_path / "called").unlink()
    return path


def test_items_are_classed_by_document_and_numbered_designator(tmp_path, baseline):
    run = _run(tmp_path, AFTER, "--format", "json", "--baseline", str(baseline))
    document = json.loads(run.stdout)
    assert schema_errors(document) == []
    assert [item["change"] for item in document["items"]] == CHANGES
    assert document["changes"] == {
        "counts": {"regressed": 1, "new": 1, "still-failing": 1, "fixed": 2, "unchanged": 2},
        "gone": [{"document": DOCUMENT, "designator": "E", "result": "Pass"}]}
    # The same comparison without an agent, of the two reports.
    after = tmp_path / "after.json"
    after.write_bytes(_run(tmp_path, AFTER, "--format", "json").stdout)
    diff = run_report("diff", str(baseline), str(after), "--format", "json")
    assert json.loads(diff.stdout)["changes"] == document["changes"]
    assert diff.returncode == 2
    text = run_report("diff", str(baseline), str(after)).stdout.decode()
    assert text.index("Regressed since the baseline: 1\n  A: Fail") < text.index("Designator: A")


def test_a_report_without_baseline_or_waivers_is_written_as_before(tmp_path):
    document = json.loads(_run(tmp_path, AFTER, "--format", "json").stdout)
    assert "changes" not in document and "waivers" not in document
    assert all(set(item) == {"document", "designator", "result", "result_type", "evaluation_time",
                             "evaluation_time_us", "description", "comment"}
               for item in document["items"])


@pytest.mark.parametrize("results, fail_on, status", [
    (AFTER, "failures", 2),
    (AFTER, "regressions", 2),  # A regressed, F is new and failing
    (AFTER, "never", 0),
    # Only items that failed before fail now: no regression.
    ([("B", "Fail"), ("D", "Fail"), ("E", "Pass")], "regressions", 0),
    ([("B", "Fail"), ("D", "Fail"), ("E", "Pass")], "failures", 2),
    # A repeat meets the repeat of its own number: the first X passed before.
    ([("X", "Fail")], "regressions", 2),
    ([("A", "Pass"), ("G", "Fail")], "regressions", 2),  # a new failing item
    ([("A", "Pass"), ("G", "Pass")], "regressions", 0),
])
def test_the_exit_status_follows_fail_on(tmp_path, baseline, results, fail_on, status):
    assert _run(tmp_path, results, "--baseline", str(baseline), "--fail-on", fail_on,
                stdout=None).returncode == status


def test_waived_items_are_shown_apart_and_do_not_fail_the_run(tmp_path, baseline):
    waiver_file = tmp_path / "waivers.toml"
    waiver_file.write_text(WAIVERS)
    arguments = ["--baseline", str(baseline), "--waivers", str(waiver_file)]
    document = json.loads(_run(tmp_path, AFTER, "--format", "json", *arguments).stdout)
    assert schema_errors(document) == []
    waived = {item["designator"]: item["waiver"] for item in document["items"]}
    assert waived["D"]["reason"] == "the fix is scheduled"
    assert [name for name, waiver in waived.items() if waiver] == ["D"]
    # The expired waiver of F no longer applies; the unused one is named.
    summary = document["waivers"]
    assert (summary["waived_items"], [w["designator"] for w in summary["active"]],
            [w["designator"] for w in summary["expired"]],
            [w["designator"] for w in summary["unused"]]) == (1, ["D"], ["F*"], ["NO-SUCH-*"])
    assert document["items"][3]["result"] == "Fail"  # never shown as passed

    text = _run(tmp_path, AFTER, *arguments).stdout.decode()
    assert "Waived: the fix is scheduled" in text and "expired waiver: F*" in text

    junit = _run(tmp_path, AFTER, "--format", "junit", *arguments).stdout.decode()
    assert junit_schema_errors(junit) == ""
    suite = ElementTree.fromstring(junit).find("testsuite")
    assert (suite.get("failures"), suite.get("errors"), suite.get("skipped")) == ("1", "1", "1")
    cases = {case.get("name").split(":")[0]: case for case in suite.findall("testcase")}
    assert cases["D"].find("skipped").get("message").startswith("waived (Fail): the fix")
    assert cases["A"].find("failure").get("message").startswith("regressed: ")

    tap = tap_summary(_run(tmp_path, AFTER, "--format", "tap", *arguments).stdout.decode())
    assert tap["parse_errors"] == [] and tap["failed"] == 2  # A and F; D is a known failure

    # With D waived, only the expired waiver's F and the regressed A fail.
    only_waived = [(d, r) for d, r in AFTER if d != "A" and d != "F"]
    assert _run(tmp_path, only_waived, *arguments, stdout=None).returncode == 0


def _refused(tmp_path, arguments, complaint):
    output = tmp_path / "report.out"
    run = _run(tmp_path, AFTER, *arguments, "--output", str(output))
    assert run.returncode == 64, run.stderr
    assert complaint in run.stderr.decode()
    assert not (tmp_path / "called").exists(), "a request was made"
    assert not output.exists()


def _report_with(change):
    def write(path: pathlib.Path) -> None:
        document = json.loads(path.read_text())
        change(document)
        path.write_text(json.dumps(document))
    return write


@pytest.mark.parametrize("change, complaint", [
    (lambda path: path.write_text("not json"), "is not JSON"),
    (lambda path: path.write_text('"text"'), "is not a JSON report of tallicor-report"),
    (_report_with(lambda d: d.update(format="something-else")), "is not a JSON report"),
    (_report_with(lambda d: d.update(version=2)), "is of version 2, newer than"),
    (_report_with(lambda d: d.update(version="1")), "has no version"),
    (_report_with(lambda d: d["request"].update(url="http://other.example.com/gather")),
     "is a report of another site"),
    (_report_with(lambda d: d["items"][0].pop("result")), "has items without"),
    (lambda path: path.unlink(), "cannot be read"),
])
def test_a_baseline_that_is_no_report_of_the_site_is_refused_before_the_request(
        tmp_path, baseline, change, complaint):
    change(baseline)
    _refused(tmp_path, ["--baseline", str(baseline)], complaint)


ENTRY = '[[waiver]]\ndesignator = "D"\nreason = "r"\nowner = "o"\nexpires = 2027-01-01\n'


@pytest.mark.parametrize("text, complaint", [
    ("[[waiver]\n", ":1: "),
    (ENTRY + "\n[[waiver]]\ndesignator = 'E'\nowner = 'o'\nexpires = 2027-01-01\n",
     ":7: the waiver has no reason"),
    (ENTRY.replace("expires = 2027-01-01\n", ""), ":1: the waiver has no expires"),
    (ENTRY.replace("2027-01-01", '"2027-01-01"'), ":5: expires must be a date"),
    (ENTRY.replace("2027-01-01", "2027-01-01T10:00:00"), ":5: expires must be a date"),
    (ENTRY + "until = 2027-01-01\n", ":6: unknown key 'until'"),
    ("waivers = []\n", ":1: unknown key 'waivers'"),
    (ENTRY.replace('"D"', '"*"'), ":2: the designator '*' matches every item"),
    (ENTRY.replace('"D"', '"*?*"'), ":2: the designator '*?*' matches every item"),
    (ENTRY.replace('reason = "r"', 'reason = ""'), ":3: reason must be a text"),
])
def test_a_malformed_waiver_file_is_refused_with_its_line_before_the_request(
        tmp_path, text, complaint):
    path = tmp_path / "waivers.toml"
    path.write_text(text)
    _refused(tmp_path, ["--waivers", str(path)], f"{path}{complaint}")


@pytest.mark.parametrize("pattern, everything", [
    ("*", True), ("**", True), ("*?*", True), ("?*", True), ("*[!]]*", False),
    ("SSH-*", False), ("??*", False), ("?", False), ("[a-z]*", False), ("*a*", False),
])
def test_a_pattern_matches_everything_when_any_designator_fits(pattern, everything):
    assert waivers.matches_everything(pattern) == everything


@pytest.mark.parametrize("choice", ["none", "failing", "all"])
def test_prometheus_counts_changes_and_waivers(tmp_path, baseline, choice):
    waiver_file = tmp_path / "waivers.toml"
    waiver_file.write_text(WAIVERS)
    text = _run(tmp_path, AFTER, "--format", "prometheus", "--baseline", str(baseline),
                "--waivers", str(waiver_file), "--prometheus-items", choice).stdout.decode()
    assert promtool_problems(text) == ""
    samples = prometheus_samples(text)
    values = {(name, labels.get("change") or labels.get("state")): value
              for name, labels, value in samples}
    assert values[("tallicor_changed_items", "regressed")] == "1"
    assert values[("tallicor_changed_items", "gone")] == "1"
    assert (values[("tallicor_waivers", "active")], values[("tallicor_waivers", "expired")],
            values[("tallicor_waivers", "unused")]) == ("1", "1", "1")
    items = [labels["designator"] for name, labels, _ in samples if name == "tallicor_item_passed"]
    assert items == {"none": [], "failing": ["A", "D", "F"],
                     "all": ["A", "B", "C", "D", "F", "X", "X~2"]}[choice]


def test_a_failed_run_replaces_the_metrics_with_its_failure(tmp_path):
    metrics = tmp_path / "tallicor.prom"
    metrics.write_text("tallicor_items{result=\"Fail\"} 3\n")
    run = _run(tmp_path, AFTER, "--format", "prometheus", "--output", str(metrics),
               agent_error=7)
    assert run.returncode == 1
    text = metrics.read_text()
    assert promtool_problems(text) == ""
    names = {name: (labels, value) for name, labels, value in prometheus_samples(text)}
    assert names["tallicor_last_run_success"] == ({"site": SITE}, "0")
    assert names["tallicor_last_run_failure_info"] == ({"site": SITE, "reason": "agent"}, "1")
    assert "tallicor_items" not in names


def _config(tmp_path, text=""):
    path = tmp_path / "tallicor-report.toml"
    path.write_text(f'site = "{SITE}"\ndocument = "{DOCUMENT}"\n{text}'
                    f'[outputs]\nstate_directory = "{tmp_path / "state"}"\n'
                    f'textfile_directory = "{tmp_path}"\n')
    return path


def test_a_configured_run_keeps_two_reports_and_compares_with_the_one_before(tmp_path):
    config = _config(tmp_path, 'waivers = "waivers.toml"\nprometheus_items = "all"\n')
    (tmp_path / "waivers.toml").write_text(WAIVERS)
    environment = {"url": SITE, "document": DOCUMENT}
    state = tmp_path / "state"
    first = run_report("--config", str(config), env=canned_environment(
        tmp_path, _items(BEFORE), canned=environment))
    assert first.returncode == 2
    assert state.stat().st_mode & 0o777 == 0o750
    assert sorted(path.name for path in state.iterdir()) == ["latest.html", "latest.json"]
    second = run_report("--config", str(config), "--fail-on", "regressions",
                        env=canned_environment(tmp_path, _items(AFTER), canned=environment))
    assert second.returncode == 2
    latest = json.loads((state / "latest.json").read_text())
    assert [item["change"] for item in latest["items"]] == CHANGES
    assert (state / "previous.json").read_bytes() != (state / "latest.json").read_bytes()
    metrics = (tmp_path / "tallicor-report.prom").read_text()
    assert promtool_problems(metrics) == ""
    assert len([1 for name, _, _ in prometheus_samples(metrics)
                if name == "tallicor_item_passed"]) == len(AFTER)
    assert not [path for path in tmp_path.iterdir() if path.name.startswith(".")]


@pytest.mark.parametrize("text, complaint", [
    ("flags = 16\n", ":3: flags must be a number"),
    ("colour = 1\n", ":3: unknown key 'colour'"),
    ('fail_on = "sometimes"\n', ":3: fail_on must be one of"),
    ('waivers = "missing.toml"\n', "cannot read the waivers"),
    ("site = \n", ":3: "),
])
def test_a_malformed_configuration_is_refused_before_the_request(tmp_path, text, complaint):
    config = _config(tmp_path, text)
    run = run_report("--config", str(config), env=canned_environment(
        tmp_path, _items(AFTER), canned={"called": str(tmp_path / "called")}))
    assert run.returncode == 64, run.stderr
    assert complaint in run.stderr.decode()
    assert not (tmp_path / "called").exists()
    assert not (tmp_path / "state").exists()


@pytest.mark.parametrize("choice, series", [("none", 17), ("failing", 1_018), ("all", 100_018)])
def test_a_host_of_100000_items_costs_the_series_the_fleet_page_gives(choice, series):
    """The figures of docs/fleet.md: 1,000 of 100,000 items fail, one of
    them waived, with a baseline in which all passed."""
    moment = datetime.datetime(2026, 12, 13, tzinfo=datetime.timezone.utc)
    items = [tallicor.Item(f"C-{n}", "Fail" if n % 100 == 0 else "Pass", "boolean", "1", "", "",
                           "Big.xml") for n in range(100_000)]
    report = tallicor.Report(SITE, "Big.xml", tallicor.Flags.NONE, moment, moment, "h", items)
    baseline = continuity.Baseline(SITE, {("Big.xml", item.designator): "Pass" for item in items})
    waiver_set = waivers.waiver_set(waivers.parse(ENTRY.replace('"D"', '"C-0"'), "w.toml"),
                                    moment.date())
    text = prometheus(continuity.annotated(report, baseline, waiver_set), choice)
    assert sum(1 for line in text.splitlines() if not line.startswith("#")) == series


class _LazyItems(tallicor.report.ItemView):
    """Items made anew at each read, as the library's response gives them,
    counting the reads."""

    def __init__(self, results):
        self._results = results
        self.reads = 0

    def __len__(self):
        return len(self._results)

    def item_at(self, index):
        self.reads += 1
        designator, result = self._results[index]
        return tallicor.Item(designator, result, "boolean", "1", f"about {designator}", "",
                             DOCUMENT)


def test_annotated_items_are_read_as_asked_for_and_the_formats_show_them():
    moment = datetime.datetime(2026, 12, 13, tzinfo=datetime.timezone.utc)
    lazy = _LazyItems(AFTER)
    report = tallicor.Report(SITE, DOCUMENT, tallicor.Flags.NONE, moment, moment, "h", lazy)
    before = {key: result for key, result in zip(
        continuity.keys([(DOCUMENT, designator) for designator, _ in BEFORE]),
        (result for _, result in BEFORE))}
    waiver_set = waivers.waiver_set(waivers.parse(WAIVERS, "w.toml"), moment.date())
    tally = report.tally
    lazy.reads = 0
    annotated = continuity.annotated(report, continuity.Baseline(SITE, before), waiver_set)
    assert annotated.tally is tally  # the summaries' pass is not made again
    # The numbering's pass (which reads the first X again to make sure of its
    # repeat) and the marks' pass.
    assert lazy.reads == 2 * len(AFTER) + 1
    items = annotated.items
    assert len(items) == len(AFTER)
    assert [item.change for item in items] == [item.change for item in items] == CHANGES
    assert (items[0].change, items[-1].change, [item.designator for item in items[3:5]]) == (
        "regressed", "fixed", ["D", "F"])
    assert items[3].waiver.reason == "the fix is scheduled" and items[3].result == "Fail"
    # Two passes, then six items asked for: each read anew, none kept.
    assert lazy.reads == 2 * len(AFTER) + 1 + 2 * len(AFTER) + 6

    text = formats.FORMATS["text"](annotated)
    assert "  Waived D about D (Fail; the fix is scheduled)\n" in text
    assert text.endswith("FAIL: 2 of 7 items did not pass (1 Fail, 1 Error); 1 more waived\n")
    json_text = formats.FORMATS["json"](annotated)
    assert json_text == json.dumps(as_dict(annotated), indent=2, ensure_ascii=False) + "\n"
    assert schema_errors(json.loads(json_text)) == []
