"""tallicor-report's command line and its output file, where no agent is needed."""
from __future__ import annotations

import os

import pytest

import tallicor
from conftest import run_report
from sandbox import SITE_URL


@pytest.mark.parametrize("arguments, complaint", [
    ([], "one of the arguments -c --config is required"),
    (["-c", SITE_URL, "D.xml", "--config", "c.toml"], "argument --config: not allowed with argument -c"),
    (["--config", "c.toml", "--baseline", "b.json"], "leave out --baseline"),
    (["-c", SITE_URL, "D.xml", "--fail-on", "sometimes"], "invalid choice: 'sometimes'"),
    (["-c", SITE_URL, "D.xml", "--prometheus-items", "some"], "invalid choice: 'some'"),
    (["-c", SITE_URL], "argument -c: expected 2 arguments"),
    (["-c", SITE_URL, "D.xml", "--flags", "16"], "'16' is not a number from 0 to 15"),
    (["-c", SITE_URL, "D.xml", "--flags", "-1"], "'-1' is not a number from 0 to 15"),
    (["-c", SITE_URL, "D.xml", "--flags", "x"], "'x' is not a number from 0 to 15"),
    # Digits of other scripts and forms are no flags, and are named as given.
    (["-c", SITE_URL, "D.xml", "--flags", "\u00b2"], "'\u00b2' is not a number from 0 to 15"),
    (["-c", SITE_URL, "D.xml", "--flags", "\u0663"], "'\u0663' is not a number from 0 to 15"),
    (["-c", SITE_URL, "D.xml", "--flags", " 3"], "' 3' is not a number from 0 to 15"),
    (["-c", SITE_URL, "D.xml", "--flags", "9" * 5000], "is not a number from 0 to 15"),
    (["-c", SITE_URL, "D.xml", "--output", ""], "argument --output: an empty name is no file"),
    (["-c", SITE_URL, "D.xml", "--format", "pdf"], "invalid choice: 'pdf'"),
    (["-c", SITE_URL, "D.xml", "extra"], "unrecognized arguments: extra"),
])
def test_a_wrong_command_line_exits_with_64(arguments, complaint):
    run = run_report(*arguments)
    assert run.returncode == 64
    assert run.stdout == b""
    assert run.stderr.decode().startswith("usage: tallicor-report [-h] (-c URL DOC | --config FILE)")
    assert complaint in run.stderr.decode()


def test_help_names_every_format_the_exit_statuses_and_the_library():
    run = run_report("--help")
    assert run.returncode == 0
    help_text = " ".join(run.stdout.decode().split())
    assert "{text,json,junit,tap,html,prometheus}" in help_text
    for status in ("0 every item passed", "1 the request failed", "2 an item failed",
                   "3 the evaluation gave no items", "64 the command line", "130 interrupted"):
        assert status in help_text
    assert "libtallicor-compliance.so.1" in help_text and "LD_LIBRARY_PATH" in help_text


def test_version():
    run = run_report("--version")
    assert (run.returncode, run.stdout) == (0, f"tallicor-report {tallicor.__version__}\n".encode())


def test_a_missing_library_is_named_with_how_to_make_it_found():
    environment = dict(os.environ, LD_LIBRARY_PATH="")
    environment.pop("LD_PRELOAD", None)
    run = run_report("-c", SITE_URL, "D.xml", env=environment)
    assert (run.returncode, run.stdout) == (1, b"")
    message = run.stderr.decode()
    assert message.startswith("tallicor-report: cannot load the call interface library "
                              "libtallicor-compliance.so.1 (libtallicor-compliance.so.1: cannot "
                              "open shared object file: No such file or directory); install it "), message
    assert "LD_LIBRARY_PATH" in message and "ldconfig" in message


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
