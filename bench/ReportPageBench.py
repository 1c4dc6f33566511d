#!/usr/bin/env python3
"""The report page's time to usable in headless Chromium, at 1,000, 10,000
and 100,000 items.

Each size is a report made in memory (one item in ten failing, one in thirty
erring, texts of a usual length), written by the page format and opened in
headless Chromium over its DevTools pipe, as the page tests open pages. The
page's script marks the moment its filter, search and sort work (data-ready
on the root element, milliseconds after the navigation started); the table
gives that beside the first paint, the load event, the elements the page
holds, and how long a sort by designator, and a search, take to answer at
that size. Targets: usable within 0.3 s at 1,000 items and within 2 s at
100,000; a sort answered within 0.2 s, or showing that it is working
within that time.

    python3 bench/ReportPageBench.py [--build-dir build-bench] [--sizes 1000,10000,100000]
"""
from __future__ import annotations

import argparse
import datetime
import pathlib
import statistics
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]

TARGETS_MS = {1000: 300, 100000: 2000}  # time to usable, by number of items
SORT_TARGET_MS = 200

# The page's own measures, read once it says it is ready.
_MEASURES = """(() => {
    const navigation = performance.getEntriesByType("navigation")[0];
    const paint = performance.getEntriesByName("first-contentful-paint")[0];
    return {ready: Number(document.documentElement.getAttribute("data-ready")),
            paint: paint ? paint.startTime : null, load: navigation.loadEventEnd,
            elements: document.getElementsByTagName("*").length}; })()"""

# A sort by designator: how long until the page shows it is working, or
# has answered, and how long until it has answered.
_SORT = """new Promise(resolve => {
    const table = document.getElementById("live-items");
    const started = performance.now();
    document.querySelector("th.designator button").click();
    const signalled = performance.now() - started;
    (function check() {
        if (table.hasAttribute("aria-busy")) { setTimeout(check, 5); return; }
        requestAnimationFrame(() => resolve({signalled, answered: performance.now() - started}));
    })(); })"""

_SEARCH = """new Promise(resolve => {
    const search = document.getElementById("item-search");
    const shown = document.getElementById("items-shown");
    const before = shown.textContent;
    const started = performance.now();
    search.value = "setting 4";
    search.dispatchEvent(new Event("input"));
    (function check() {
        if (shown.textContent === before && performance.now() - started < 10000) {
            setTimeout(check, 5); return; }
        requestAnimationFrame(() => resolve(performance.now() - started));
    })(); })"""


def _modules(build_dir: pathlib.Path) -> None:
    """The package and the page tests' browser driver, from the source tree;
    the fixed places it needs from a configured build."""
    generated = [build_dir / "generated", ROOT / "build" / "generated"]
    sys.path[:0] = [str(ROOT / "python"), str(ROOT / "python" / "tests")] + \
        [str(folder) for folder in generated]
    if not any((folder / "kve_system_paths.py").exists() for folder in generated):
        sys.exit(f"ReportPageBench: no kve_system_paths.py in {generated[0]} or {generated[1]}: "
                 "configure a build first (cmake --preset release-bench)")


def _report(count: int):  # type: ignore[no-untyped-def]
    import tallicor
    moment = datetime.datetime(2026, 12, 13, 22, 40, 5, tzinfo=datetime.timezone.utc)
    items = []
    for number in range(count):
        result = "Fail" if number % 10 == 3 else "Error" if number % 30 == 7 else "Pass"
        comment = "" if result == "Pass" else \
            "cannot read /etc/ssh/sshd_config: No such file or directory; " * (1 + number % 3)
        items.append(tallicor.Item(
            f"CIS-{number // 100}.{number % 100}/check_{number}", result,
            "error" if result == "Error" else "boolean", str(number * 7 % 5000),
            f"Ensure setting {number} is configured as the benchmark recommends", comment,
            "Doc.xml"))
    return tallicor.Report(url="http://kve.example.com/gather", document="Doc.xml",
                           flags=tallicor.Flags.NONE, started=moment,
                           finished=moment + datetime.timedelta(seconds=2),
                           host="host.example.com", items=items)


def _measure(count: int, runs: int) -> dict[str, float]:
    from checkers import Chromium
    from tallicor.formats import page
    report = _report(count)
    started = time.process_time()
    text = page.render(report)
    written = time.process_time() - started
    results = []
    for _ in range(runs):
        with Chromium(text, width=1280, height=900) as browser:
            measures = browser.evaluate(_MEASURES)
            measures["search"] = browser.evaluate(_SEARCH)
            measures.update(browser.evaluate(_SORT))
        results.append(measures)
    median = {}
    for name in results[0]:
        values = [result[name] for result in results if result[name] is not None]
        if values:
            median[name] = statistics.median(values)
    median.update(size=len(text.encode()), written=written)
    return median


def _verdict(value: float, target: float | None) -> str:
    if target is None:
        return ""
    return f"<= {target:,.0f} ms {'met' if value <= target else 'MISSED'}"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", type=pathlib.Path, default=ROOT / "build-bench")
    parser.add_argument("--sizes", default="1000,10000,100000")
    parser.add_argument("--runs", type=int, default=3, help="runs per size; the median is shown")
    options = parser.parse_args()
    _modules(options.build_dir if options.build_dir.is_absolute() else ROOT / options.build_dir)
    sizes = [int(size) for size in options.sizes.split(",")]

    print("Report page in headless Chromium (times in ms after the navigation started; "
          f"median of {options.runs})")
    print(f"{'items':>8} {'file MB':>8} {'write s':>8} {'1st paint':>9} {'usable':>7} "
          f"{'load':>7} {'elements':>9} {'search':>7} {'sort':>7} {'sort sign':>9}  targets")
    missed = False
    for count in sizes:
        result = _measure(count, options.runs)
        sort_signal = min(result["signalled"], result["answered"])
        targets = [_verdict(result["ready"], TARGETS_MS.get(count))]
        if count == max(sizes):
            targets.append("sort " + _verdict(sort_signal, SORT_TARGET_MS))
        missed |= any("MISSED" in target for target in targets)
        print(f"{count:>8,} {result['size'] / 2**20:>8.1f} {result['written']:>8.2f} "
              f"{result.get('paint', float('nan')):>9.0f} {result['ready']:>7.0f} "
              f"{result['load']:>7.0f} {result['elements']:>9,.0f} {result['search']:>7.0f} "
              f"{result['answered']:>7.0f} {sort_signal:>9.0f}  "
              + "; ".join(target for target in targets if target))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
