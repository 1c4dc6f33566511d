"""The HTML page as a reader sees it in headless Chromium, with scripts on
and off and in print: every item shown, wrapped within the window at any
width, filtered, searched and sorted by the page's own script and by
nothing else, the view kept in the address, each item at its own anchor,
and a header that says what was evaluated where."""
from __future__ import annotations

import dataclasses
import datetime
import re
from typing import Any

import pytest

import tallicor
from checkers import HERE, Chromium
from tallicor import formats
from tallicor.agent_files import DocumentFile

MOMENT = datetime.datetime(2026, 12, 13, 22, 40, 5, tzinfo=datetime.timezone.utc)

VISIBLE_ROWS = """Array.from(document.querySelectorAll("table.full tbody tr:not([aria-hidden])"))
    .filter(row => row.getClientRects().length > 0)"""
# The compact table of the passes, read without scripts and in print.
PASSED_DESIGNATORS = """Array.from(document.querySelectorAll("table.passed tbody tr"))
    .filter(row => row.getClientRects().length > 0).map(row => row.cells[0].textContent)"""


def _report(items, flags=tallicor.Flags.NONE, **facts):
    return tallicor.Report(url="http://kve.example.com/gather", document="Doc.xml", flags=flags,
                           started=MOMENT, finished=MOMENT + datetime.timedelta(seconds=2),
                           host="host.example.com", items=tuple(items), **facts)


def _item(designator, result="Pass", time="5", description="", comment="", document="Doc.xml"):
    return tallicor.Item(designator, result, "error" if result == "Error" else "boolean", time,
                         description, comment, document)


@dataclasses.dataclass(frozen=True)
class _Annotated(tallicor.Item):
    """An item as a comparison with an earlier run and the waivers leave it."""

    change: str | None = None
    waiver: Any = None


@dataclasses.dataclass(frozen=True)
class _Waiver:
    reason: str
    owner: str = "ops"
    expires: datetime.date = datetime.date(2027, 1, 31)
    ticket: str | None = None
    pattern: str = "*"
    document: str | None = None


def _many(count, failing_every=10):
    return _report(_item(f"M-{n}", "Fail" if n % failing_every == 3 else "Pass",
                         description=f"Setting {n}", comment="not set" if n % failing_every == 3 else "")
                   for n in range(count))


# axe-core, pinned, as scripts/install-axe-core installs it for the tests.
AXE = HERE.parents[1] / ".cache" / "axe" / "node_modules" / "axe-core" / "axe.min.js"
AXE_LEVELS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa"]


def _cells(page, column):
    return page.evaluate(f"{VISIBLE_ROWS}.map(row => row.querySelector('td.{column}').textContent)")


def _choose(page, value):
    page.evaluate(f"""(() => {{ const filter = document.getElementById("result-filter");
        filter.value = {value!r}; filter.dispatchEvent(new Event("change")); }})()""")


def _sort(page, column):
    page.evaluate(f'document.querySelector("th.{column} button").click()')


@pytest.mark.parametrize("scripts", [True, False], ids=["scripts on", "scripts off"])
def test_every_item_shows_and_nothing_but_the_page_loads(sample_report, scripts):
    with Chromium(formats.html(sample_report), scripts=scripts) as page:
        if scripts:
            assert _cells(page, "designator") == ["S-2", "S-3", "S-4", "S-1"]
        else:  # the passes in a compact table of their own
            assert _cells(page, "designator") == ["S-2", "S-3", "S-4"]
            assert page.evaluate(PASSED_DESIGNATORS) == ["S-1"]
        # The controls need the script; without it they stay out of the way.
        assert page.evaluate('document.getElementById("item-controls").hidden') is not scripts
        assert page.evaluate("document.scripts.length") == 2  # the items' data, the script
        assert page.evaluate('document.querySelector("td.description").textContent') == \
            "<script>alert(1)</script>"
        assert page.requests == [page.url]
        assert page.log == []


