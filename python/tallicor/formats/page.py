"""The report as one self-contained HTML page for people: nothing loaded
from elsewhere, every item readable without JavaScript, fit for printing,
and quick to open at any number of items.

The page is written in two forms. The form for reading without scripts,
and for print, is plain HTML: the verdict, the summary and the first items
that did not pass as a full table, then, inside <noscript>, the rest of
them and a compact table of the items that passed. A browser running
scripts takes that <noscript> for one run of text, which costs next to
nothing however large, and the page's script instead shows the items from
a JSON copy, building only the rows near the window, so that filtering,
searching and sorting work on arrays rather than on a million elements.
Before printing, the script puts the plain form back in.

A content security policy lets only the page's own script and style sheet
run, by their digests, so that even a text that slipped through the
escaping could neither run nor load anything.
"""
from __future__ import annotations

import base64
import hashlib
import json
import re
import zlib
from collections.abc import Callable, Iterator
from dataclasses import dataclass, field
from html import escape

from ..report import ERROR, FAIL, PASS, REGRESSED, SEVERAL_DOCUMENTS, Flags, Item, Report
from .common import timestamp, xml_safe

# Text colours hold at least 4.5:1 against every background they stand on,
# in both schemes (the table heads, the highlighted row, the page).
_STYLE = """
:root { color-scheme: light dark; --text: #1b1b1b; --page: #fff; --muted: #595959; --line: #c4c4c4;
  --head: #f0f0f0; --mark-bg: #fff6c4; --focus: #1a5fcc;
  --pass: #17712f; --fail: #c62828; --error: #8a5300; --other: #5b4bc4; --waived: #5c5c5c; }
@media (prefers-color-scheme: dark) {
  :root { --text: #e8e8e8; --page: #121212; --muted: #b0b0b0; --line: #4a4a4a;
    --head: #242424; --mark-bg: #3d3400; --focus: #6cb6ff;
    --pass: #56d364; --fail: #ff8a80; --error: #f0b849; --other: #b4a9ff; --waived: #c0c0c0; }
}
html { background: var(--page); color: var(--text); }
body { font: 15px/1.45 system-ui, sans-serif; margin: 2em auto; max-width: 80em; padding: 0 1em; }
h1 { font-size: 1.6em; margin: 0 0 .2em; overflow-wrap: anywhere; }
h2 { font-size: 1.2em; margin: 1.4em 0 .5em; border-bottom: 1px solid var(--line); }
h3 { font-size: 1.05em; margin: 1.2em 0 .4em; }
header { border-bottom: 1px solid var(--line); padding-bottom: .8em; }
a { color: var(--focus); }
.verdict { font-weight: bold; font-size: 1.1em; margin: .2em 0 .6em; }
.verdict.passed { color: var(--pass); } .verdict.failed { color: var(--fail); }
.verdict.passed::before { content: "\\2713\\00a0"; } .verdict.failed::before { content: "\\2717\\00a0"; }
dl.facts { display: grid; grid-template-columns: max-content 1fr; gap: .2em 1.2em; margin: 0 0 .8em; }
dl.facts dt { font-weight: bold; } dl.facts dd { margin: 0; overflow-wrap: anywhere; }
.unreadable { color: var(--muted); font-style: italic; }
table { border-collapse: collapse; }
caption { text-align: left; font-weight: bold; padding-bottom: .2em; }
caption.aside { position: absolute; width: 1px; height: 1px; overflow: hidden; clip-path: inset(50%); white-space: nowrap; }
div.documents:focus-visible { outline: 2px solid var(--focus); }
table.documents th, table.documents td { border: 1px solid var(--line); padding: .2em .5em; text-align: left; vertical-align: top; }
table.documents thead th { background: var(--head); }
table.documents td.name { overflow-wrap: anywhere; }
table.documents td.count, table.documents td.size, td.count, td.size { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
code { font: .9em/1.3 ui-monospace, "DejaVu Sans Mono", monospace; }
td.sha256 code { word-break: break-all; }
table.counts td, table.counts th { padding: .2em 1em .2em 0; text-align: left; }
table.counts td { font-weight: bold; }
.bar { display: flex; height: 1.2em; width: 100%; border: 1px solid var(--line); border-radius: 3px; overflow: hidden;
       margin: .6em 0; background: var(--head); -webkit-print-color-adjust: exact; print-color-adjust: exact; }
.bar span { display: block; height: 100%; }
.Pass { --mark: var(--pass); } .Fail { --mark: var(--fail); } .Error { --mark: var(--error); }
.Waived { --mark: var(--waived); }
.bar span { background: var(--mark, var(--other)); }
.controls { display: flex; flex-wrap: wrap; gap: .4em 1.5em; align-items: center; margin: 0 0 .6em; }
.controls[hidden], .working[hidden] { display: none; }
.controls input, .controls select { font: inherit; color: inherit; background: var(--page);
  border: 1px solid var(--muted); border-radius: 3px; padding: .1em .3em; }
.working { font-weight: bold; }
.working::before { content: "\\231b\\00a0"; }
table.items { width: 100%; table-layout: fixed; margin-bottom: 1em; }
table.items th, table.items td { border: 1px solid var(--line); padding: .3em .5em; vertical-align: top; text-align: left; }
table.items thead th { background: var(--head); position: sticky; top: 0; z-index: 1; }
table.items th button { font: inherit; font-weight: bold; color: inherit; background: none; border: 0;
  padding: 0; margin: 0; cursor: pointer; text-align: left; width: 100%; }
table.items th button:focus-visible { outline: 2px solid var(--focus); outline-offset: 2px; }
table.items th button::after { content: "\\2195"; padding-left: .3em; font-weight: normal; }
table.items th[aria-sort=ascending] button::after { content: "\\25b2"; }
table.items th[aria-sort=descending] button::after { content: "\\25bc"; }
table.items[aria-busy=true] tbody { opacity: .5; }
th.designator { width: 18%; } th.result { width: 6.5em; } th.description { width: 24%; }
th.type { width: 6em; } th.time { width: 6.5em; }
table.several th.document { width: 11%; } table.several th.designator { width: 15%; }
table.several th.description { width: 20%; }
table.passed th.designator { width: 30%; } table.passed th.description { width: auto; }
table.passed th.comment { width: 25%; }
table.passed.several th.designator { width: 25%; } table.passed.several th.document { width: 15%; }
table.passed td { overflow-wrap: anywhere; }
table.passed td:nth-last-child(2), table.passed td:nth-last-child(3) { white-space: pre-wrap; overflow-wrap: break-word; }
table.passed td:last-child { text-align: right; font-variant-numeric: tabular-nums; }
table.items td.document, table.items td.designator { overflow-wrap: anywhere; }
table.items td.description, table.items td.comment { white-space: pre-wrap; overflow-wrap: break-word; }
table.items td.type { overflow-wrap: anywhere; }
table.items td.result { font-weight: bold; color: var(--mark, var(--other)); overflow-wrap: anywhere; }
table.items td.time { text-align: right; font-variant-numeric: tabular-nums; overflow-wrap: anywhere; }
table.items tr.Pass td.result::before { content: "\\2713\\00a0"; }
table.items tr:not(.Pass) td.result::before { content: "\\2717\\00a0"; }
table.items td .change, table.items td .waiver { display: block; font-weight: normal; font-size: .9em; color: var(--text); }
table.items tr:target td { background: var(--mark-bg); }
tbody.pending td { padding: 0; border: 0; }
a.self { color: inherit; text-decoration: none; }
a.self:hover, a.self:focus { text-decoration: underline; }
ul.gone { padding-left: 1.2em; }
.print-only { display: none; }
@media screen and (max-width: 50em) {
  body { margin: 1em auto; padding: 0 .6em; }
  table.full, table.full tbody, table.full tr, table.full td { display: block; width: auto; }
  table.full thead { display: block; position: sticky; top: 0; z-index: 1; background: var(--page); }
  table.full thead tr { display: flex; flex-wrap: wrap; gap: .2em .4em; padding: .3em 0; }
  table.full thead th { position: static; border: 1px solid var(--line); border-radius: 3px; padding: .1em .4em; }
  table.full th.designator, table.full th.result, table.full th.description, table.full th.type,
  table.full th.time, table.full th.document, table.full th.comment { width: auto; }
  table.full tbody tr { border: 1px solid var(--line); border-radius: 4px; margin: 0 0 .5em; padding: .3em .6em; }
  table.full td { border: 0; padding: .1em 0; }
  table.full td:empty { display: none; }
  table.full td.designator { font-weight: bold; }
  /* Headings that sort nothing are left to screen readers. */
  table.full:not(.live) thead { position: absolute; width: 1px; height: 1px; overflow: hidden;
    clip-path: inset(50%); white-space: nowrap; }
  table.full td.document::before { content: "Document: "; font-weight: bold; }
  table.full td.description::before { content: "Description: "; font-weight: bold; }
  table.full td.comment::before { content: "Comment: "; font-weight: bold; }
  table.full td.type::before { content: "Type: "; font-weight: bold; }
  table.full td.time { text-align: left; }
  table.full td.time::before { content: "Time (\\00b5s): "; font-weight: bold; }
  tbody.pending tr { border: 0; margin: 0; padding: 0; }
  dl.facts { grid-template-columns: 1fr; } dl.facts dd { margin-left: 1em; }
  div.documents { overflow-x: auto; }
}
@page { margin: 12mm 10mm; }
@media print {
  html { background: #fff; color: #000; }
  body { margin: 0; max-width: none; padding: 0; font-size: 8pt; line-height: 1.25; }
  .controls, #live-items, .working { display: none !important; }
  .print-only { display: block; }
  h1 { font-size: 13pt; } h2 { font-size: 11pt; margin: .8em 0 .3em; } h3 { font-size: 9pt; margin: .6em 0 .2em; }
  h2, h3, caption { break-after: avoid; }
  table.items { table-layout: auto; margin: 0 0 .5em; }
  table.items, table.items tbody, table.items tr, table.items td { display: revert; }
  table.items thead { display: table-header-group; position: static; }
  table.items thead tr { display: table-row; }
  table.items thead th { position: static; display: table-cell; border: 1px solid #999; border-radius: 0;
    padding: 1px 3px; background: #eee; color: #000; }
  table.items th, table.items td { padding: 1px 3px; border-color: #999; }
  table.items th[class] { width: auto; }
  table.items th.comment { width: 40%; }
  table.items td.type, table.items td.time { overflow-wrap: normal; }
  table.items td::before { content: none; }
  table.items tr.Pass td.result::before, table.items tr:not(.Pass) td.result::before { content: none; }
  table.items td.result { color: #000; }
  tr { break-inside: avoid; }
}
"""

