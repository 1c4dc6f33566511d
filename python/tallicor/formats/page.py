"""The report as one self-contained HTML page for people: no scripts, fonts
or images from elsewhere, readable without JavaScript, fit for printing."""
from __future__ import annotations

from html import escape

from ..report import ERROR, FAIL, PASS, Item, Report
from .common import summary_line, timestamp, xml_safe

_STYLE = """
:root { color-scheme: light; --pass: #1a7f37; --fail: #c62828; --error: #b26a00; --other: #6a5acd; }
body { font: 15px/1.45 system-ui, sans-serif; margin: 2em auto; max-width: 72em; padding: 0 1em; color: #1b1b1b; }
h1 { font-size: 1.6em; margin: 0 0 .2em; }
h2 { font-size: 1.2em; margin: 1.4em 0 .5em; border-bottom: 1px solid #ccc; }
.verdict { font-weight: bold; font-size: 1.1em; }
.verdict.passed { color: var(--pass); } .verdict.failed { color: var(--fail); }
dl.request { display: grid; grid-template-columns: max-content 1fr; gap: .2em 1.2em; margin: 0; }
dl.request dt { font-weight: bold; } dl.request dd { margin: 0; overflow-wrap: anywhere; }
table { border-collapse: collapse; }
table.counts td, table.counts th { padding: .2em 1em .2em 0; text-align: left; }
table.counts td { font-variant-numeric: tabular-nums; font-weight: bold; }
.bar { display: flex; height: 1.2em; width: 100%; border: 1px solid #999; border-radius: 3px; overflow: hidden;
       margin: .6em 0; background: #eee; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
.bar span { display: block; height: 100%; }
.Pass { --mark: var(--pass); } .Fail { --mark: var(--fail); } .Error { --mark: var(--error); }
.bar span { background: var(--mark, var(--other)); }
table.items { width: 100%; }
table.items th, table.items td { border: 1px solid #ccc; padding: .3em .5em; vertical-align: top; text-align: left; }
table.items thead th { background: #f0f0f0; white-space: nowrap; }
table.items td.designator, table.items td.type { white-space: nowrap; }
table.items td.description, table.items td.comment { overflow-wrap: anywhere; }
table.items td.result { font-weight: bold; color: var(--mark, var(--other)); white-space: nowrap; }
table.items td.time { text-align: right; font-variant-numeric: tabular-nums; }
table.items tr.Pass td.result::before { content: "\\2713\\00a0"; }
table.items tr:not(.Pass) td.result::before { content: "\\2717\\00a0"; }
@media print {
  body { margin: 0; max-width: none; font-size: 10pt; }
  thead { display: table-header-group; }
  tr { break-inside: avoid; }
  h2 { break-after: avoid; }
}
"""

# Failures first, then errors and anything else; passes last.
_ORDER = {FAIL: 0, ERROR: 1, PASS: 3}


def _ordered(items: tuple[Item, ...]) -> list[Item]:
    return sorted(items, key=lambda item: _ORDER.get(item.result, 2))


def _e(value: object) -> str:
    return escape(xml_safe(str(value)), quote=True)


def _request(report: Report) -> str:
    flags = int(report.flags)
    names = " | ".join(str(flag.name) for flag in report.flags)
    rows = [("Site", report.url), ("Document", report.document),
            ("Flags", f"{flags} ({names})" if names else str(flags)), ("Host", report.host),
            ("Started", timestamp(report.started)), ("Finished", timestamp(report.finished))]
    return "\n".join(f"<dt>{_e(name)}</dt><dd>{_e(value)}</dd>" for name, value in rows)


def _summary(report: Report) -> str:
    counts = report.counts
    total = len(report.items)
    cells = "\n".join(f'<tr class="{_e(result)}"><th scope="row">{_e(result)}</th>'
                      f'<td class="count" data-result="{_e(result)}">{count}</td></tr>'
                      for result, count in counts.items())
    cells += f'\n<tr><th scope="row">Total</th><td class="count" data-result="Total">{total}</td></tr>'
    segments = "".join(f'<span class="{_e(result)}" style="width: {100 * count / total:.3f}%" '
                       f'title="{_e(result)}: {count}"></span>'
                       for result, count in counts.items() if count and total)
    label = _e(summary_line(report))
    return f'<table class="counts">\n{cells}\n</table>\n<div class="bar" role="img" aria-label="{label}">{segments}</div>'


def _rows(report: Report) -> str:
    return "\n".join(
        f'<tr class="{_e(item.result)}"><td class="designator">{_e(item.designator)}</td>'
        f'<td class="result">{_e(item.result)}</td><td class="description">{_e(item.description)}</td>'
        f'<td class="comment">{_e(item.comment)}</td><td class="type">{_e(item.result_type)}</td>'
        f'<td class="time">{_e(item.evaluation_time)}</td></tr>'
        for item in _ordered(report.items))


def render(report: Report) -> str:
    """The whole page; every text from the agent or the request escaped."""
    verdict_class = "passed" if report.passed else "failed"
    not_passed = sum(1 for item in report.items if not item.passed)
    verdict = (f"All {len(report.items)} items passed" if report.passed
               else f"{not_passed} of {len(report.items)} items did not pass")
    return f"""<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Compliance report: {_e(report.document)} on {_e(report.host)}</title>
<style>{_STYLE}</style>
</head>
<body>
<header>
<h1>Compliance report: {_e(report.document)}</h1>
<p class="verdict {verdict_class}">{verdict}</p>
</header>
<section id="request">
<h2>Request</h2>
<dl class="request">
{_request(report)}
</dl>
</section>
<section id="summary">
<h2>Summary</h2>
{_summary(report)}
</section>
<section id="items">
<h2>Items</h2>
<table class="items">
<thead><tr><th>Designator</th><th>Result</th><th>Description</th><th>Comment</th><th>Type</th><th>Time (\u00b5s)</th></tr></thead>
<tbody>
{_rows(report)}
</tbody>
</table>
</section>
</body>
</html>
"""