def test_a_script_or_style_the_page_did_not_bring_is_refused(sample_report):
    forged = formats.html(sample_report).replace(
        "</body>", '<script>document.title = "forged"</script>'
                   '<p id="styled" style="color: red">x</p></body>')
    with Chromium(forged) as page:
        assert page.evaluate("document.title") != "forged"
        assert page.evaluate('getComputedStyle(document.getElementById("styled")).color') != \
            "rgb(255, 0, 0)"
        assert any("Content Security Policy" in line for line in page.log)
        # The page's own script still ran.
        assert page.evaluate('document.getElementById("item-controls").hidden') is False


def test_the_filter_shows_the_items_of_one_result():
    # A result no agent of ours writes, named like what every script object has.
    report = _report([_item("P-1"), _item("F-1", "Fail"), _item("E-1", "Error"),
                      _item("F-2", "Fail"), _item("U-1", "constructor")])
    with Chromium(formats.html(report)) as page:
        options = page.evaluate('Array.from(document.querySelectorAll("#result-filter option"))'
                                '.map(option => option.textContent)')
        assert options == ["All results (5)", "Not passed (4)", "Pass (1)", "Fail (2)", "Error (1)",
                           "constructor (1)"]
        for choice, shown in [("=Fail", ["F-1", "F-2"]), ("=Error", ["E-1"]),
                              ("=constructor", ["U-1"]), ("!", ["F-1", "F-2", "E-1", "U-1"]),
                              ("*", ["F-1", "F-2", "E-1", "U-1", "P-1"])]:
            _choose(page, choice)
            assert _cells(page, "designator") == shown, choice
            assert page.evaluate('document.getElementById("items-shown").textContent') == \
                f"{len(shown)} of 5 items shown"
        _sort(page, "designator")
        _sort(page, "result")
        assert _cells(page, "designator") == ["F-1", "F-2", "E-1", "U-1", "P-1"]


def test_every_column_sorts_both_ways():
    report = _report([_item("S-10", "Pass", "300", "b", "z"), _item("S-9", "Fail", "20", "C", "y"),
                      _item("S-100", "Error", "n/a", "a", "x")])
    with Chromium(formats.html(report)) as page:
        # Failures first, as written; then each heading once and twice.
        assert _cells(page, "designator") == ["S-9", "S-100", "S-10"]
        for column, ascending in [("designator", ["S-9", "S-10", "S-100"]),
                                  ("description", ["S-100", "S-10", "S-9"]),
                                  ("comment", ["S-100", "S-9", "S-10"]),
                                  ("time", ["S-9", "S-10", "S-100"]),
                                  ("type", ["S-10", "S-9", "S-100"]),
                                  ("result", ["S-9", "S-100", "S-10"])]:
            _sort(page, column)
            assert _cells(page, "designator") == ascending, column
            assert page.evaluate(f'document.querySelector("th.{column}").getAttribute("aria-sort")') \
                == "ascending"
            _sort(page, column)
            descending = _cells(page, "designator")
            assert page.evaluate(f'document.querySelector("th.{column}").getAttribute("aria-sort")') \
                == "descending"
            if column == "time":  # an evaluation time that is no number stays last
                assert descending == ["S-10", "S-9", "S-100"]
            elif column != "type":  # two items share a type: they keep their order
                assert descending == ascending[::-1], column
        # Sorting and filtering together.
        _choose(page, "!")
        _sort(page, "designator")
        assert _cells(page, "designator") == ["S-9", "S-100"]


def test_long_designators_and_comments_wrap_within_the_window():
    designator = "CIS_Debian_Linux_12_Benchmark/" + ".".join(["section"] * 12) + "/" + "x" * 40
    sentence = "cannot read /etc/ssh/sshd_config: No such file or directory; "
    report = _report([_item(designator[:150], "Fail", description=sentence, comment=sentence * 6),
                      _item("S-2", "Error", description=sentence,
                            comment="/" + "very-long-path-segment" * 20)])
    with Chromium(formats.html(report), width=1100) as page:
        assert page.evaluate("document.documentElement.scrollWidth <= innerWidth")
        assert page.evaluate('document.querySelector("td.result").getBoundingClientRect().right') \
            <= 1100
        # Each word of a description or comment stays on one line...
        assert page.evaluate("""(() => {
            const range = document.createRange();
            let broken = [];
            for (const cell of document.querySelectorAll("td.description, td.comment")) {
                const text = cell.firstChild;
                for (const match of text.data.matchAll(/\\S+/g)) {
                    if (match[0].length > 40) continue;
                    range.setStart(text, match.index);
                    range.setEnd(text, match.index + match[0].length);
                    if (range.getClientRects().length !== 1) broken.push(match[0]);
                }
            }
            return broken; })()""") == []
        # ...but a word longer than its column is broken rather than let out of it.
        assert page.evaluate("""Array.from(document.querySelectorAll("td"))
            .every(cell => cell.scrollWidth <= cell.clientWidth)""")


