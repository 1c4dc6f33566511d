#!/usr/bin/env python3
"""tallicor-report beside Tallicor on the same request: one request over
1,000, 10,000 and 100,000 items in three documents of the subscribed site
(flag 2: every document), through the reference agent installed in the
build's sandbox, as WholePathBench sets it up. For each size, Tallicor runs,
then tallicor-report in every format (the source tree's package over the
build's sandboxed library, as its tests run it, writing to a file); each
run's peak resident memory and CPU time (user + system) come from GNU time,
which runs the tool: its own small image is all a child of it inherits,
where a child of this process would count this process's memory too.

The protocol's waits (about 3 s a request) cost no CPU, so CPU time compares
the work each tool does. Targets for tallicor-report in every format: a peak
of at most 64 MiB and at most 1 s of CPU time at 100,000 items; each row says
"met" or "MISSED".

    python3 bench/ReportBench.py [--build-dir build-bench] [--sizes 1000 ...]
                                 [--formats text json ...]
"""
from __future__ import annotations

import argparse
import os
import pathlib
import subprocess
import sys
import tempfile
from dataclasses import dataclass

SOURCE = pathlib.Path(__file__).resolve().parents[1]
SIZES = (1000, 10_000, 100_000)
FORMATS = ("text", "json", "junit", "tap", "html", "prometheus")
PEAK_TARGET_MIB = 64
CPU_TARGET_SECONDS = 1.0
# The size the targets are set for; smaller ones are shown against them too.
TARGET_SIZE = 100_000
DOCUMENTS = ("A.xml", "B.xml", "C.xml")
EVERY_DOCUMENT = "2"
# Ordinary items, as WholePathBench makes them: a designator, a sentence,
# one quick check of this machine; but every fourth fails, so that the
# failures' parts of each format (recap, failure elements) are measured too.
CHECKS = ('<FileExists Path="/etc/passwd"/>', '<FileAbsent Path="/etc/hosts.equiv"/>',
          '<FileModeAtMost Path="/etc/passwd" Mode="0644"/>',
          '<FileAbsent Path="/etc/passwd"/>')
DESCRIPTIONS = ("The account database exists", "No host is trusted without a password",
                "Only root may change the account database",
                "The account database is gone (fails on purpose)")


@dataclass(frozen=True)
class Run:
    tool: str
    items: int
    peak_mib: float
    cpu_seconds: float
    wall_seconds: float
    status: int


def _item(number: int) -> str:
    designator = f"BENCH-{number:06d}"
    return (f'\t<Item Designator="{designator}">\n\t\t<Description>'
            f"{DESCRIPTIONS[number % 4]} ({designator})</Description>\n\t\t"
            f"{CHECKS[number % 4]}\n\t</Item>\n")


def _documents(items: int) -> dict[str, str]:
    texts, start = {}, 0
    for number, name in enumerate(DOCUMENTS):
        end = items * (number + 1) // len(DOCUMENTS)
        body = "".join(_item(n) for n in range(start, end))
        texts[name] = (f'<?xml version="1.0"?>\n<ComplianceDocument Version="1.0">\n{body}'
                       "</ComplianceDocument>\n")
        start = end
    return texts


def _timed(command: list[str], environment: dict[str, str], folder: pathlib.Path,
           tool: str, items: int) -> Run:
    figures = folder / "time"
    run = subprocess.run(["/usr/bin/time", "-f", "%M %U %S %e", "-o", str(figures), *command],
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=environment,
                         timeout=600, check=False)
    words = figures.read_text().split()[-4:]
    peak_kib, user, system, wall = (float(word) for word in words)
    if run.returncode not in (0, 2):
        print(f"bench: {tool} exited with {run.returncode}: {run.stderr.decode()[:300]}",
              file=sys.stderr)
    return Run(tool, items, peak_kib / 1024, user + system, wall, run.returncode)


