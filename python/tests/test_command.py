"""tallicor-report's command line and its output file, where no agent is needed."""
from __future__ import annotations

import os

import pytest

from conftest import run_report
from sandbox import SITE_URL


@pytest.mark.parametrize("arguments, complaint", [
    ([], "the following arguments are required: -c"),
    (["-c", SITE_URL], "argument -c: expected 2 arguments"),
    (["-c", SITE_URL, "D.xml", "--flags", "16"], "'16' is not a number from 0 to 15"),
    (["-c", SITE_URL, "D.xml", "--flags", "-1"], "'-1' is not a number from 0 to 15"),
    (["-c", SITE_URL, "D.xml", "--flags", "x"], "'x' is not a number from 0 to 15"),
    (["-c", SITE_URL, "D.xml", "--format", "pdf"], "invalid choice: 'pdf'"),
    (["-c", SITE_URL, "D.xml", "extra"], "unrecognized arguments: extra"),
])
def test_a_wrong_command_line_exits_with_64(arguments, complaint):
    run = run_report(*arguments)
    assert run.returncode == 64
    assert run.stdout == b""
    assert run.stderr.decode().startswith("usage: tallicor-report [-h] -c URL DOC")
    assert complaint in run.stderr.decode()


def test_help_names_every_format():
    run = run_report("--help")
    assert run.returncode == 0
    assert b"{text,json,junit,tap,html,prometheus}" in run.stdout


@pytest.mark.parametrize("place", ["no-such-folder/report.html", "a-file/report.html", "a-folder"])
def test_an_output_that_cannot_be_written_fails_before_the_request(tmp_path, place):
    (tmp_path / "a-file").write_text("")
    (tmp_path / "a-folder").mkdir()
    # No agent is installed: a request would fail, and must not be made.
    run = run_report("-c", SITE_URL, "D.xml", "--output", str(tmp_path / place))
    assert run.returncode == 1
    assert run.stderr.decode().startswith(f"tallicor-report: cannot write {tmp_path / place}: ")
    assert "COMPLIANCE_Open" not in run.stderr.decode()
    assert sorted(os.listdir(tmp_path)) == ["a-file", "a-folder"]
    assert os.listdir(tmp_path / "a-folder") == []
