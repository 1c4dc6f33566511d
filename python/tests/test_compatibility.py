"""Scripts read the JSON, JUnit and TAP outputs: each stays byte for byte what
it was for fixed reports (golden/, see compatibility_reports.py)."""
from __future__ import annotations

import pathlib

import pytest

from compatibility_reports import GOLDEN_FORMATS, REPORTS
from tallicor import formats

GOLDEN = pathlib.Path(__file__).resolve().parent / "golden"


@pytest.mark.parametrize("report_name", REPORTS)
@pytest.mark.parametrize("format_name", GOLDEN_FORMATS)
def test_scripts_read_the_same_bytes_as_before(report_name, format_name):
    golden = GOLDEN / f"{report_name}.{GOLDEN_FORMATS[format_name]}"
    written = formats.FORMATS[format_name](REPORTS[report_name]())
    assert written.encode("utf-8", errors="replace") == golden.read_bytes()
