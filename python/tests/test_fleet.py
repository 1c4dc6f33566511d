"""A host of a fleet for real: the node exporter's textfile collector reads
what the scheduled run writes, a Prometheus server scrapes the exporter, and
the shipped alerts' expressions hold exactly when they should. Both servers
are children of the test on free loopback ports, stopped by it."""
from __future__ import annotations

import contextlib
import json
import pathlib
import socket
import subprocess
import time
import urllib.parse
import urllib.request
from collections.abc import Iterator

import pytest
import yaml

from conftest import DOCUMENT, run_report
from sandbox import SITE_URL, foreign_environment

pytestmark = pytest.mark.agent

RULES = pathlib.Path(__file__).resolve().parents[1] / "prometheus" / "tallicor-report.rules.yml"
# How long a server may take to start, and a result to reach the server's answers.
_START_SECONDS = 30
_ARRIVAL_SECONDS = 30


def _free_port() -> int:
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def _get(url: str) -> bytes | None:
    try:
        with urllib.request.urlopen(url, timeout=5) as answer:
            return answer.read()
    except OSError:
        return None


def _wait_for(url: str, server: subprocess.Popen[bytes]) -> None:
    deadline = time.monotonic() + _START_SECONDS
    while _get(url) is None:
        if server.poll() is not None or time.monotonic() > deadline:
            raise RuntimeError(f"{server.args[0]} did not answer at {url}")
        time.sleep(0.1)


@contextlib.contextmanager
def _server(arguments: list[str], ready_url: str) -> Iterator[subprocess.Popen[bytes]]:
    """A server as the test's child, stopped by its pid whatever happens."""
    server = subprocess.Popen(arguments, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              env=foreign_environment())
    try:
        _wait_for(ready_url, server)
        yield server
    finally:
        server.terminate()
        try:
            server.wait(timeout=15)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()


class Fleet:
    """One host's exporter and a Prometheus that scrapes it every second."""

    def __init__(self, textfiles: pathlib.Path, prometheus_port: int) -> None:
        self.textfiles = textfiles
        self._api = f"http://127.0.0.1:{prometheus_port}/api/v1/query?query="

    def query(self, expression: str) -> list[dict]:
        answer = _get(self._api + urllib.parse.quote(expression))
        assert answer is not None, "Prometheus did not answer"
        document = json.loads(answer)
        assert document["status"] == "success", document
        return document["data"]["result"]

    def eventually(self, expression: str, expected: list[str]) -> list[str]:
        """The values of the expression, once they are expected (or the last
        ones seen when the time is up)."""
        deadline = time.monotonic() + _ARRIVAL_SECONDS
        while True:
            values = sorted(sample["value"][1] for sample in self.query(expression))
            if values == expected or time.monotonic() > deadline:
                return values
            time.sleep(0.25)


@pytest.fixture
def fleet(tmp_path: pathlib.Path) -> Iterator[Fleet]:
    textfiles = tmp_path / "textfiles"
    textfiles.mkdir()
    exporter_port, prometheus_port = _free_port(), _free_port()
    configuration = tmp_path / "prometheus.yml"
    configuration.write_text(yaml.safe_dump({
        "global": {"scrape_interval": "1s", "evaluation_interval": "1s"},
        "rule_files": [str(RULES)],
        "scrape_configs": [{"job_name": "node",
                            "static_configs": [{"targets": [f"127.0.0.1:{exporter_port}"]}]}]}))
    exporter = ["prometheus-node-exporter", f"--web.listen-address=127.0.0.1:{exporter_port}",
                "--collector.disable-defaults", "--collector.textfile",
                f"--collector.textfile.directory={textfiles}"]
    prometheus = ["prometheus", f"--config.file={configuration}",
                  f"--storage.tsdb.path={tmp_path / 'tsdb'}",
                  f"--web.listen-address=127.0.0.1:{prometheus_port}"]
    with _server(exporter, f"http://127.0.0.1:{exporter_port}/metrics"), \
            _server(prometheus, f"http://127.0.0.1:{prometheus_port}/-/ready"):
        yield Fleet(textfiles, prometheus_port)


def _alert_expression(name: str) -> str:
    rules = yaml.safe_load(RULES.read_text())["groups"][0]["rules"]
    return next(rule["expr"] for rule in rules if rule["alert"] == name)


def test_a_host_reports_through_the_exporter_and_its_alerts_fire(fleet, running_agent, marker,
                                                                 tmp_path):
    config = tmp_path / "tallicor-report.toml"
    config.write_text(f"site = {json.dumps(SITE_URL)}\ndocument = {json.dumps(DOCUMENT)}\n"
                      f"[outputs]\nstate_directory = {json.dumps(str(tmp_path / 'state'))}\n"
                      f"textfile_directory = {json.dumps(str(fleet.textfiles))}\n")
    assert run_report("--config", str(config), stdout=subprocess.DEVNULL).returncode == 2
    # Two failures and an error, as the agent reported them; the run succeeded.
    assert fleet.eventually('sum(tallicor_items{result!="Pass"})', ["3"]) == ["3"]
    assert fleet.eventually("tallicor_last_run_success", ["1"]) == ["1"]
    assert fleet.eventually(_alert_expression("TallicorComplianceRegressed"), []) == []

    # The marker goes: the item that found it fails now, a regression (the
    # one that wanted it gone passes).
    pathlib.Path(marker).unlink()
    assert run_report("--config", str(config), stdout=subprocess.DEVNULL).returncode == 2
    assert fleet.eventually(_alert_expression("TallicorComplianceRegressed"), ["1"]) == ["1"]
    assert fleet.eventually('tallicor_item_passed{designator="RP-1"}', ["0"]) == ["0"]

    # With the agent gone the run fails, and says so in place of the counts.
    running_agent.stop()
    assert run_report("--config", str(config), stdout=subprocess.DEVNULL).returncode == 1
    assert fleet.eventually(_alert_expression("TallicorEvaluationFailed"), ["0"]) == ["0"]
    assert fleet.eventually("count(tallicor_items)", []) == []
