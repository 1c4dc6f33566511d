"""The consumers each format is written for, run on a report's text: the JSON
Schema validator, xmllint with the JUnit schema, Perl's TAP::Parser, PyYAML on
TAP's YAML blocks, promtool and headless Chromium."""
from __future__ import annotations

import base64
import fcntl
import json
import os
import pathlib
import re
import select
import signal
import subprocess
import tempfile
from html.parser import HTMLParser
from typing import Any

import jsonschema
import yaml

import tallicor
from sandbox import foreign_environment

HERE = pathlib.Path(__file__).resolve().parent
SCHEMA_PATH = pathlib.Path(tallicor.__file__).parent / "report.schema.json"


def schema_errors(document: object) -> list[str]:
    """Every way the document breaks the shipped JSON Schema."""
    schema = json.loads(SCHEMA_PATH.read_text())
    validator = jsonschema.Draft202012Validator(schema)
    return [error.message for error in validator.iter_errors(document)]


def junit_schema_errors(text: str) -> str:
    """What xmllint says against the JUnit schema; empty when the text validates."""
    run = subprocess.run(["xmllint", "--noout", "--schema", str(HERE / "junit.xsd"), "-"],
                         input=text.encode(), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         env=foreign_environment(), timeout=60)
    return "" if run.returncode == 0 else run.stderr.decode()


def tap_summary(text: str) -> dict[str, Any]:
    """What TAP::Parser reads from the stream (see tap_summary.pl); its
    warnings too, which a pattern that gives up on a long line would print."""
    run = subprocess.run(["perl", str(HERE / "tap_summary.pl")], input=text.encode(),
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=foreign_environment(),
                         check=True, timeout=120)
    summary: dict[str, Any] = json.loads(run.stdout)
    summary["warnings"] = run.stderr.decode()
    return summary


def tap_yaml_blocks(text: str) -> list[Any]:
    """Every YAML block of a TAP stream, each read on its own by PyYAML (a
    YAML 1.1 parser, the strictest reader of the characters a block holds)."""
    blocks, lines = [], None
    for line in text.split("\n"):
        if line == "  ---":
            lines = []
        elif line == "  ..." and lines is not None:
            blocks.append(yaml.safe_load("\n".join(lines) + "\n"))
            lines = None
        elif lines is not None:
            assert line.startswith("  "), line[:80]
            lines.append(line[2:])
    return blocks


def promtool_problems(text: str) -> str:
    """What promtool check metrics says of the exposition text; empty when
    nothing is wrong."""
    run = subprocess.run(["promtool", "check", "metrics"], input=text.encode(),
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         env=foreign_environment(), timeout=60)
    return "" if run.returncode == 0 else run.stdout.decode(errors="replace") or "failed"


_SAMPLE = re.compile(r'([a-zA-Z_:][a-zA-Z0-9_:]*)\{((?:[a-zA-Z_][a-zA-Z0-9_]*="(?:[^"\\\n]|\\[\\"n])*",?)*)\} (\S+)')
_LABEL = re.compile(r'([a-zA-Z_][a-zA-Z0-9_]*)="((?:[^"\\\n]|\\[\\"n])*)"')
_UNESCAPE = {"\\\\": "\\", '\\"': '"', "\\n": "\n"}


def prometheus_samples(text: str) -> list[tuple[str, dict[str, str], str]]:
    """Every sample of the exposition text: its metric, its labels with their
    values unescaped, and its value; comments left out."""
    samples = []
    for line in text.split("\n"):
        if not line or line.startswith("#"):
            continue
        match = _SAMPLE.fullmatch(line)
        assert match, f"not a sample: {line[:200]!r}"
        labels = {name: re.sub(r"\\[\\\"n]", lambda m: _UNESCAPE[m.group()], value)
                  for name, value in _LABEL.findall(match.group(2))}
        samples.append((match.group(1), labels, match.group(3)))
    return samples


# Chromium alone, in a profile of its own, with nothing that reaches the network.
HEADLESS_CHROMIUM = HERE.parents[1] / "scripts" / "headless-chromium"


