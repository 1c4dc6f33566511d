"""Whole runs against the reference agent in the build's sandbox: every format
carries every item with the texts Tallicor prints, the exit status follows
the items, and whatever goes wrong gets its message and status."""
from __future__ import annotations

import json
import os
import pathlib
import pty
import signal
import subprocess
import sys
import time
from xml.etree import ElementTree

import pytest

import tallicor
from checkers import RenderedReport, junit_schema_errors, rendered_dom, schema_errors, tap_summary
from conftest import (DOCUMENT, REPORT_COMMAND, compliance_document, item_texts, run_report,
                      tallicor_items, timeless)
from sandbox import (REQUEST_DIRECTORY, RESPONSE_DOCUMENT, SITE_URL, an_agent_runs, eventually,
                     foreign_environment)

pytestmark = pytest.mark.agent

EXPECTED_RESULTS = ["Pass", "Fail", "Fail", "Error", "Pass"]


def test_evaluate_reads_every_item_as_tallicor_prints_it(running_agent):
    percents = []
    report = tallicor.evaluate(SITE_URL, DOCUMENT, on_progress=percents.append)
    assert [item.result for item in report.items] == EXPECTED_RESULTS
    assert timeless([item_texts(item) for item in report.items]) == timeless(tallicor_items(DOCUMENT))
    assert all(isinstance(item.evaluation_time_us, int) for item in report.items)
    assert report.counts == {"Pass": 2, "Fail": 2, "Error": 1}
    assert not report.passed
    assert (report.url, report.document, report.flags) == (SITE_URL, DOCUMENT, tallicor.Flags.NONE)
    assert report.started <= report.finished
    assert all(0 <= percent <= 100 for percent in percents)


def test_progress_is_reported_while_the_agent_works(agent_sandbox, marker):
    agent_sandbox.configure(item_pause_ms=400)
    agent_sandbox.write_document(DOCUMENT, compliance_document(
        [(f"P-{n}", "The marker is there", f'<FileExists Path="{marker}"/>') for n in range(5)]))
    agent_sandbox.start()
    percents = []
    report = tallicor.evaluate(SITE_URL, DOCUMENT, flags=tallicor.Flags.IDLE_CPU_USAGE,
                               on_progress=percents.append)
    assert report.passed and len(report.items) == 5
    assert percents and percents == sorted(percents)


def _json_items(text):
    document = json.loads(text)
    assert schema_errors(document) == []
    assert document["summary"]["counts"] == {"Pass": 2, "Fail": 2, "Error": 1}
    return [tuple(item[key] for key in ("designator", "result", "result_type", "evaluation_time",
                                        "description", "comment")) for item in document["items"]]


def _junit_items(text):
    assert junit_schema_errors(text) == ""
    suite = ElementTree.fromstring(text).find("testsuite")
    assert (suite.get("tests"), suite.get("failures"), suite.get("errors")) == ("5", "2", "1")
    items = []
    for case in suite.findall("testcase"):
        lines = case.find("system-out").text.split("\n")
        items.append(tuple(line.split(": ", 1)[1] for line in lines))
        problem = case.find("failure") if case.find("failure") is not None else case.find("error")
        assert (problem is None) == (items[-1][1] == "Pass")
    return items


def _tap_items(text):
    summary = tap_summary(text)
    assert summary["parse_errors"] == []
    assert (summary["version"], summary["tests_run"], summary["passed"], summary["failed"]) == (13, 5, 2, 3)
    return [tuple(test["yaml"][key] for key in ("designator", "result", "result_type",
                                                "evaluation_time", "description", "comment"))
            for test in summary["tests"]]


def _html_items(text):
    rendered = RenderedReport(rendered_dom(text))
    assert rendered.counts == {"Pass": 2, "Fail": 2, "Error": 1, "Total": 5}
    assert [row["class"] for row in rendered.rows] == ["Fail", "Fail", "Error", "Pass", "Pass"]
    # Back in the document's order, which is that of the designators.
    return [(row["designator"], row["result"], row["type"], row["time"], row["description"],
             row["comment"]) for row in sorted(rendered.rows, key=lambda row: row["designator"])]