# The filter, the search and the sort, over the JSON copy of the items; the
# rows are built in blocks, each block only once it nears the window, and
# dropped again when far from it (its height kept), so that the document
# holds a few hundred rows at any size. The view is kept in the fragment of
# the address (#show=...&search=...&sort=...&order=...), where an item's
# own anchor can stand instead.
_SCRIPT = """
"use strict";
(function () {
  var root = document.documentElement;
  var source = document.getElementById("item-data");
  var live = document.getElementById("live-items");
  var controls = document.getElementById("item-controls");
  if (!source || !live || !controls) return;
  // Many items come as raw DEFLATE in base64, a fifth of the text for the
  // browser's parser to go through before the page can be used; a few as
  // JSON, read at once.
  if (source.type === "application/json") {
    var text = source.textContent;
    source.textContent = "";
    start(JSON.parse(text));
    return;
  }
  var packed = atob(source.textContent), bytes = new Uint8Array(packed.length);
  for (var at = 0; at < packed.length; at += 1) bytes[at] = packed.charCodeAt(at);
  source.textContent = packed = "";
  new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate-raw")))
    .text().then(function (text) { start(JSON.parse(text)); });
  function start(data) {
  var items = data.items, total = items.length;
  var ANCHOR = 0, DOC = 1, DESIGNATOR = 2, RESULT = 3, TYPE = 4, TIME = 5, DESCRIPTION = 6,
      COMMENT = 7, RANK = 8, EXTRA = 9;
  var BLOCK = 100;
  var filter = document.getElementById("result-filter");
  var search = document.getElementById("item-search");
  var shown = document.getElementById("items-shown");
  var working = document.getElementById("working");
  var plain = document.getElementById("first-items");
  var section = live.parentNode;
  var headers = Array.prototype.slice.call(live.tHead.rows[0].cells);
  var columns = headers.map(function (header) { return header.className; });
  var numbers = new Intl.NumberFormat("en-US");
  var keys = {}, haystack = null;
  var sortColumn = "", descending = false, view = null;
  var blocks = [], rowHeight = 0;

  // Texts as the plain form shows them: lines ended as a parser ends
  // them, and what XML cannot carry replaced.
  function clean(text) {
    return text.replace(/\\r\\n?/g, "\\n").replace(/[\\x00-\\x08\\x0b\\x0c\\x0e-\\x1f]/g, "\\ufffd");
  }
  // An item's anchor as the writer of the page makes it; the data holds
  // only those made otherwise (long ones, repeats).
  function anchorOf(index) {
    var item = items[index];
    if (item[ANCHOR]) return item[ANCHOR];
    var name = (item[DOC] < 0 ? "" : data.documents[item[DOC]]) + "/" + item[DESIGNATOR];
    return "item-" + name.replace(/[^a-zA-Z0-9.-]/gu, function (character) {
      return "_" + character.codePointAt(0).toString(16) + "_";
    });
  }
  // An evaluation time as a number of microseconds, as the report reads
  // it: digits only, at most a signed 64-bit count; else null.
  function microseconds(text) {
    var digits = /^0*([0-9]{1,19})$/.exec(text);
    if (!digits || (digits[1].length === 19 && BigInt(digits[1]) > 9223372036854775807n)) return null;
    return Number(digits[1]);
  }
  function cell(row, name, text) {
    var td = document.createElement("td");
    td.className = name;
    if (text) td.textContent = clean(text);
    row.appendChild(td);
    return td;
  }
  // Designators and documents wrap after a separator rather than anywhere.
  function breakable(parent, text) {
    clean(text).split(/(?<=[\\/_.:\\\\,;=+@|-])/).forEach(function (part, at) {
      if (at) parent.appendChild(document.createElement("wbr"));
      parent.appendChild(document.createTextNode(part));
    });
    return parent;
  }
  function note(td, name, text) {
    var span = document.createElement("span");
    span.className = name;
    span.textContent = clean(text);
    td.appendChild(span);
  }
  function rowOf(index) {
    var item = items[index], extra = item[EXTRA] || {};
    var row = document.createElement("tr");
    row.id = anchorOf(index);
    row.className = item[RESULT];
    columns.forEach(function (name) {
      if (name === "document") breakable(cell(row, name, ""), item[DOC] < 0 ? "" : data.documents[item[DOC]]);
      else if (name === "designator") {
        var link = document.createElement("a");
        link.className = "self";
        link.href = "#" + row.id;
        cell(row, name, "").appendChild(breakable(link, item[DESIGNATOR]));
      } else if (name === "result") {
        var td = cell(row, name, item[RESULT]);
        if (extra.waived) note(td, "waiver", "(" + extra.waived + ")");
        if (extra.change) note(td, "change", extra.change);
      } else if (name === "description") cell(row, name, item[DESCRIPTION]);
      else if (name === "comment") {
        var comment = cell(row, name, extra.reason ? "" : item[COMMENT]);
        if (extra.reason) {
          note(comment, "waiver", "Waived: " + extra.reason);
          comment.appendChild(document.createTextNode(clean(item[COMMENT])));
        }
      } else if (name === "type") cell(row, name, item[TYPE]);
      else if (name === "time") cell(row, name, item[TIME]);
    });
    return row;
  }
  function fill(block) {
    var fragment = document.createDocumentFragment();
    var end = Math.min(view.length, (block.number + 1) * BLOCK);
    for (var place = block.number * BLOCK; place < end; place += 1) fragment.appendChild(rowOf(view[place]));
    block.body.textContent = "";
    block.body.className = "";
    block.body.appendChild(fragment);
    block.filled = true;
  }
  function empty(block, height) {
    var row = document.createElement("tr"), td = document.createElement("td");
    row.setAttribute("aria-hidden", "true");
    td.colSpan = columns.length;
    td.style.height = height + "px";
    row.appendChild(td);
    block.body.textContent = "";
    block.body.className = "pending";
    block.body.appendChild(row);
    block.filled = false;
  }
  // Blocks near the window are built; those far from it are emptied,
  // keeping their height, and the browser's scroll anchoring keeps what
  // is read in place while heights change above it.
  var watcher = new IntersectionObserver(function (entries) {
    entries.forEach(function (entry) {
      var block = entry.target.block;
      if (entry.isIntersecting && !block.filled) fill(block);
      else if (!entry.isIntersecting && block.filled && !block.body.contains(document.activeElement))
        empty(block, entry.boundingClientRect.height);
    });
  }, {rootMargin: "150% 0px"});
  function build() {
    blocks.forEach(function (block) { watcher.unobserve(block.body); block.body.remove(); });
    blocks = [];
    var fragment = document.createDocumentFragment();
    for (var number = 0; number * BLOCK < view.length; number += 1) {
      var block = {number: number, body: document.createElement("tbody"), filled: false};
      block.body.block = block;
      if (number === 0) fill(block);
      else empty(block, Math.min(BLOCK, view.length - number * BLOCK) * (rowHeight || 40));
      blocks.push(block);
      fragment.appendChild(block.body);
    }
    live.appendChild(fragment);
    if (!rowHeight && blocks.length > 1) {
      rowHeight = Math.max(20, blocks[0].body.getBoundingClientRect().height / BLOCK);
      blocks.slice(1).forEach(function (block) {
        block.body.firstChild.firstChild.style.height =
          Math.min(BLOCK, view.length - block.number * BLOCK) * rowHeight + "px";
      });
    }
    blocks.forEach(function (block) { watcher.observe(block.body); });
  }

  // What a column sorts by: strings compared as they are, numbers in
  // texts by their value, letters regardless of case.
  function natural(text) {
    return text.toLowerCase().replace(/[0-9]+/g, function (digits) {
      digits = digits.replace(/^0+(?=[0-9])/, "");
      return String.fromCharCode(48 + Math.min(digits.length, 47)) + digits;
    });
  }
  var FIELD = {document: DOC, designator: DESIGNATOR, description: DESCRIPTION, comment: COMMENT,
               type: TYPE};
  function keysOf(name) {
    if (keys[name]) return keys[name];
    var out = new Array(total);
    for (var index = 0; index < total; index += 1) {
      var item = items[index];
      if (name === "result") out[index] = String.fromCharCode(48 + item[RANK]) + natural(item[RESULT]);
      else if (name === "time") out[index] = microseconds(item[TIME]);
      else if (name === "document") out[index] = natural(item[DOC] < 0 ? "" : data.documents[item[DOC]]);
      else out[index] = natural(item[FIELD[name]]);
    }
    return (keys[name] = out);
  }
  // Equal keys keep the agent's order either way; times that are no
  // number come last either way.
  function sorted() {
    var order = new Int32Array(total);
    for (var index = 0; index < total; index += 1) order[index] = index;
    if (!sortColumn) {
      var ranks = items.map(function (item) { return item[RANK]; });
      return order.sort(function (x, y) { return ranks[x] - ranks[y] || x - y; });
    }
    var key = keysOf(sortColumn), sign = descending ? -1 : 1;
    if (sortColumn === "time") {
      return order.sort(function (x, y) {
        var a = key[x], b = key[y];
        if (a === null || b === null) return (a === null) - (b === null) || x - y;
        return sign * (a - b) || x - y;
      });
    }
    return order.sort(function (x, y) {
      var a = key[x], b = key[y];
      return (a < b ? -sign : a > b ? sign : 0) || x - y;
    });
  }
  function searchable(index) {
    if (!haystack) {
      haystack = items.map(function (item) {
        return (item[DESIGNATOR] + "\\n" + item[DESCRIPTION] + "\\n" + item[COMMENT] + "\\n" +
                ((item[EXTRA] || {}).reason || "")).toLowerCase();
      });
    }
    return haystack[index];
  }
  var order = null;
  function select() {
    var wanted = filter.value, query = search.value.trim().toLowerCase();
    var chosen = new Int32Array(total), count = 0;
    for (var place = 0; place < total; place += 1) {
      var index = order[place], result = items[index][RESULT];
      if (wanted !== "*" && (wanted === "!" ? result === "Pass" : "=" + result !== wanted)) continue;
      if (query && searchable(index).indexOf(query) < 0) continue;
      chosen[count++] = index;
    }
    view = chosen.subarray(0, count);
    shown.textContent = numbers.format(count) + " of " + numbers.format(total) + " items shown";
    build();
  }
  function remember() {
    var state = new URLSearchParams();
    if (filter.value !== "*") state.set("show", filter.value);
    if (search.value) state.set("search", search.value);
    if (sortColumn) { state.set("sort", sortColumn); state.set("order", descending ? "descending" : "ascending"); }
    var text = state.toString();
    history.replaceState(null, "", text ? "#" + text : location.pathname + location.search);
  }
  function mark() {
    headers.forEach(function (header) {
      var name = header.className;
      if (name === (sortColumn || "result")) header.setAttribute("aria-sort", descending ? "descending" : "ascending");
      else header.removeAttribute("aria-sort");
    });
  }
  // A large sort shows that it is working, and runs once that has been drawn.
  function busy(work) {
    if (total < 5000) { work(); return; }
    live.setAttribute("aria-busy", "true");
    working.hidden = false;
    requestAnimationFrame(function () {
      setTimeout(function () {
        work();
        live.removeAttribute("aria-busy");
        working.hidden = true;
      }, 0);
    });
  }
  function sortBy(name) {
    descending = name === (sortColumn || "result") && !descending;
    sortColumn = name;
    mark();
    busy(function () { order = sorted(); select(); remember(); });
  }
  function restore() {
    var text = location.hash.slice(1);
    if (text.indexOf("=") < 0) return false;
    var state = new URLSearchParams(text);
    var show = state.get("show") || "*";
    filter.value = Array.prototype.some.call(filter.options, function (option) { return option.value === show; }) ? show : "*";
    search.value = state.get("search") || "";
    var column = state.get("sort") || "";
    sortColumn = columns.indexOf(column) >= 0 ? column : "";
    descending = !!sortColumn && state.get("order") === "descending";
    mark();
    return true;
  }
  // An item's anchor: its block is built and the address set again, so
  // that the browser scrolls to the row and marks it as the target.
  function reveal() {
    var anchor = decodeURIComponent(location.hash.slice(1));
    if (!anchor || anchor.indexOf("=") >= 0 || document.getElementById(anchor)) return;
    var place = -1;
    for (var index = 0; index < view.length && place < 0; index += 1)
      if (anchorOf(view[index]) === anchor) place = index;
    if (place < 0) {
      if (filter.value === "*" && !search.value) return;
      filter.value = "*"; search.value = "";
      select();
      return reveal();
    }
    fill(blocks[Math.floor(place / BLOCK)]);
    location.replace(location.hash);
  }

  var pending = 0;
  filter.addEventListener("change", function () { select(); remember(); });
  search.addEventListener("input", function () {
    clearTimeout(pending);
    if (total < 5000) { select(); remember(); return; }
    pending = setTimeout(function () { select(); remember(); }, 150);
  });
  headers.forEach(function (header) {
    var button = header.querySelector("button");
    if (button) button.addEventListener("click", function () { sortBy(header.className); });
  });
  window.addEventListener("hashchange", function () {
    if (restore()) { order = sorted(); select(); } else reveal();
  });
  // Print holds every item, in the plain form, whatever the window shows.
  var printed = null;
  window.addEventListener("beforeprint", function () {
    if (printed) return;
    printed = document.createElement("div");
    printed.className = "print-only";
    if (plain) printed.appendChild(plain.cloneNode(true));
    var rest = document.getElementById("other-items");
    if (rest) {
      var template = document.createElement("template");
      template.innerHTML = rest.textContent;
      printed.appendChild(template.content);
    }
    printed.querySelectorAll("[id]").forEach(function (element) { element.removeAttribute("id"); });
    section.insertBefore(printed, live);
  });
  window.addEventListener("afterprint", function () {
    if (printed) printed.remove();
    printed = null;
  });

  if (plain) plain.remove();
  restore();
  order = sorted();
  live.hidden = false;
  controls.hidden = false;
  select();
  reveal();
  root.setAttribute("data-ready", String(Math.round(performance.now())));
  }
})();
"""

