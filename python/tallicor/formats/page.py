"""The report as one self-contained HTML page for people: nothing loaded
from elsewhere, every item readable without JavaScript, fit for printing.

A small inline script adds a filter by result and sorting by any column; a
content security policy lets only that script and the page's own style
sheet run, by their digests, so that even a text that slipped through the
escaping could neither run nor load anything.
"""
from __future__ import annotations

import base64
import hashlib
import re
from collections.abc import Sequence
from html import escape

from ..report import ERROR, FAIL, PASS, SEVERAL_DOCUMENTS, Flags, Item, Report
from .common import numbered_repeats, timestamp, xml_safe

_STYLE = """
:root { color-scheme: light; --pass: #1a7f37; --fail: #c62828; --error: #b26a00; --other: #6a5acd; }
body { font: 15px/1.45 system-ui, sans-serif; margin: 2em auto; max-width: 80em; padding: 0 1em; color: #1b1b1b; }
h1 { font-size: 1.6em; margin: 0 0 .2em; overflow-wrap: anywhere; }
h2 { font-size: 1.2em; margin: 1.4em 0 .5em; border-bottom: 1px solid #ccc; }
header { border-bottom: 1px solid #ccc; padding-bottom: .8em; }
.verdict { font-weight: bold; font-size: 1.1em; margin: .2em 0 .6em; }
.verdict.passed { color: var(--pass); } .verdict.failed { color: var(--fail); }
.verdict.passed::before { content: "\\2713\\00a0"; } .verdict.failed::before { content: "\\2717\\00a0"; }
dl.facts { display: grid; grid-template-columns: max-content 1fr; gap: .2em 1.2em; margin: 0 0 .8em; }
dl.facts dt { font-weight: bold; } dl.facts dd { margin: 0; overflow-wrap: anywhere; }
.unreadable { color: #6b6b6b; font-style: italic; }
table { border-collapse: collapse; }
table.documents { margin: 0; }
table.documents caption { text-align: left; font-weight: bold; padding-bottom: .2em; }
table.documents th, table.documents td { border: 1px solid #ccc; padding: .2em .5em; text-align: left; vertical-align: top; }
table.documents thead th { background: #f0f0f0; }
table.documents td.name { overflow-wrap: anywhere; }
table.documents td.count, table.documents td.size { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
code { font: .9em/1.3 ui-monospace, "DejaVu Sans Mono", monospace; }
td.sha256 code { word-break: break-all; }
table.counts td, table.counts th { padding: .2em 1em .2em 0; text-align: left; }
table.counts td { font-variant-numeric: tabular-nums; font-weight: bold; }
.bar { display: flex; height: 1.2em; width: 100%; border: 1px solid #999; border-radius: 3px; overflow: hidden;
       margin: .6em 0; background: #eee; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
.bar span { display: block; height: 100%; }
.Pass { --mark: var(--pass); } .Fail { --mark: var(--fail); } .Error { --mark: var(--error); }
.bar span { background: var(--mark, var(--other)); }
.controls { display: flex; flex-wrap: wrap; gap: .4em 1.5em; align-items: baseline; margin: 0 0 .6em; }
.controls[hidden] { display: none; }
.scroller { overflow-x: auto; }
table.items { width: 100%; table-layout: fixed; }
table.items th, table.items td { border: 1px solid #ccc; padding: .3em .5em; vertical-align: top; text-align: left; }
table.items thead th { background: #f0f0f0; }
table.items th button { all: unset; cursor: pointer; display: block; width: 100%; }
table.items th button:focus-visible { outline: 2px solid #1f6feb; outline-offset: 2px; }
table.items th button::after { content: "\\2195"; color: #888; padding-left: .3em; font-weight: normal; }
table.items th[aria-sort=ascending] button::after { content: "\\25b2"; color: inherit; }
table.items th[aria-sort=descending] button::after { content: "\\25bc"; color: inherit; }
col.designator { width: 18%; } col.result { width: 5.6em; } col.description { width: 24%; }
col.type { width: 5.6em; } col.time { width: 7.6em; }
table.several col.document { width: 11%; } table.several col.designator { width: 15%; }
table.several col.description { width: 20%; }
table.items td.document, table.items td.designator { overflow-wrap: anywhere; }
table.items td.description, table.items td.comment { white-space: pre-wrap; overflow-wrap: break-word; }
table.items td.type { overflow-wrap: anywhere; }
table.items td.result { font-weight: bold; color: var(--mark, var(--other)); overflow-wrap: anywhere; }
table.items td.time { text-align: right; font-variant-numeric: tabular-nums; overflow-wrap: anywhere; }
table.items tr.Pass td.result::before { content: "\\2713\\00a0"; }
table.items tr:not(.Pass) td.result::before { content: "\\2717\\00a0"; }
table.items tr:target td { background: #fff6c4; }
a.self { color: inherit; text-decoration: none; }
a.self:hover, a.self:focus { text-decoration: underline; }
@media print {
  body { margin: 0; max-width: none; font-size: 10pt; }
  .controls { display: none; }
  thead { display: table-header-group; }
  tr { break-inside: avoid; }
  h2 { break-after: avoid; }
}
"""