def _text_items(text):
    # The request, the items, the recap of those that did not pass, the end.
    blocks = text.split("\n\n")[1:-2]
    assert text.split("\n\n")[-2].startswith("Not passed: 3 of 5 items\n  Fail ")
    assert text.endswith("\n5 items: 2 Pass, 2 Fail, 1 Error\n"
                         "FAIL: 3 of 5 items did not pass (2 Fail, 1 Error)\n")
    return [tuple(line[16:] for line in block.split("\n")) for block in blocks]


READERS = {"json": _json_items, "junit": _junit_items, "tap": _tap_items, "html": _html_items,
           "text": _text_items}


@pytest.mark.parametrize("format_name", list(READERS))
def test_every_format_carries_every_item_as_tallicor_prints_it(running_agent, tmp_path, format_name):
    output = tmp_path / f"report.{format_name}"
    run = run_report("-c", SITE_URL, DOCUMENT, "--format", format_name, "--output", str(output))
    assert (run.returncode, run.stdout, run.stderr) == (2, b"", b"")
    assert oct(output.stat().st_mode & 0o777) == oct(0o644)
    assert timeless(READERS[format_name](output.read_text(encoding="utf-8"))) == \
           timeless(tallicor_items(DOCUMENT))


def test_exit_status_is_0_when_every_item_passes(agent_sandbox, marker, tmp_path):
    agent_sandbox.write_document("Good.xml", compliance_document(
        [("G-1", "The marker is there", f'<FileExists Path="{marker}"/>')]))
    agent_sandbox.start()
    run = run_report("-c", SITE_URL, "Good.xml", "--format", "tap")
    assert (run.returncode, run.stderr) == (0, b"")
    assert b"ok 1 - G-1 The marker is there\n" in run.stdout
    # A link at the output's name is replaced, never written through.
    (tmp_path / "outside").write_text("kept")
    (tmp_path / "report.tap").symlink_to(tmp_path / "outside")
    run = run_report("-c", SITE_URL, "Good.xml", "--format", "tap", "--output", str(tmp_path / "report.tap"))
    assert run.returncode == 0
    assert (tmp_path / "outside").read_text() == "kept"
    assert not (tmp_path / "report.tap").is_symlink()
    assert "ok 1 - G-1" in (tmp_path / "report.tap").read_text()


@pytest.mark.parametrize("url, document, message, error", [
    (SITE_URL, "Missing.xml", "the agent reports error -41: the site has no such document", -41),
    ("http://elsewhere.example.com/gather", DOCUMENT,
     "the agent reports error -40: the URL is not the gather URL of a subscribed site", -40),
    (SITE_URL, "Broken.xml", "the agent reports error -42: a document the request needs", -42),
])
def test_a_request_the_agent_refuses(running_agent, url, document, message, error):
    running_agent.stop()
    running_agent.write_document("Broken.xml", "<ComplianceDocument Version=\"1.0\"><Item>")
    running_agent.start()
    with pytest.raises(tallicor.AgentError) as refused:
        tallicor.evaluate(url, document)
    assert refused.value.error == error
    run = run_report("-c", url, document)
    assert run.returncode == 1
    assert run.stdout == b""
    assert run.stderr.decode().startswith(f"tallicor-report: {message}")
    # The refused request was closed: the next one runs.
    assert len(tallicor.evaluate(SITE_URL, DOCUMENT).items) == 5


def test_no_agent_running(running_agent):
    running_agent.stop()
    if an_agent_runs():
        pytest.skip("another process named like the agent runs on this machine")
    with pytest.raises(tallicor.ComplianceError) as failed:
        tallicor.evaluate(SITE_URL, DOCUMENT)
    assert (failed.value.function, failed.value.status, failed.value.name) == \
           ("COMPLIANCE_Open", -2, "COMPLIANCE_NOT_RUNNING")
    run = run_report("-c", SITE_URL, DOCUMENT, "--format", "json")
    assert (run.returncode, run.stdout) == (1, b"")
    assert run.stderr == (b"tallicor-report: COMPLIANCE_Open failed with -2 (COMPLIANCE_NOT_RUNNING): "
                          b"the agent is installed but not running\n")


def _close_answered() -> bool:
    try:
        root = ElementTree.parse(RESPONSE_DOCUMENT).getroot()
    except (OSError, ElementTree.ParseError):
        return False
    return [element.text for element in root.iter("ResponseType")] == ["Close"]