# The order of the page: regressions, failures, errors, other results,
# waived items, passes.
_REGRESSED, _WAIVED, _PASSED = 0, 4, 5
_RANK = {FAIL: 1, ERROR: 2, PASS: _PASSED}
_OTHER = 3

# Items that did not pass, shown in full before any script runs: what the
# first screen holds and some.
_FIRST_ITEMS = 100

# Items go into the page's JSON copy this many at a time.
_BATCH = 1000
# Up to this many items the data goes uncompressed, read without waiting.
_PLAIN_ITEMS = 2000
# Compressed data is written out once this much is held.
_BASE64_PIECE = 1 << 16

# Designators wrap after these rather than anywhere.
_BREAK_AFTER = re.compile(r"(?<=[/_.:\\,;=+@|-])")


# What HTML must escape, and what XML cannot carry (xml_safe); most texts
# hold none of it and go as they are.
_SPECIAL = re.compile("[&<>\"'\x00-\x08\x0b\x0c\x0e-\x1f\ud800-\udfff\ufffe\uffff]")


def _e(value: object) -> str:
    text = str(value)
    return escape(xml_safe(text), quote=True) if _SPECIAL.search(text) else text


def _breakable(value: str) -> str:
    """The escaped text with a line-break opportunity after each separator."""
    return "<wbr>".join(_e(part) for part in _BREAK_AFTER.split(value) if part)


