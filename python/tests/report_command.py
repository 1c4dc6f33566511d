"""tallicor-report as the tests run it, the way the C++ tests link the
programs they run with the sandbox's fixed paths: the package looks at the
sandbox's places, as the library under test has them compiled in.

With TALLICOR_TEST_CANNED_REPORT naming a JSON file, no request is made: the
report is the one the file describes, for tests of what happens to a report
on its way out (they need no agent):
  {"items": [[designator, result, type, time, description, comment], ...],
   "pause": seconds to wait before the report is ready,
   "write_limit": the most bytes one write takes (a slow disk or pipe),
   "url": the site (optional), "document": the item's document (optional),
   "called": a file that each request appends a line to (optional),
   "agent_error": an error number the agent answers with instead (optional)}
"""
from __future__ import annotations

import contextlib
import datetime
import json
import os
import time
from collections.abc import Iterator
from typing import Any

import tallicor
from sandbox import use_sandbox_places
from tallicor import cli

use_sandbox_places()


def _canned(description: dict[str, Any]) -> None:
    moment = datetime.datetime(2026, 12, 13, 22, 40, 5, tzinfo=datetime.timezone.utc)
    document = description.get("document")
    report = tallicor.Report(url=description.get("url") or "http://kve.example.com/gather",
                             document=document or "Canned.xml",
                             flags=tallicor.Flags.NONE, started=moment, finished=moment,
                             host="host.example.com",
                             items=tuple(tallicor.Item(*texts, document=document)
                                         for texts in description["items"]))

    @contextlib.contextmanager
    def requested(*arguments: object, **options: object) -> Iterator[tallicor.Report]:
        if description.get("called"):
            with open(description["called"], "a", encoding="utf-8") as called:
                called.write("request\n")
        time.sleep(description.get("pause", 0))
        if description.get("agent_error") is not None:
            raise tallicor.AgentError(description["agent_error"])
        yield report

    cli.requested = requested  # type: ignore[assignment]
    limit = description.get("write_limit")
    if limit:
        write = os.write

        def short_write(descriptor: int, data: Any) -> int:
            time.sleep(0.01)
            return write(descriptor, bytes(memoryview(data)[:limit]))

        os.write = short_write


if "TALLICOR_TEST_CANNED_REPORT" in os.environ:
    with open(os.environ["TALLICOR_TEST_CANNED_REPORT"], encoding="utf-8") as canned:
        _canned(json.load(canned))
cli.run()