def _slow_document(agent_sandbox, marker):
    agent_sandbox.configure(item_pause_ms=1000)
    agent_sandbox.write_document(DOCUMENT, compliance_document(
        [(f"S-{n}", "The marker is there", f'<FileExists Path="{marker}"/>') for n in range(20)]))
    agent_sandbox.start()


def test_ctrl_c_closes_the_request(agent_sandbox, marker):
    _slow_document(agent_sandbox, marker)
    primary, secondary = pty.openpty()
    report = subprocess.Popen([*REPORT_COMMAND, "-c", SITE_URL, DOCUMENT],
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=secondary)
    os.close(secondary)
    try:
        seen = b""
        # The bar shows once the agent has taken the request and works on it.
        while b"%" not in seen:
            seen += os.read(primary, 1024)
        report.send_signal(signal.SIGINT)
        out, _ = report.communicate(timeout=60)
        seen += _read_all(primary)
    finally:
        os.close(primary)
    assert report.returncode == 130
    assert out == b""
    assert b"[#" in seen or b"[." in seen
    assert seen.endswith(b"tallicor-report: interrupted; the request was closed\r\n")
    assert _close_answered()
    # The lock went with the close: the next request runs at once.
    start = time.monotonic()
    assert tallicor.evaluate(SITE_URL, "S-3", flags=tallicor.Flags.ACTIONHINT).items[0].designator == \
        f"{DOCUMENT}/S-3"
    assert time.monotonic() - start < 10


def test_an_exception_in_the_progress_callback_closes_the_request(agent_sandbox, marker):
    _slow_document(agent_sandbox, marker)

    def give_up(percent: int) -> None:
        raise RuntimeError(f"given up at {percent}%")

    with pytest.raises(RuntimeError, match="given up at"):
        tallicor.evaluate(SITE_URL, DOCUMENT, on_progress=give_up)
    assert _close_answered()
    assert len(tallicor.evaluate(SITE_URL, "S-1", flags=tallicor.Flags.ACTIONHINT).items) == 1


def _read_all(descriptor: int) -> bytes:
    data = b""
    while True:
        try:
            chunk = os.read(descriptor, 1024)
        except OSError:  # the other side is gone
            return data
        if not chunk:
            return data
        data += chunk


def test_no_progress_bar_without_a_terminal(agent_sandbox, marker):
    agent_sandbox.configure(item_pause_ms=300)
    agent_sandbox.write_document(DOCUMENT, compliance_document(
        [(f"N-{n}", "The marker is there", f'<FileExists Path="{marker}"/>') for n in range(6)]))
    agent_sandbox.start()
    run = run_report("-c", SITE_URL, DOCUMENT, "--format", "json")
    assert (run.returncode, run.stderr) == (0, b"")
    assert eventually(_close_answered)


def test_a_failed_request_leaves_no_output_behind(agent_sandbox, tmp_path):
    # Installed, never started.
    target = tmp_path / "report.json"
    outside = tmp_path / "outside"
    outside.write_text("kept")
    target.symlink_to(outside)
    run = run_report("-c", SITE_URL, "D.xml", "--format", "json", "--output", str(target))
    assert run.returncode == 1
    assert run.stderr.decode().startswith("tallicor-report: COMPLIANCE_Open failed with -")
    assert sorted(p.name for p in tmp_path.iterdir()) == ["outside", "report.json"]
    assert outside.read_text() == "kept"


def test_an_empty_evaluation_exits_with_3_unless_allowed(agent_sandbox):
    agent_sandbox.write_document("Empty.xml", compliance_document([]))
    agent_sandbox.start()
    run = run_report("-c", SITE_URL, "Empty.xml", "--format", "tap")
    assert (run.returncode, run.stdout) == (3, b"TAP version 13\n1..0 # SKIP no items\n"
                                                b"# 0 items: 0 Pass, 0 Fail, 0 Error\n")
    assert run.stderr == b"tallicor-report: the evaluation gave no items (--allow-empty accepts that)\n"
    run = run_report("-c", SITE_URL, "Empty.xml", "--format", "json", "--allow-empty")
    assert (run.returncode, run.stderr) == (0, b"")
    assert json.loads(run.stdout)["summary"]["total"] == 0