def _digest(text: str) -> str:
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


# Longer anchors end in a digest of the whole instead.
_LONGEST_ANCHOR = 96
_NOT_ANCHOR = re.compile(r"[^a-zA-Z0-9.-]")


def _anchor(document: str | None, designator: str) -> str:
    """An id from the item's document and designator, the same in every
    report: letters, digits, "." and "-" as they are, any other character as
    "_" and its hexadecimal code point and "_", so that different items never
    share one. Documents hold no "/", which stands between the two. A long
    one keeps its start, readable, and ends in "~" and part of its SHA-256."""
    text = f"{document or ''}/{designator}"
    anchor = _NOT_ANCHOR.sub(lambda match: f"_{ord(match.group()):x}_", text)
    if len(anchor) > _LONGEST_ANCHOR:
        digest = hashlib.sha256(text.encode("utf-8", "surrogatepass")).hexdigest()[:24]
        anchor = f"{anchor[:_LONGEST_ANCHOR - 25]}~{digest}"
    return f"item-{anchor}"


def _rank(item: Item) -> int:
    if item.result == PASS:
        return _PASSED
    if item.change == REGRESSED:
        return _REGRESSED
    if item.waiver is not None:
        return _WAIVED
    return _RANK.get(item.result, _OTHER)


def _waiver_reason(item: Item) -> str | None:
    """Why the item's failure or error is waived, when it is."""
    waiver = item.waiver
    return None if item.result == PASS or waiver is None else str(waiver.reason)