def rendered_dom(html: str) -> str:
    """The page's DOM as headless Chromium builds it from the text."""
    with tempfile.TemporaryDirectory() as folder:
        page = pathlib.Path(folder) / "report.html"
        page.write_text(html, encoding="utf-8")
        # Time enough, in the browser's own clock, for the page's script to finish.
        run = subprocess.run([str(HEADLESS_CHROMIUM), "--virtual-time-budget=10000", "--dump-dom",
                              page.as_uri()],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             env=foreign_environment(), check=True, timeout=120)
    return run.stdout.decode()


class RenderedReport(HTMLParser):
    """What a reader of the rendered page sees: the summary counts, the rows
    of the items table in order, and how many of each element there are."""

    def __init__(self, dom: str) -> None:
        super().__init__()
        self.counts: dict[str, int] = {}
        self.rows: list[dict[str, str]] = []
        self.elements: dict[str, int] = {}
        self._cell: str | None = None
        self._count: str | None = None
        self._in_items = False
        self.feed(dom)

    def handle_starttag(self, tag: str, attrs: list) -> None:
        self.elements[tag] = self.elements.get(tag, 0) + 1
        attributes = dict(attrs)
        if tag == "td" and attributes.get("class") == "count" and "data-result" in attributes:
            self._count = attributes["data-result"]
            self.counts[self._count] = 0
        elif tag == "tbody" and self._in_items_table:
            self._in_items = True
        elif tag == "table":
            # The items, whether built by the page's script or not.
            self._in_items_table = {"items", "full"} <= set((attributes.get("class") or "").split())
        elif tag == "tr" and self._in_items:
            self.rows.append({"class": attributes.get("class", ""), "id": attributes.get("id", "")})
        elif tag == "td" and self._in_items:
            self._cell = attributes.get("class")
            self.rows[-1][self._cell] = ""

    def handle_endtag(self, tag: str) -> None:
        if tag == "td":
            self._cell = self._count = None
        elif tag == "table":
            self._in_items = self._in_items_table = False

    def handle_data(self, data: str) -> None:
        if self._count is not None:
            self.counts[self._count] = int(data.replace(",", ""))
        elif self._cell is not None:
            self.rows[-1][self._cell] += data

    _in_items_table = False