# The filter by result and the sort by any column. Rows carry their result
# and their place in the agent's order; sorting moves the rows, filtering
# hides them; without the script every row shows in the order written.
_SCRIPT = """
"use strict";
(function () {
  var table = document.querySelector("table.items");
  var controls = document.getElementById("item-controls");
  if (!table || !controls) return;
  var body = table.tBodies[0];
  var rows = Array.prototype.slice.call(body.rows);
  var filter = document.getElementById("result-filter");
  var shown = document.getElementById("items-shown");
  var rank = new Map([["Fail", 0], ["Error", 1], ["Pass", 3]]);
  var collator = new Intl.Collator(undefined, {numeric: true, sensitivity: "base"});
  var headers = Array.prototype.slice.call(table.tHead.rows[0].cells);

  function resultRank(result) { return rank.has(result) ? rank.get(result) : 2; }
  // What each row sorts by in the column, read once per sort.
  function keyOf(kind, row, column) {
    if (kind === "result") return row.getAttribute("data-result");
    if (kind === "number") return row.cells[column].getAttribute("data-value");
    return row.cells[column].textContent;
  }
  // Each comparison times sign: 1 ascending, -1 descending. Times that are
  // no number come last either way; equal rows keep the agent's order.
  function compare(kind, sign) {
    if (kind === "result") {
      return function (x, y) {
        return sign * (resultRank(x) - resultRank(y) || collator.compare(x, y));
      };
    }
    if (kind === "number") {
      return function (x, y) {
        if (x === "" || y === "") return (x === "") - (y === "");
        return sign * (Number(x) - Number(y));
      };
    }
    return function (x, y) { return sign * collator.compare(x, y); };
  }
  function sortBy(header) {
    var kind = header.getAttribute("data-sort");
    var column = headers.indexOf(header);
    var descending = header.getAttribute("aria-sort") === "ascending";
    var by = compare(kind, descending ? -1 : 1);
    var entries = rows.map(function (row) {
      return {row: row, key: keyOf(kind, row, column), order: Number(row.getAttribute("data-order"))};
    });
    entries.sort(function (a, b) { return by(a.key, b.key) || a.order - b.order; });
    headers.forEach(function (other) { other.removeAttribute("aria-sort"); });
    header.setAttribute("aria-sort", descending ? "descending" : "ascending");
    var fragment = document.createDocumentFragment();
    entries.forEach(function (entry) { fragment.appendChild(entry.row); });
    body.appendChild(fragment);
  }
  function applyFilter() {
    var wanted = filter.value, count = 0;
    rows.forEach(function (row) {
      var result = row.getAttribute("data-result");
      var show = wanted === "*" || (wanted === "!" ? result !== "Pass" : "=" + result === wanted);
      row.hidden = !show;
      if (show) count += 1;
    });
    shown.textContent = count + " of " + rows.length + " items shown";
  }
  headers.forEach(function (header) {
    if (!header.hasAttribute("data-sort")) return;
    var button = document.createElement("button");
    button.type = "button";
    while (header.firstChild) button.appendChild(header.firstChild);
    header.appendChild(button);
    button.addEventListener("click", function () { sortBy(header); });
  });
  filter.addEventListener("change", applyFilter);
  applyFilter();
  controls.hidden = false;
})();
"""

# Failures first, then errors and anything else; passes last.
_ORDER = {FAIL: 0, ERROR: 1, PASS: 3}

# Designators wrap after these rather than anywhere.
_BREAK_AFTER = re.compile(r"(?<=[/_.:\\,;=+@|-])")


def _e(value: object) -> str:
    return escape(xml_safe(str(value)), quote=True)


def _breakable(value: str) -> str:
    """The escaped text with a line-break opportunity after each separator."""
    return "<wbr>".join(_e(part) for part in _BREAK_AFTER.split(value) if part)


def _digest(text: str) -> str:
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


# Longer anchors end in a digest of the whole instead.
_LONGEST_ANCHOR = 96
_ANCHOR_CHARACTERS = frozenset("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-")