def _shown_result(item: Item) -> str:
    """The result as the page names it: a waived failure is "Waived", never a pass."""
    return item.result if _waiver_reason(item) is None else "Waived"


@dataclass
class _Tally:
    """What the page needs before its first item: one pass over the items."""

    total: int = 0
    counts: dict[str, int] = field(default_factory=lambda: {PASS: 0, FAIL: 0, ERROR: 0})
    shown_counts: dict[str, int] = field(default_factory=dict)
    #: Each document's counts (Pass, Fail, Error, all), in the order of their items.
    documents: dict[str | None, list[int]] = field(default_factory=dict)
    several: bool = False
    #: Each item's anchor; one repeating an earlier item's gets "~2", "~3" and on.
    anchors: list[str] = field(default_factory=list)
    #: The items that did not pass, in the page's order.
    placed: list[int] = field(default_factory=list)
    changes: bool = False

    @classmethod
    def of(cls, report: Report) -> "_Tally":
        tally = cls(several=bool(report.flags & SEVERAL_DOCUMENTS))
        if not report.flags & SEVERAL_DOCUMENTS:
            tally.documents[report.document] = [0, 0, 0, 0]
        repeats: dict[str, int] = {}
        seen: set[str] = set()
        ranked: list[tuple[int, int]] = []
        counts, shown = tally.counts, tally.shown_counts
        for index, item in enumerate(report.items):
            result = item.result
            counts[result] = counts.get(result, 0) + 1
            name = _shown_result(item)
            shown[name] = shown.get(name, 0) + 1
            document = tally.documents.setdefault(item.document, [0, 0, 0, 0])
            column = (PASS, FAIL, ERROR).index(result) if result in (PASS, FAIL, ERROR) else None
            if column is not None:
                document[column] += 1
            document[3] += 1
            if item.document != report.document:
                tally.several = True
            anchor = _anchor(item.document, item.local_designator)
            if anchor in seen:
                # Numbered names cannot clash with a first one: those hold
                # no "~" but before a 24-digit digest.
                number = repeats.get(anchor, 1) + 1
                repeats[anchor] = number
                anchor = f"{anchor}~{number}"
            else:
                seen.add(anchor)
            tally.anchors.append(anchor)
            if result != PASS:
                ranked.append((_rank(item), index))
            if item.change is not None:
                tally.changes = True
        tally.total = len(tally.anchors)
        tally.placed = [index for _, index in sorted(ranked)]
        return tally

    @property
    def document_names(self) -> list[str]:
        return [name for name in self.documents if name is not None]