def _measure(build: pathlib.Path, items: int, formats: list[str]) -> list[Run]:
    from sandbox import SITE_URL, AgentSandbox, foreign_environment  # needs the build's places

    sandbox = AgentSandbox()
    try:
        for name, text in _documents(items).items():
            sandbox.write_document(name, text)
        sandbox.start()
        tallicor = [str(build / "Tallicor/sandboxed/Tallicor"), "-c", SITE_URL, DOCUMENTS[0],
                    EVERY_DOCUMENT]
        with tempfile.TemporaryDirectory(prefix="report-bench-") as name:
            folder = pathlib.Path(name)
            plain = foreign_environment()
            # The agent gathers the documents for its first request: not measured.
            subprocess.run(tallicor, stdout=subprocess.DEVNULL, env=plain, timeout=600, check=True)
            runs = [_timed(tallicor, plain, folder, "Tallicor", items)]
            # With its bytecode cached, as an installed package has it (the
            # cache kept in the build, not beside the sources); the first run
            # writes it and is not measured.
            report = dict(plain, PYTHONPATH=os.environ["PYTHONPATH"],
                          LD_LIBRARY_PATH=str(build / "Tallicor/sandboxed"),
                          PYTHONPYCACHEPREFIX=str(build / "report-bench-bytecode"))
            report.pop("PYTHONDONTWRITEBYTECODE", None)
            subprocess.run([sys.executable, str(SOURCE / "python/tests/report_command.py"),
                            "--version"], stdout=subprocess.DEVNULL, env=report, timeout=60,
                           check=True)
            for format_name in formats:
                command = [sys.executable, str(SOURCE / "python/tests/report_command.py"),
                           "-c", SITE_URL, DOCUMENTS[0], "--flags", EVERY_DOCUMENT,
                           "--format", format_name, "--output", str(folder / f"report.{format_name}")]
                runs.append(_timed(command, report, folder, f"tallicor-report {format_name}", items))
        return runs
    finally:
        sandbox.uninstall()


def _mark(met: bool) -> str:
    return "met" if met else "MISSED"


def _table(runs: list[Run]) -> str:
    header = (f"{'items':>8}  {'tool':<28} {'peak MiB':>9} {'CPU s':>7} {'wall s':>7} "
              f"{'exit':>4}  {'peak<=64MiB':<11} {'CPU<=1s':<7}")
    lines = [header, "-" * len(header)]
    for run in runs:
        targets = ""
        if run.tool != "Tallicor":
            targets = (f"{_mark(run.peak_mib <= PEAK_TARGET_MIB):<11} "
                       f"{_mark(run.cpu_seconds <= CPU_TARGET_SECONDS):<7}")
            if run.items != TARGET_SIZE:
                targets += "  (target set at 100,000)"
        lines.append(f"{run.items:>8,}  {run.tool:<28} {run.peak_mib:>9.1f} {run.cpu_seconds:>7.2f} "
                     f"{run.wall_seconds:>7.2f} {run.status:>4}  {targets}".rstrip())
    return "\n".join(lines)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build-dir", default="build-bench", type=pathlib.Path)
    parser.add_argument("--sizes", nargs="+", type=int, default=list(SIZES))
    parser.add_argument("--formats", nargs="+", choices=FORMATS, default=list(FORMATS))
    arguments = parser.parse_args()
    build = (SOURCE / arguments.build_dir).resolve()
    # The tests' fixtures and the build's places, as the package's tests have them.
    os.environ["PYTHONPATH"] = os.pathsep.join(
        [str(SOURCE / "python"), str(SOURCE / "python/tests"), str(build / "generated")])
    os.environ["TALLICOR_TEST_INSTALL_AGENT"] = str(build / "ReferenceAgent/sandboxed/install-agent")
    sys.path[:0] = os.environ["PYTHONPATH"].split(os.pathsep)
    runs = []
    for items in arguments.sizes:
        print(f"bench: {items:,} items", file=sys.stderr)
        runs += _measure(build, items, arguments.formats)
    print(_table(runs))
    return 0


if __name__ == "__main__":
    sys.exit(main())