def test_each_item_has_a_stable_anchor_of_its_own():
    items = [_item("A 1"), _item("A_20_1", "Fail"), _item("A-1", "Fail"), _item("A-1", "Fail"),
             _item("A-1", document="Other.xml")]
    several = _report(items, flags=tallicor.Flags.EVALUATE_ALL)
    page_text = formats.html(several)
    anchors = re.findall(r'<tr id="([^"]+)"', page_text)
    assert len(set(anchors)) == len(items)
    assert all(re.fullmatch(r"[A-Za-z0-9._~-]+", anchor) for anchor in anchors), anchors
    # The same item has the same anchor in a report of other items.
    alone = re.findall(r'<tr id="([^"]+)"', formats.html(_report([items[0]])))
    assert alone[0] in anchors
    with Chromium(page_text) as page:
        for anchor in anchors:
            page.evaluate(f'location.hash = "#{anchor}"')
            assert page.evaluate('document.querySelector(":target").id') == anchor
            link = page.evaluate('document.querySelector(":target td.designator a").getAttribute("href")')
            assert link == f"#{anchor}"


@pytest.mark.parametrize("results, verdict", [
    (["Pass", "Pass"], "All 2 items passed"),
    (["Pass", "Fail", "Error", "Fail"], "3 of 4 items did not pass: 2 Fail, 1 Error"),
    (["Error", "Unknown"], "2 of 2 items did not pass: 1 Error, 1 Unknown"),
    ([], "No items were evaluated"),
    (["Pass"] * 1234, "All 1,234 items passed"),
])
def test_the_verdict_counts_fail_and_error_apart(results, verdict):
    page = formats.html(_report(_item(f"V-{n}", result) for n, result in enumerate(results)))
    assert re.search(r'<p class="verdict [a-z]+">([^<]*)</p>', page).group(1) == verdict


def test_the_header_gives_agent_host_and_each_documents_size_and_digest():
    digest = "0123456789abcdef" * 4
    readable = _report([_item("H-1", document="A.xml"), _item("H-2", "Fail", document="B.xml")],
                       flags=tallicor.Flags.EVALUATE_ALL, agent_version="9.0.0.0",
                       documents=(DocumentFile("A.xml", 1990, digest),
                                  DocumentFile("B.xml", problem="a link")))
    unreadable = _report([_item("H-1")], agent_version_problem="no such file or directory")
    with Chromium(formats.html(readable)) as page:
        facts = page.evaluate('Object.fromEntries(Array.from(document.querySelectorAll("header dt"))'
                              '.map(term => [term.textContent, term.nextElementSibling.textContent]))')
        assert (facts["Host"], facts["Agent version"]) == ("host.example.com", "9.0.0.0")
        rows = page.evaluate('Array.from(document.querySelectorAll("table.documents tbody tr"))'
                             '.map(row => Array.from(row.cells).map(cell => cell.textContent))')
        # Items, then how many passed, failed and erred.
        assert rows == [["A.xml", "1", "1", "0", "0", "1,990", digest],
                        ["B.xml", "1", "0", "1", "0", "not readable (a link)"]]
        # Items of several documents show theirs.
        assert _cells(page, "document") == ["B.xml", "A.xml"]
    with Chromium(formats.html(unreadable)) as page:
        assert page.evaluate('document.querySelector("header dd.unreadable, header dd .unreadable")'
                             '.textContent') == "not readable (no such file or directory)"
        assert page.evaluate('document.querySelector("table.documents tbody td.name").textContent') \
            == "Doc.xml"