def _title(report: Report, tally: _Tally) -> str:
    if not report.flags & SEVERAL_DOCUMENTS:
        return report.document
    names = tally.document_names
    return ", ".join(names) if 0 < len(names) <= 3 else f"{len(names):,} documents"


def _verdict(tally: _Tally) -> tuple[str, str]:
    total = tally.total
    if total == 0:
        return "failed", "No items were evaluated"
    failed = total - tally.counts[PASS]
    if not failed:
        return "passed", f"All {total:,} items passed"
    problems = ", ".join(f"{count:,} {result}" for result, count in tally.counts.items()
                         if result != PASS and count)
    return "failed", f"{failed:,} of {total:,} items did not pass: {problems}"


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


def _documents(report: Report, tally: _Tally) -> str:
    files = {document.name: document for document in report.documents}
    rows = []
    for name, counts in tally.documents.items():
        numbers = "".join(f'<td class="count">{count:,}</td>' for count in (counts[3], *counts[:3]))
        if name is None:
            rows.append('<tr><td class="name"><span class="unreadable">none named by the agent'
                        f'</span></td>{numbers}<td colspan="2"></td></tr>')
            continue
        document = files.get(name)
        if document is not None and document.size is not None:
            facts = (f'<td class="size">{document.size:,}</td>'
                     f'<td class="sha256"><code>{_e(document.sha256 or "")}</code></td>')
        else:
            problem = document.problem if document is not None else "not looked for"
            facts = f'<td colspan="2">{_unreadable(problem)}</td>'
        rows.append(f'<tr><td class="name">{_breakable(name)}</td>{numbers}{facts}</tr>')
    heads = "".join(f'<th scope="col">{label}</th>' for label in
                    ("Document", "Items", "Pass", "Fail", "Error", "Size (bytes)", "SHA-256"))
    # A region of its own, to be scrolled from the keyboard too, where the
    # window is narrower than the table.
    return ('<div class="documents" role="region" aria-label="Documents evaluated" tabindex="0">\n'
            '<table class="documents">\n<caption>Documents evaluated</caption>\n'
            f'<thead><tr>{heads}</tr></thead>\n<tbody>\n{chr(10).join(rows)}\n</tbody>\n</table>\n'
            '</div>')