def _anchor(document: str | None, designator: str) -> str:
    """An id from the item's document and designator, the same in every
    report: letters, digits, "." and "-" as they are, any other character as
    "_" and its hexadecimal code point and "_", so that different items never
    share one. Documents hold no "/", which stands between the two. A long
    one keeps its start, readable, and ends in "~" and part of its SHA-256."""
    text = f"{document or ''}/{designator}"
    anchor = "".join(character if character in _ANCHOR_CHARACTERS else f"_{ord(character):x}_"
                     for character in text)
    if len(anchor) > _LONGEST_ANCHOR:
        digest = hashlib.sha256(text.encode("utf-8", "surrogatepass")).hexdigest()[:24]
        anchor = f"{anchor[:_LONGEST_ANCHOR - 25]}~{digest}"
    return f"item-{anchor}"


def _anchors(items: Sequence[Item]) -> list[str]:
    """Each item's anchor; one repeating an earlier item's gets "~2", "~3" and on."""
    return numbered_repeats([(None, _anchor(item.document, item.local_designator))
                             for item in items])


def _several_documents(report: Report) -> bool:
    return bool(report.flags & SEVERAL_DOCUMENTS) or any(
        item.document != report.document for item in report.items)


def _title(report: Report) -> str:
    if not report.flags & SEVERAL_DOCUMENTS:
        return report.document
    names = report.document_names
    return ", ".join(names) if 0 < len(names) <= 3 else f"{len(names)} documents"


def _verdict(report: Report) -> tuple[str, str]:
    total = len(report.items)
    if total == 0:
        return "failed", "No items were evaluated"
    if report.passed:
        return "passed", f"All {total} items passed"
    problems = ", ".join(f"{count} {result}" for result, count in report.counts.items()
                         if result != PASS and count)
    return "failed", f"{total - report.counts[PASS]} of {total} items did not pass: {problems}"


def _unreadable(problem: str) -> str:
    return f'<span class="unreadable">not readable ({_e(problem or "unknown reason")})</span>'


def _facts(report: Report) -> str:
    """What was asked of which agent, where and when."""
    version = (_e(report.agent_version) if report.agent_version is not None
               else _unreadable(report.agent_version_problem))
    flags = int(report.flags)
    names = " | ".join(str(flag.name) for flag in report.flags if flag.name)
    asked = "Designator" if report.flags & Flags.ACTIONHINT else "Document"
    rows = [("Site", _e(report.url)), (asked, _e(report.document)),
            ("Flags", _e(f"{flags} ({names})" if names else str(flags))),
            ("Host", _e(report.host)), ("Agent version", version),
            ("Started", _e(timestamp(report.started))),
            ("Finished", _e(timestamp(report.finished)))]
    return "\n".join(f"<dt>{name}</dt><dd>{value}</dd>" for name, value in rows)


def _documents(report: Report) -> str:
    files = {document.name: document for document in report.documents}
    counts = {document: len(items) for document, items in report.items_by_document().items()}
    rows = []
    for name in report.document_names:
        document = files.get(name)
        if document is not None and document.size is not None:
            facts = (f'<td class="size">{document.size:,}</td>'
                     f'<td class="sha256"><code>{_e(document.sha256 or "")}</code></td>')
        else:
            problem = document.problem if document is not None else "not looked for"
            facts = f'<td colspan="2">{_unreadable(problem)}</td>'
        rows.append(f'<tr><td class="name">{_breakable(name)}</td>'
                    f'<td class="count">{counts.get(name, 0)}</td>{facts}</tr>')
    if None in counts:
        rows.append('<tr><td class="name"><span class="unreadable">none named by the agent</span></td>'
                    f'<td class="count">{counts[None]}</td><td colspan="2"></td></tr>')
    return ('<table class="documents">\n<caption>Documents evaluated</caption>\n'
            '<thead><tr><th scope="col">Document</th><th scope="col">Items</th>'
            '<th scope="col">Size (bytes)</th><th scope="col">SHA-256</th></tr></thead>\n'
            f'<tbody>\n{chr(10).join(rows)}\n</tbody>\n</table>')


