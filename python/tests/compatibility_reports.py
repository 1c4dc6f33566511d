"""Fixed reports whose JSON, JUnit and TAP texts are kept in golden/: scripts
read those formats, so a change may only add to them. The goldens were
written by the formats as they were before they streamed; regenerate them
only for an addition, with
    python3 python/tests/compatibility_reports.py python/tests/golden
"""
from __future__ import annotations

import datetime
import pathlib
import sys

import tallicor
from tallicor.agent_files import DocumentFile

# The formats scripts read, by their file name's ending.
GOLDEN_FORMATS = {"json": "json", "junit": "xml", "tap": "tap"}

_MOMENT = datetime.datetime(2026, 12, 13, 22, 40, 5, tzinfo=datetime.timezone.utc)
_CONTROLS = "".join(map(chr, [*range(0x20), *range(0x7F, 0xA0), 0x2028, 0x2029, 0x202E, 0xFEFF,
                              0xFFFE, 0xFFFF]))
_LONG = ("W\u00f6rter & <Zeichen> \"quoted\" \u6f22\u5b57 " * 900)[:16_500]


def _several() -> tallicor.Report:
    """Every document of a site: two documents, a repeated designator, an
    item of no named document, every result, texts that need escaping."""
    items = (
        tallicor.Item("A.xml/SSH-1", "Pass", "boolean", "10", "Alpha's <first>", "ok & fine",
                      "A.xml", True),
        tallicor.Item("B.xml/SSH-1", "Fail", "boolean", "20", "Beta's", "no\nsecond line # x",
                      "B.xml", True),
        tallicor.Item("B.xml/dir/x", "Error", "error", "n/a", "Beta's \"other\"", "?\t\u00b5",
                      "B.xml", True),
        tallicor.Item("loose", "Unknown", "boolean", "9" * 30, "Nobody's", _CONTROLS, None),
        tallicor.Item("A.xml/SSH-2", "Fail", "boolean", "0041", "Long", " " + _LONG + "\n\n",
                      "A.xml", True),
        tallicor.Item("B.xml/SSH-1", "Pass", "", "", "", "", "B.xml", True),
    )
    return tallicor.Report(
        "http://kve.example.com/gather?a=1&b=<2>", "ignored \u00e9", tallicor.Flags.EVALUATE_ALL,
        _MOMENT, _MOMENT + datetime.timedelta(seconds=7, microseconds=250_000), "h\u00f6st", items,
        agent_version=None, agent_version_problem="no version file",
        documents=(DocumentFile("A.xml", 12, "ab" * 32), DocumentFile("B.xml", problem="a link")))


def _one_document() -> tallicor.Report:
    items = tuple(tallicor.Item(f"S-{n}", ("Pass", "Fail", "Error")[n % 3], "boolean", str(n * 7),
                                f"Check {n}", f"comment {n}", "Sample.xml") for n in range(7))
    return tallicor.Report("http://kve.example.com:52311/cgi-bin/gather.cgi?id=1", "Sample.xml",
                           tallicor.Flags.GATHER | tallicor.Flags.IDLE_CPU_USAGE, _MOMENT,
                           _MOMENT + datetime.timedelta(seconds=3), "host.example.com", items,
                           agent_version="9.0.0.0",
                           documents=(DocumentFile("Sample.xml", 1990, "1f" * 32),))


def _empty() -> tallicor.Report:
    return tallicor.Report("u", "Empty.xml", tallicor.Flags.NONE, _MOMENT, _MOMENT, "h")


#: Each fixed report by the name its goldens start with.
REPORTS = {"several": _several, "one-document": _one_document, "empty": _empty}


def write_goldens(folder: pathlib.Path) -> None:
    from tallicor import formats
    for name, make in REPORTS.items():
        for format_name, ending in GOLDEN_FORMATS.items():
            text = formats.FORMATS[format_name](make())
            (folder / f"{name}.{ending}").write_bytes(text.encode("utf-8", errors="replace"))


if __name__ == "__main__":
    write_goldens(pathlib.Path(sys.argv[1]))