def test_search_filter_and_sort_are_kept_in_the_address():
    report = _report([_item("A-1", "Fail", description="ssh root login", comment="permitted"),
                      _item("A-2", "Fail", description="password age", comment="ssh keys only"),
                      _item("A-3", "Pass", description="SSH protocol"), _item("B-1", "Error")])
    with Chromium(formats.html(report)) as page:
        page.evaluate("""(() => { const search = document.getElementById("item-search");
            search.value = "SSH"; search.dispatchEvent(new Event("input")); })()""")
        # Designator, description and comment are searched, in any case.
        assert _cells(page, "designator") == ["A-1", "A-2", "A-3"]
        _choose(page, "=Fail")
        _sort(page, "designator")
        _sort(page, "designator")
        assert _cells(page, "designator") == ["A-2", "A-1"]
        view = page.evaluate("location.hash")
        assert view == "#show=%3DFail&search=SSH&sort=designator&order=descending"
        # The address alone brings the view back.
        page.evaluate('location.hash = ""')
        page.evaluate(f'location.hash = "{view}"')
        assert _cells(page, "designator") == ["A-2", "A-1"]
        assert page.evaluate('document.getElementById("item-search").value') == "SSH"
        assert page.evaluate('document.querySelector("th.designator").getAttribute("aria-sort")') \
            == "descending"


def test_a_large_report_builds_only_the_rows_near_the_window():
    report = _many(20000)
    with Chromium(formats.html(report), height=800) as page:
        assert page.evaluate('document.getElementById("items-shown").textContent') == \
            "20,000 of 20,000 items shown"
        assert page.evaluate('document.getElementsByTagName("*").length') < 5000
        assert _cells(page, "designator")[:2] == ["M-3", "M-13"]
        # Far down the list the rows are there once scrolled to...
        page.evaluate("scrollTo(0, document.body.scrollHeight * 0.9)")
        page.evaluate("new Promise(resolve => setTimeout(resolve, 300))")
        shown = page.evaluate(f"{VISIBLE_ROWS}.filter(row => row.getBoundingClientRect().top > 0 &&"
                              " row.getBoundingClientRect().bottom < innerHeight).length")
        assert shown > 5
        assert page.evaluate('document.getElementsByTagName("*").length') < 5000
        # ...and a large sort says that it is working until it is done.
        busy = page.evaluate("""(() => { document.querySelector("th.time button").click();
            return [document.getElementById("live-items").getAttribute("aria-busy"),
                    document.getElementById("working").hidden]; })()""")
        assert busy == ["true", False]
        page.evaluate("""new Promise(resolve => (function check() {
            document.getElementById("working").hidden ? resolve() : setTimeout(check, 20); })())""")
        assert page.evaluate('document.getElementById("live-items").hasAttribute("aria-busy")') is False
        assert page.evaluate('document.querySelector("th.time").getAttribute("aria-sort")') == "ascending"
        # An anchor far down the list is built, scrolled to and marked.
        anchor = re.search(r'<tr id="(item-Doc.xml_2f_M-19990)"', formats.html(report)).group(1)
        page.evaluate(f'location.hash = "#{anchor}"')
        assert page.evaluate('document.querySelector(":target").id') == anchor
        assert 0 <= page.evaluate('document.querySelector(":target").getBoundingClientRect().top') < 800


@pytest.mark.parametrize("scripts", [True, False], ids=["scripts on", "scripts off"])
def test_print_holds_every_item_failures_first_under_headings(scripts):
    report = _many(1000)
    with Chromium(formats.html(report), scripts=scripts) as page:
        page.call("Emulation.setEmulatedMedia", {"media": "print"})
        page.evaluate('dispatchEvent(new Event("beforeprint"))')
        failing = [f"M-{n}" for n in range(3, 1000, 10)]
        passing = [f"M-{n}" for n in range(1000) if n % 10 != 3]
        assert _cells(page, "designator") == failing
        assert page.evaluate(PASSED_DESIGNATORS) == passing
        # No controls, no sort buttons; the headings are text of their own.
        assert page.evaluate("""Array.from(document.querySelectorAll("button, input, select"))
            .every(control => control.getClientRects().length === 0)""")
        assert page.evaluate("""Array.from(document.querySelectorAll("table.items thead"))
            .filter(head => head.getClientRects().length > 0)
            .map(head => getComputedStyle(head).display)""") == ["table-header-group"] * 2
        page.call("Emulation.setEmulatedMedia", {"media": ""})
        pages = len(re.findall(rb"/Type\s*/Page\b", page.pdf()))
        assert 0 < pages <= 40, pages