def _summary(report: Report) -> tuple[str, str]:
    """The counts and the bar, and the rules that size the bar's parts (in
    the style sheet, since the policy allows no style attributes)."""
    counts = report.counts
    total = len(report.items)
    cells = "\n".join(f'<tr class="{_e(result)}"><th scope="row">{_e(result)}</th>'
                      f'<td class="count" data-result="{_e(result)}">{count}</td></tr>'
                      for result, count in counts.items())
    cells += ('\n<tr><th scope="row">Total</th>'
              f'<td class="count" data-result="Total">{total}</td></tr>')
    parts = [(result, count) for result, count in counts.items() if count and total]
    segments = "".join(f'<span class="{_e(result)}" title="{_e(result)}: {count}"></span>'
                       for result, count in parts)
    widths = "".join(f".bar span:nth-child({number}) {{ width: {100 * count / total:.3f}%; }}\n"
                     for number, (_, count) in enumerate(parts, start=1))
    label = _e(_verdict(report)[1])
    return (f'<table class="counts">\n{cells}\n</table>\n'
            f'<div class="bar" role="img" aria-label="{label}">{segments}</div>'), widths


def _filter(report: Report) -> str:
    counts = report.counts
    total = len(report.items)
    options = [("*", f"All results ({total})"), ("!", f"Not passed ({total - counts[PASS]})")]
    options += [(f"={result}", f"{result} ({count})") for result, count in counts.items() if count]
    choices = "".join(f'<option value="{_e(value)}">{_e(label)}</option>'
                      for value, label in options)
    return ('<div class="controls" id="item-controls" hidden>\n'
            f'<label>Show <select id="result-filter">{choices}</select></label>\n'
            f'<span id="items-shown" role="status">{total} of {total} items shown</span>\n'
            '<span>Sort by any column: choose its heading.</span>\n</div>')


def _columns(several: bool) -> tuple[str, str]:
    """The column widths and the header row."""
    columns = [("designator", "Designator", "text"), ("result", "Result", "result"),
               ("description", "Description", "text"), ("comment", "Comment", "text"),
               ("type", "Type", "text"), ("time", "Time (\u00b5s)", "number")]
    if several:
        columns.insert(0, ("document", "Document", "text"))
    widths = "".join(f'<col class="{name}">' for name, _, _ in columns)
    heads = "".join(f'<th scope="col" class="{name}" data-sort="{kind}"'
                    f'{" aria-sort=ascending" if name == "result" else ""}>{_e(label)}</th>'
                    for name, label, kind in columns)
    return f"<colgroup>{widths}</colgroup>", f"<thead><tr>{heads}</tr></thead>"


def _rows(report: Report, several: bool) -> str:
    anchors = _anchors(report.items)
    placed = sorted(range(len(report.items)),
                    key=lambda index: _ORDER.get(report.items[index].result, 2))
    rows = []
    for index in placed:
        item, anchor = report.items[index], _e(anchors[index])
        document = f'<td class="document">{_breakable(item.document or "")}</td>' if several else ""
        microseconds = item.evaluation_time_us
        rows.append(
            f'<tr id="{anchor}" class="{_e(item.result)}" data-result="{_e(item.result)}" '
            f'data-order="{index}">{document}<td class="designator"><a class="self" '
            f'href="#{anchor}">{_breakable(item.local_designator)}</a></td>'
            f'<td class="result">{_e(item.result)}</td>'
            f'<td class="description">{_e(item.description)}</td>'
            f'<td class="comment">{_e(item.comment)}</td><td class="type">{_e(item.result_type)}</td>'
            f'<td class="time" data-value="{"" if microseconds is None else microseconds}">'
            f'{_e(item.evaluation_time)}</td></tr>')
    return "\n".join(rows)


def render(report: Report) -> str:
    """The whole page; every text from the agent, the request or a file escaped."""
    several = _several_documents(report)
    verdict_class, verdict = _verdict(report)
    summary, bar_widths = _summary(report)
    style = _STYLE + bar_widths
    colgroup, thead = _columns(several)
    policy = (f"default-src 'none'; script-src {_digest(_SCRIPT)}; style-src {_digest(style)}; "
              "base-uri 'none'; form-action 'none'")
    return f"""<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="{policy}">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Compliance report: {_e(_title(report))} on {_e(report.host)}</title>
<style>{style}</style>
</head>
<body>
<header>
<h1>Compliance report: {_e(_title(report))}</h1>
<p class="verdict {verdict_class}">{_e(verdict)}</p>
<dl class="facts">
{_facts(report)}
</dl>
{_documents(report)}
</header>
<section id="summary">
<h2>Summary</h2>
{summary}
</section>
<section id="items">
<h2>Items</h2>
{_filter(report)}
<div class="scroller">
<table class="items{" several" if several else ""}">
{colgroup}
{thead}
<tbody>
{_rows(report, several)}
</tbody>
</table>
</div>
</section>
<script>{_SCRIPT}</script>
</body>
</html>
"""