def _summary(tally: _Tally) -> tuple[str, str]:
    """The counts and the bar, and the rules that size the bar's parts (in
    the style sheet, since the policy allows no style attributes)."""
    counts, total = tally.counts, tally.total
    cells = "\n".join(f'<tr class="{_e(result)}"><th scope="row">{_e(result)}</th>'
                      f'<td class="count" data-result="{_e(result)}">{count:,}</td></tr>'
                      for result, count in counts.items())
    cells += ('\n<tr><th scope="row">Total</th>'
              f'<td class="count" data-result="Total">{total:,}</td></tr>')
    parts = [(result, count) for result, count in counts.items() if count and total]
    segments = "".join(f'<span class="{_e(result)}" title="{_e(result)}: {count:,}"></span>'
                       for result, count in parts)
    widths = "".join(f".bar span:nth-child({number}) {{ width: {100 * count / total:.3f}%; }}\n"
                     for number, (_, count) in enumerate(parts, start=1))
    label = _e(_verdict(tally)[1])
    return (f'<table class="counts">\n{cells}\n</table>\n'
            f'<div class="bar" role="img" aria-label="{label}">{segments}</div>'), widths


def _changes(report: Report, tally: _Tally) -> str:
    """What changed since the run the report is compared with, when it is."""
    changes = report.changes
    gone = report.gone
    if not changes and not gone and not tally.changes:
        return ""
    parts = ", ".join(f"{count:,} {_e(name)}" for name, count in (changes or {}).items())
    lines = "".join(f"<li>{_e(document or '')}{'/' if document else ''}{_e(designator)}: "
                    f"{_e(result)} before</li>" for document, designator, result in gone)
    return ('<section id="changes">\n<h2>Changes since the previous run</h2>\n'
            f"<p>{parts or 'No changes'}</p>\n"
            + (f"<h3>Gone since then ({len(gone):,})</h3>\n<ul class=\"gone\">{lines}</ul>\n"
               if gone else "") + "</section>")


def _filter(tally: _Tally) -> str:
    total = tally.total
    options = [("*", f"All results ({total:,})"),
               ("!", f"Not passed ({total - tally.counts[PASS]:,})")]
    shown = {PASS: 0, FAIL: 0, ERROR: 0, **tally.shown_counts}
    options += [(f"={result}", f"{result} ({count:,})") for result, count in shown.items() if count]
    choices = "".join(f'<option value="{_e(value)}">{_e(label)}</option>'
                      for value, label in options)
    return ('<div class="controls" id="item-controls" hidden>\n'
            f'<label>Show <select id="result-filter">{choices}</select></label>\n'
            '<label>Search <input type="search" id="item-search" '
            'placeholder="designator, description, comment"></label>\n'
            f'<span id="items-shown" role="status">{total:,} of {total:,} items shown</span>\n'
            '<span id="working" class="working" role="status" hidden>Sorting\u2026</span>\n</div>')


_COLUMNS = [("designator", "Designator"), ("result", "Result"), ("description", "Description"),
            ("comment", "Comment"), ("type", "Type"), ("time", "Time (\u00b5s)")]
_PASSED_COLUMNS = [("designator", "Designator"), ("description", "Description"),
                   ("comment", "Comment"), ("time", "Time (\u00b5s)")]


def _head(columns: list[tuple[str, str]], several: bool, buttons: bool = False) -> str:
    if several:
        columns = [("document", "Document")] + columns
    if buttons:
        return "<thead><tr>" + "".join(
            f'<th scope="col" class="{name}"{" aria-sort=ascending" if name == "result" else ""}>'
            f'<button type="button">{_e(label)}</button></th>' for name, label in columns) + \
            "</tr></thead>"
    return "<thead><tr>" + "".join(f'<th scope="col" class="{name}">{_e(label)}</th>'
                                   for name, label in columns) + "</tr></thead>"


def _row(item: Item, anchor: str, several: bool) -> str:
    anchor = _e(anchor)
    document = f'<td class="document">{_breakable(item.document or "")}</td>' if several else ""
    shown = _shown_result(item)
    result = _e(shown)
    comment = _e(item.comment)
    reason = _waiver_reason(item)
    if reason is not None:
        result += f'<span class="waiver">({_e(item.result)})</span>'
        comment = f'<span class="waiver">Waived: {_e(reason)}</span>{comment}'
    change = item.change
    if change is not None:
        result += f'<span class="change">{_e(change)}</span>'
    return (f'<tr id="{anchor}" class="{_e(shown)}">{document}<td class="designator"><a class="self" '
            f'href="#{anchor}">{_breakable(item.local_designator)}</a></td>'
            f'<td class="result">{result}</td><td class="description">{_e(item.description)}</td>'
            f'<td class="comment">{comment}</td><td class="type">{_e(item.result_type)}</td>'
            f'<td class="time">{_e(item.evaluation_time)}</td></tr>\n')


def _passed_row(item: Item, anchor: str, several: bool) -> str:
    """A row of the compact table, its end tags left to the parser, as
    HTML allows: most of a large report is passes."""
    document = f'<td>{_e(item.document or "")}' if several else ""
    return (f'<tr id="{anchor}">{document}<td>{_e(item.local_designator)}'
            f'<td>{_e(item.description)}<td>{_e(item.comment)}<td>{_e(item.evaluation_time)}\n')


def _not_passed_table(report: Report, tally: _Tally, indices: list[int], table_id: str,
                      caption: str) -> Iterator[str]:
    several = " several" if tally.several else ""
    yield (f'<table class="items full{several}" id="{table_id}">\n<caption>{caption}</caption>\n'
           f"{_head(_COLUMNS, tally.several)}\n<tbody>\n")
    items = report.items
    for start in range(0, len(indices), _BATCH):
        yield "".join(_row(items[index], tally.anchors[index], tally.several)
                      for index in indices[start:start + _BATCH])
    yield "</tbody>\n</table>\n"


