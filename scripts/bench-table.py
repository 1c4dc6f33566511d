#!/usr/bin/env python3
"""Prints one table from the JSON output of the benchmarks in bench/.

Benchmarks are named <Work>/ours and <Work>/peer_<name>; any further parts of
a name (arguments such as /4096) belong to the work, while settings such as
/min_time:2.000 are dropped. Each work gives one row per peer, or one row
without a peer. The ratio is ours / peer throughput (above 1: ours is faster),
from bytes_per_second or, for work counted in items, items_per_second. A
user counter peak_heap_ratio (peak heap / document size) fills the peak
columns. With --benchmark_repetitions the median aggregate is used.

Runs of the whole path (those with a wall_s counter, see
bench/WholePathBench.cpp) get a table of their own: wall time less the
protocol's fixed waits, the agent's time per answer, peak memory.

    scripts/bench-table.py RESULT.json...
"""
import json
import sys

# The goals the benchmarks track: the least ratio of throughputs to a peer,
# and the most peak heap, as a multiple of the document, for our side.
RATIO_TARGETS = {
    ("ResponsePath", "expat"): 1.0,
    ("XMLTreeCold", "expat"): 1.0,
    ("XMLTreeWarm", "expat"): 2.0,
    ("UTF16ToUTF8", "iconv"): 1.4,
    ("UTF8ToUTF32", "iconv"): 1.7,
    # At most half the time per text.
    ("TimeText", "strptime_timegm"): 2.0,
    ("ResponseWrite", "pugixml"): 1.0,
    # Within three times the time of writing the same bytes with one fwrite.
    ("ResponseWrite", "fwrite"): 1 / 3,
}
PEAK_TARGETS = {
    "ResponsePath": 2.0,
    "XMLTreeCold": 2.0,
    "XMLTreeWarm": 2.0,
    "XMLTreePeak": 2.0,
}

# Name parts that are run settings, not part of the work (arguments, named
# or not, stay).
SETTING_PARTS = {"real_time", "process_time", "manual_time"}
SETTING_PREFIXES = ("min_time:", "min_warmup_time:", "iterations:", "repeats:", "threads:")


def is_setting(part):
    return part in SETTING_PARTS or part.startswith(SETTING_PREFIXES)


def split_name(run_name):
    """(work, side) where side is "ours" or a peer's name."""
    parts = [p for p in run_name.split("/") if not is_setting(p)]
    if len(parts) < 2 or not (parts[1] == "ours" or parts[1].startswith("peer_")):
        return "/".join(parts), "ours"  # a benchmark outside the convention
    side = parts[1][len("peer_"):] if parts[1] != "ours" else "ours"
    return "/".join([parts[0]] + parts[2:]), side


def chosen_runs(benchmarks):
    """The run to report per run_name: the median aggregate if there is one."""
    chosen = {}
    for run in benchmarks:
        name = run.get("run_name", run["name"])
        if run.get("run_type") == "aggregate":
            if run.get("aggregate_name") == "median":
                chosen[name] = run
        elif name not in chosen or chosen[name].get("run_type") != "aggregate":
            chosen[name] = run
    return chosen


class Figures:
    def __init__(self, run):
        self.error = run.get("error_message") if run.get("error_occurred") else None
        self.bytes_rate = run.get("bytes_per_second")
        self.items_rate = run.get("items_per_second")
        self.peak = run.get("peak_heap_ratio")
        self.time = run.get("real_time")
        self.time_unit = run.get("time_unit", "ns")

    def rate(self):
        return self.bytes_rate if self.bytes_rate is not None else self.items_rate

    def text(self):
        if self.error is not None:
            return "error: " + self.error
        if self.bytes_rate is not None:
            return "%.0f MiB/s" % (self.bytes_rate / (1 << 20))
        if self.items_rate:
            return "%.0f ns/item" % (1e9 / self.items_rate)
        return "-"

    def time_text(self):
        if self.error is not None or self.time is None:
            return "-"
        return "%.4g %s" % (self.time, self.time_unit)


def peak_text(figures):
    return "-" if figures is None or figures.peak is None else "%.2fx" % figures.peak


def target_text(work, peer, ratio, ours):
    goals = []
    base = work.split("/")[0]
    least = RATIO_TARGETS.get((base, peer))
    if least is not None:
        met = ratio is not None and ratio >= least
        goals.append(">= %.2fx %s" % (least, "met" if met else "MISSED"))
    most = PEAK_TARGETS.get(base)
    if most is not None and ours is not None and ours.peak is not None:
        goals.append("peak <= %.1fx %s" % (most, "met" if ours.peak <= most else "MISSED"))
    return ", ".join(goals) or "-"


def is_whole_path(run):
    return "wall_s" in run


def rows(results):
    works = {}  # work -> {side: Figures}, in the order first seen
    for benchmarks in results:
        for name, run in chosen_runs(benchmarks).items():
            if is_whole_path(run):
                continue
            work, side = split_name(name)
            works.setdefault(work, {})[side] = Figures(run)
    for work, sides in works.items():
        ours = sides.get("ours")
        peers = [side for side in sides if side != "ours"] or [None]
        for peer in peers:
            theirs = sides.get(peer) if peer is not None else None
            ratio = None
            if ours is not None and theirs is not None and ours.rate() and theirs.rate():
                ratio = ours.rate() / theirs.rate()
            yield [
                work,
                ours.text() if ours is not None else "-",
                ours.time_text() if ours is not None else "-",
                peer or "-",
                theirs.text() if theirs is not None else "-",
                "%.2fx" % ratio if ratio is not None else "-",
                peak_text(ours),
                peak_text(theirs),
                target_text(work, peer, ratio, ours),
            ]


def whole_path_rows(results):
    """One row per run of the whole path: its name parts, then the figures."""
    for benchmarks in results:
        for name, run in chosen_runs(benchmarks).items():
            if not is_whole_path(run):
                continue
            parts = [p for p in name.split("/") if not is_setting(p)]
            tool, items, load = (parts + ["-"] * 4)[1:4]
            if run.get("error_occurred"):
                yield [tool, items, load, "error: " + run.get("error_message", "")] + ["-"] * 8
                continue
            less_waits = run["wall_s"] - run["waits_s"]
            yield [
                tool, items, load,
                "%.2f s" % less_waits,
                "%.2f s" % run["wall_s"],
                "%.0f s" % run["waits_s"],
                "%d/%d" % (run["late"], run["exchanges"]),
                "%.0f ms" % run["answer_ms"],
                "%.0f ms" % run["other_answer_ms"],
                "%.0f MiB" % run["tool_MiB"],
                "%.0f MiB" % run["agent_MiB"],
                "%d" % run["exit"],
            ]


def print_table(header, body):
    table = [header] + body
    widths = [max(len(row[i]) for row in table) for i in range(len(header))]
    for index, row in enumerate(table):
        print("| " + " | ".join(cell.ljust(widths[i]) for i, cell in enumerate(row)) + " |")
        if index == 0:
            print("|" + "|".join("-" * (w + 2) for w in widths) + "|")


def main(paths):
    if not paths:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    results = []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            results.append(json.load(f).get("benchmarks", []))
    body = list(rows(results))
    if body:
        print_table(["work", "ours", "ours time", "peer", "peer's", "ratio", "ours peak",
                     "peer peak", "target"], body)
    whole = list(whole_path_rows(results))
    if whole:
        if body:
            print()
        print_table(["tool", "items", "load", "wall - waits", "wall", "waits", "late/exchanges",
                     "final answer", "other answers", "tool peak", "agent peak", "exit"], whole)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