NOBODY = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
LOCK_FILE = REQUEST_DIRECTORY / "lockfile"
# Holds the request lock as another client would, until its input ends.
LOCK_HOLDER = ("import fcntl, os, sys\n"
               "lock = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT, 0o600)\n"
               "fcntl.lockf(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)\n"
               "print('held', flush=True)\n"
               "sys.stdin.read()\n")


def _nobody_reaches_the_sandbox() -> bool:
    library = pathlib.Path(os.environ["LD_LIBRARY_PATH"].split(":")[0]) / tallicor.LIBRARY_NAME
    return os.geteuid() == 0 and all(
        subprocess.run([*NOBODY, "test", "-r", str(path)], check=False).returncode == 0
        for path in (library, pathlib.Path(tallicor.__file__), REQUEST_DIRECTORY))


@pytest.mark.parametrize("case", ["no request folder", "held", "no permission"])
def test_a_lock_not_taken_says_why(agent_sandbox, case):
    # Installed, never started: the lock is the first thing an open takes.
    command = REPORT_COMMAND
    holder = None
    if case != "no request folder":
        REQUEST_DIRECTORY.mkdir(mode=0o755, parents=True)
        LOCK_FILE.touch(mode=0o600)
    if case == "no permission":
        if not _nobody_reaches_the_sandbox():
            pytest.skip("needs root, and a sandbox the user nobody can reach")
        command = [*NOBODY, *REPORT_COMMAND]
    if case == "held":
        holder = subprocess.Popen([sys.executable, "-c", LOCK_HOLDER, str(LOCK_FILE)],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=foreign_environment())
        assert holder.stdout is not None and holder.stdout.readline() == b"held\n"
    try:
        run = subprocess.run([*command, "-c", SITE_URL, DOCUMENT], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, timeout=60, check=False)
    finally:
        if holder is not None:
            holder.communicate(timeout=30)
    reason = {"no request folder": f"there is no request folder yet ({REQUEST_DIRECTORY}); the "
                                   "agent makes it when it first runs",
              "held": f"another process holds it (process {holder.pid if holder else 0})",
              "no permission": f"the lock file {LOCK_FILE} cannot be opened (Permission denied)"}[case]
    assert (run.returncode, run.stdout) == (1, b"")
    assert run.stderr.decode() == ("tallicor-report: COMPLIANCE_Open failed with -6 "
                                   "(COMPLIANCE_LOCK_NOT_TAKEN): the request lock was not taken: "
                                   f"{reason}\n")


@pytest.mark.parametrize("ending, status", [(signal.SIGTERM, -signal.SIGTERM), (signal.SIGINT, 130)])
def test_an_ending_signal_while_the_report_is_written_closes_the_request(agent_sandbox, marker,
                                                                         tmp_path, ending, status):
    # The items are read from the open request while the report is written:
    # a reader that takes nothing holds the run there, with the request open.
    agent_sandbox.write_document(DOCUMENT, compliance_document(
        [(f"W-{n}", "The marker is there " * 4, f'<FileExists Path="{marker}"/>')
         for n in range(800)]))
    agent_sandbox.start()
    fifo = tmp_path / "report.fifo"
    os.mkfifo(fifo)
    reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    try:
        report = subprocess.Popen([*REPORT_COMMAND, "-c", SITE_URL, DOCUMENT, "--format", "json",
                                   "--output", str(fifo)], stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE)
        # Written up to what the pipe holds, and held there.
        assert eventually(lambda: _blocked_writing(report.pid), 60)
        report.send_signal(ending)
        _, err = report.communicate(timeout=60)
    finally:
        os.close(reader)
    assert report.returncode == status
    assert err.decode().endswith("the request was closed\n")
    assert _close_answered()
    assert len(tallicor.evaluate(SITE_URL, "W-1", flags=tallicor.Flags.ACTIONHINT).items) == 1


def _blocked_writing(pid: int) -> bool:
    """True when the process sleeps in a write to a pipe."""
    try:
        return pathlib.Path(f"/proc/{pid}/wchan").read_text().endswith("pipe_write")
    except OSError:
        return False