@pytest.mark.parametrize("width", [360, 640])
def test_narrow_windows_show_each_item_as_a_card(width):
    sentence = "cannot read /etc/ssh/sshd_config: No such file or directory; "
    report = _report([_item("CIS_Debian_Linux_12/" + "section." * 8 + "x", "Fail", description=sentence,
                            comment=sentence * 3), _item("P-1", description=sentence)])
    for scripts in (True, False):
        with Chromium(formats.html(report), width=width, scripts=scripts) as page:
            assert page.evaluate("document.documentElement.scrollWidth <= innerWidth")
            # Every text keeps most of the width: no column of a few letters.
            narrowest = page.evaluate("""Math.min(...Array.from(document.querySelectorAll(
                "table.full td.description, table.full td.comment, table.full td.designator"))
                .filter(cell => cell.getClientRects().length > 0)
                .map(cell => cell.getBoundingClientRect().width))""")
            assert narrowest > width * 0.7, (scripts, narrowest)


def test_waived_items_and_regressions_are_told_apart():
    waived = _Annotated("W-1", "Fail", "boolean", "5", "waived one", "still off", "Doc.xml",
                        change="still-failing", waiver=_Waiver("accepted until the upgrade"))
    items = [_Annotated("P-1", "Pass", "boolean", "5", "", "", "Doc.xml", change="unchanged"), waived,
             _Annotated("F-1", "Fail", "boolean", "5", "", "", "Doc.xml", change="still-failing"),
             _Annotated("R-1", "Fail", "boolean", "5", "", "", "Doc.xml", change="regressed")]
    report = _report(items)
    for scripts in (True, False):
        with Chromium(formats.html(report), scripts=scripts) as page:
            # Regressions lead; a waived failure comes after the others, never as a pass.
            assert _cells(page, "designator") == ["R-1", "F-1", "W-1"] + (["P-1"] if scripts else [])
            result = page.evaluate('document.getElementById("item-Doc.xml_2f_W-1")'
                                   '.querySelector("td.result").textContent')
            assert result.startswith("Waived(Fail)")
            assert page.evaluate('document.getElementById("item-Doc.xml_2f_W-1")'
                                 '.querySelector("td.comment").textContent') == \
                "Waived: accepted until the upgradestill off"


@pytest.mark.parametrize("scheme", ["light", "dark"])
@pytest.mark.parametrize("scripts", [True, False], ids=["scripts on", "scripts off"])
def test_no_accessibility_violation_of_level_a_or_aa(sample_report, scheme, scripts):
    if not AXE.is_file():
        pytest.fail(f"axe-core is missing ({AXE}): run scripts/install-axe-core")
    waived = _Annotated("W-1", "Fail", "boolean", "5", "waived one", "still off", "A.xml",
                        change="still-failing", waiver=_Waiver("accepted until the upgrade"))
    report = _report(list(sample_report.items) + [waived, _item("A-1", "Error", document="A.xml")],
                     flags=tallicor.Flags.EVALUATE_ALL)
    html = formats.html(report)
    if not scripts:
        # What a browser without scripts shows, in a page where axe can run:
        # no script, and the <noscript> content as it is then shown.
        html = re.sub(r"<script\b.*?</script>", "", html, flags=re.DOTALL)
        html = html.replace('<noscript id="other-items">', '<div id="other-items">')
        html = html.replace("</noscript>", "</div>")
    for width in (1100, 360):
        with Chromium(html, width=width) as page:
            page.call("Emulation.setEmulatedMedia",
                      {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
            assert page.evaluate(f"matchMedia('(prefers-color-scheme: {scheme})').matches")
            # Evaluated by the browser's debugger, which the page's policy does not govern.
            page.evaluate(AXE.read_text(encoding="utf-8"))
            found = page.evaluate(f"""axe.run(document, {{runOnly: {{type: "tag", values: {AXE_LEVELS}}},
                resultTypes: ["violations"]}}).then(results => results.violations.map(violation =>
                [violation.id, violation.nodes.map(node => node.target.join(" ")).slice(0, 5)]))""")
            assert found == [], (width, found)