class Chromium:
    """A page in headless Chromium, driven over the browser's DevTools pipe:
    the test runs expressions in the page as a reader's clicks would, and
    sees every request the page makes and every message it logs."""

    def __init__(self, html: str, scripts: bool = True, width: int = 1100,
                 height: int = 1000) -> None:
        self._folder = tempfile.TemporaryDirectory()
        folder = pathlib.Path(self._folder.name)
        page = folder / "report.html"
        page.write_text(html, encoding="utf-8")
        self.url = page.as_uri()
        commands_read, self._commands = os.pipe()
        self._answers, answers_write = os.pipe()

        def on_fds_3_and_4() -> None:
            # The browser reads commands from 3 and answers on 4.
            commands, answers = (fcntl.fcntl(fd, fcntl.F_DUPFD, 10)
                                 for fd in (commands_read, answers_write))
            os.dup2(commands, 3)
            os.dup2(answers, 4)

        self._process = subprocess.Popen(
            [str(HEADLESS_CHROMIUM), "--remote-debugging-pipe", f"--window-size={width},{height}",
             "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=foreign_environment(), close_fds=False, preexec_fn=on_fds_3_and_4,
            # A group of its own: the browser runs below the script that gives
            # it a fresh profile, and a browser that will not close goes with it.
            start_new_session=True)
        os.close(commands_read)
        os.close(answers_write)
        self._buffer = b""
        self._next_id = 0
        self.requests: list[str] = []
        self.log: list[str] = []
        self._session: str | None = None
        try:
            target = self._call("Target.createTarget", {"url": "about:blank"})["targetId"]
            self._session = self._call("Target.attachToTarget",
                                       {"targetId": target, "flatten": True})["sessionId"]
            if not scripts:
                self._call("Emulation.setScriptExecutionDisabled", {"value": True})
            self._call("Emulation.setDeviceMetricsOverride",
                       {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
            for domain in ("Network", "Log", "Runtime", "Page"):
                self._call(f"{domain}.enable")
            self._call("Page.navigate", {"url": self.url})
            self._wait_for("Page.loadEventFired")
            if scripts:
                self.wait_until_ready()
        except BaseException:
            self.close()
            raise

    def evaluate(self, expression: str):
        """The value of a JavaScript expression in the page; of the promise's
        outcome, when it is one."""
        answer = self._call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                 "awaitPromise": True})
        if "exceptionDetails" in answer:
            raise AssertionError(f"{expression} threw: {answer['exceptionDetails']}")
        return answer["result"].get("value")

    def call(self, method: str, params: dict | None = None) -> dict:
        """One DevTools command to the page, and its answer."""
        return self._call(method, params)

    def pdf(self) -> bytes:
        """The page printed, as the browser's print to PDF makes it."""
        return base64.b64decode(self._call("Page.printToPDF", {"printBackground": False})["data"])

    def wait_until_ready(self, seconds: float = 60) -> None:
        """Waits for the report page's script to have set up its controls
        (data-ready on the root), when the page has items for it to read."""
        self.evaluate(f"""new Promise((resolve, reject) => {{
            const started = performance.now();
            (function check() {{
                if (!document.getElementById("item-data") ||
                    document.documentElement.hasAttribute("data-ready")) resolve(true);
                else if (performance.now() - started > {seconds * 1000}) reject("not ready");
                else setTimeout(check, 10);
            }})(); }})""")

    def close(self) -> None:
        if self._process.poll() is None:
            try:
                self._session = None
                self._send("Browser.close")
            except OSError:
                pass
            try:
                self._process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                os.killpg(self._process.pid, signal.SIGKILL)
                self._process.wait()
        for descriptor in (self._commands, self._answers):
            try:
                os.close(descriptor)
            except OSError:
                pass
        self._commands = self._answers = -1
        self._folder.cleanup()

    def __enter__(self) -> "Chromium":
        return self

    def __exit__(self, *_: object) -> None:
        self.close()

    def _send(self, method: str, params: dict | None = None) -> int:
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if self._session is not None:
            message["sessionId"] = self._session
        data = json.dumps(message).encode() + b"\0"
        while data:
            data = data[os.write(self._commands, data):]
        return self._next_id

    def _receive(self) -> dict:
        while b"\0" not in self._buffer:
            ready, _, _ = select.select([self._answers], [], [], 120)
            chunk = os.read(self._answers, 1 << 16) if ready else b""
            if not chunk:
                raise AssertionError("Chromium stopped answering")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        answer = json.loads(message)
        method = answer.get("method")
        if method == "Network.requestWillBeSent":
            self.requests.append(answer["params"]["request"]["url"])
        elif method == "Log.entryAdded":
            self.log.append(answer["params"]["entry"]["text"])
        elif method == "Runtime.exceptionThrown":
            self.log.append(str(answer["params"]["exceptionDetails"]))
        return answer

    def _call(self, method: str, params: dict | None = None) -> dict:
        number = self._send(method, params)
        while True:
            answer = self._receive()
            if answer.get("id") == number:
                if "error" in answer:
                    raise AssertionError(f"{method}: {answer['error']}")
                return answer["result"]

    def _wait_for(self, event: str) -> None:
        while self._receive().get("method") != event:
            pass


def read_terminal(primary: int) -> bytes:
    """Everything a pseudo-terminal's other side wrote until it closed, with
    the terminal's line ends turned back into line feeds; closes primary."""
    shown = b""
    while True:
        try:
            chunk = os.read(primary, 1 << 16)
        except OSError:  # the other side is gone
            break
        if not chunk:
            break
        shown += chunk
    os.close(primary)
    return shown.replace(b"\r\n", b"\n")