def _passed_table(report: Report, tally: _Tally) -> Iterator[str]:
    passed = tally.counts[PASS]
    if not passed:
        return
    several = " several" if tally.several else ""
    yield (f'<table class="items passed{several}">\n<caption>Passed items ({passed:,})</caption>\n'
           f"{_head(_PASSED_COLUMNS, tally.several)}\n<tbody>\n")
    batch: list[str] = []
    for index, item in enumerate(report.items):
        if item.result == PASS:
            batch.append(_passed_row(item, tally.anchors[index], tally.several))
            if len(batch) == _BATCH:
                yield "".join(batch)
                batch = []
    yield "".join(batch) + "</tbody>\n</table>\n"


def _item_data(report: Report, tally: _Tally) -> Iterator[str]:
    """The items as JSON in the agent's order, each an array read by the
    script (its ANCHOR .. EXTRA). Many are compressed as raw DEFLATE and
    written in base64, which holds nothing a script element could end at;
    a few are written as they are, each "<" as its escape."""
    if tally.total <= _PLAIN_ITEMS:
        for text in _item_json(report, tally):
            yield xml_safe(text).replace("<", "\\u003c")
        return
    compressor = zlib.compressobj(1, zlib.DEFLATED, -zlib.MAX_WBITS)
    held = b""
    for text in _item_json(report, tally):
        held += compressor.compress(xml_safe(text).encode())
        whole = len(held) - len(held) % 3  # base64 of whole groups runs on
        if whole >= _BASE64_PIECE:
            yield base64.b64encode(held[:whole]).decode()
            held = held[whole:]
    yield base64.b64encode(held + compressor.flush()).decode()


def _item_json(report: Report, tally: _Tally) -> Iterator[str]:
    names = tally.document_names
    document_number = {name: number for number, name in enumerate(names)}
    yield json.dumps({"documents": names}, ensure_ascii=False)[:-1]
    yield ',"items":['
    batch: list[list[object]] = []
    first = True
    for index, item in enumerate(report.items):
        anchor = tally.anchors[index]
        entry: list[object] = [anchor if "~" in anchor else 0,
                               document_number.get(item.document or "", -1), item.local_designator,
                               _shown_result(item), item.result_type, item.evaluation_time,
                               item.description, item.comment, _rank(item)]
        reason, change = _waiver_reason(item), item.change
        if reason is not None or change is not None:
            extra = {"change": change} if change is not None else {}
            if reason is not None:
                extra.update(waived=item.result, reason=reason)
            entry.append(extra)
        batch.append(entry)
        if len(batch) == _BATCH:
            yield _json_batch(batch, first)
            batch, first = [], False
    if batch:
        yield _json_batch(batch, first)
    yield "]}"


def _json_batch(batch: list[list[object]], first: bool) -> str:
    text = json.dumps(batch, ensure_ascii=False, separators=(",", ":"), check_circular=False)
    return ("" if first else ",") + text[1:-1]


def _data_type(tally: _Tally) -> str:
    return "application/json" if tally.total <= _PLAIN_ITEMS else "application/octet-stream"


def write(report: Report, emit: Callable[[str], object]) -> None:
    """The whole page, piece by piece; every text from the agent, the
    request or a file escaped. The items are read twice or three times,
    and never held."""
    tally = _Tally.of(report)
    verdict_class, verdict = _verdict(tally)
    summary, bar_widths = _summary(tally)
    style = _STYLE + bar_widths
    policy = (f"default-src 'none'; script-src {_digest(_SCRIPT)}; style-src {_digest(style)}; "
              "base-uri 'none'; form-action 'none'")
    title = _e(_title(report, tally))
    several = " several" if tally.several else ""
    emit(f"""<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="{policy}">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Compliance report: {title} on {_e(report.host)}</title>
<style>{style}</style>
</head>
<body>
<header>
<h1>Compliance report: {title}</h1>
<p class="verdict {verdict_class}">{_e(verdict)}</p>
<dl class="facts">
{_facts(report)}
</dl>
{_documents(report, tally)}
</header>
{_changes(report, tally)}
<section id="summary">
<h2>Summary</h2>
{summary}
</section>
<section id="items">
<h2>Items</h2>
{_filter(tally)}
""")
    first, others = tally.placed[:_FIRST_ITEMS], tally.placed[_FIRST_ITEMS:]
    if first:
        for piece in _not_passed_table(report, tally, first, "first-items",
                                       f"Items that did not pass ({len(tally.placed):,})"):
            emit(piece)
    emit(f'<table class="items full live{several}" id="live-items" hidden>\n'
         f'<caption class="aside">Items</caption>\n{_head(_COLUMNS, tally.several, buttons=True)}\n</table>\n'
         f'<script type="{_data_type(tally)}" id="item-data">')
    for piece in _item_data(report, tally):
        emit(piece)
    emit(f"</script>\n<script>{_SCRIPT}</script>\n")
    emit('<noscript id="other-items">\n')
    if others:
        for piece in _not_passed_table(report, tally, others, "more-items",
                                       "Items that did not pass, continued"):
            emit(piece)
    for piece in _passed_table(report, tally):
        emit(piece)
    emit("</noscript>\n")
    emit("</section>\n</body>\n</html>\n")


def render(report: Report) -> str:
    """The whole page as one text."""
    pieces: list[str] = []
    write(report, pieces.append)
    return "".join(pieces)
