"""A run as the options or the configuration ask for it: every file it reads
(baseline, waivers, configuration) checked before the request, the report
annotated with its changes and waivers, and what a configured run keeps."""
from __future__ import annotations

import argparse
import datetime
import functools
from collections.abc import Callable
from dataclasses import dataclass

from . import agent_files, config, continuity, formats, output, scheduled, waivers
from .formats.prometheus import DEFAULT_ITEMS, ITEM_CHOICES, failed_run
from .report import AgentError, AgentResponseError, ComplianceError, LibraryError, Report


def add_arguments(parser: argparse.ArgumentParser, place: Callable[[str], str]) -> None:
    """The options of baselines, waivers, --fail-on and per-item series."""
    parser.add_argument("--baseline", metavar="FILE", type=place,
                        help="the JSON report of an earlier run of the same site: each item "
                             "is classed as regressed, fixed, still failing, new or "
                             "unchanged, and items gone since are listed")
    parser.add_argument("--waivers", metavar="FILE", type=place,
                        help="a TOML file of waivers: a failing item under a live waiver is "
                             "reported as Waived with its reason and does not fail the run")
    parser.add_argument("--fail-on", choices=continuity.FAIL_ON, default=None,
                        help="which items make the exit status 2: any failing one "
                             "(failures, the default), one that regressed or is new "
                             "(regressions), or none (never)")
    parser.add_argument("--prometheus-items", choices=ITEM_CHOICES,
                        default=None, help="which items get a series of their own in the "
                                           "prometheus format (default failing: those that "
                                           "did not pass)")


class Refused(Exception):
    """A file the run needs cannot be used: exit 64 before any request."""


@dataclass(frozen=True)
class Plan:
    """What a run asks for, every file it reads checked before the request."""

    url: str
    document: str
    flags: int
    allow_empty: bool
    fail_on: str
    prometheus_items: str
    baseline: continuity.Baseline | None = None
    waivers: tuple[waivers.Waiver, ...] | None = None
    waiver_source: str = ""
    settings: config.Config | None = None

    def annotated(self, report: Report) -> Report:
        waiver_set = (None if self.waivers is None else
                      waivers.waiver_set(self.waivers, report.finished.date(), self.waiver_source))
        return continuity.annotated(report, self.baseline, waiver_set)


_CONFIG_EXCLUDES = ("flags", "baseline", "waivers")


def plan_of(arguments: argparse.Namespace, parser: argparse.ArgumentParser) -> Plan:
    """The run the arguments ask for; a usage error for a wrong combination,
    Refused for a file that cannot be used."""
    try:
        if arguments.config is None:
            url, document = arguments.c
            return Plan(url, document, arguments.flags or 0, arguments.allow_empty,
                        arguments.fail_on or "failures",
                        arguments.prometheus_items or DEFAULT_ITEMS,
                        baseline=(continuity.load_baseline(arguments.baseline, url)
                                  if arguments.baseline is not None else None),
                        waivers=(waivers.load(arguments.waivers)
                                 if arguments.waivers is not None else None),
                        waiver_source=arguments.waivers or "")
        given = [name for name in _CONFIG_EXCLUDES if getattr(arguments, name) is not None]
        if given:
            parser.error(f"--config names the site, flags, baseline and waivers itself; "
                         f"leave out {', '.join('--' + name for name in given)}")
        settings = config.load(arguments.config)
        return Plan(settings.site, settings.document, settings.flags,
                    settings.allow_empty or arguments.allow_empty,
                    arguments.fail_on or settings.fail_on,
                    arguments.prometheus_items or settings.prometheus_items,
                    baseline=scheduled.baseline(settings),
                    waivers=waivers.load(settings.waivers) if settings.waivers else None,
                    waiver_source=settings.waivers or "", settings=settings)
    except (continuity.BaselineError, waivers.WaiverError) as error:
        raise Refused(str(error)) from None


def chosen(format_name: str, plan: Plan) -> formats.Format:
    """The format the run writes, with the plan's per-item series for prometheus."""
    return formats.FORMATS[format_name].with_items(plan.prometheus_items)


def keep(plan: Plan, report: Report, kept: scheduled.Kept) -> None:
    """With --config: the metrics for the textfile folder, and the reports
    for the state folder, each written while the request is open and put in
    place by kept.finish()."""
    if plan.settings is None:
        return
    metrics = plan.settings.metrics_file
    if metrics is not None:
        kept.write(metrics, functools.partial(chosen("prometheus", plan).write, report))
    scheduled.keep(plan.settings, kept, functools.partial(chosen("json", plan).write, report),
                   functools.partial(chosen("html", plan).write, report))


# Why a run gave no report, as its metrics name it.
_FAILURE_REASONS: tuple[tuple[type[BaseException], str], ...] = (
    (LibraryError, "library"), (ComplianceError, "request"), (AgentError, "agent"),
    (AgentResponseError, "agent_answer"))


def failure_reason(error: BaseException) -> str:
    return next((name for kind, name in _FAILURE_REASONS if isinstance(error, kind)), "request")


def compared(arguments: argparse.Namespace) -> tuple[Plan, Report]:
    """For diff: the later report annotated against the earlier one;
    Refused when either, or the waivers, cannot be used."""
    try:
        new = continuity.read_document(arguments.new, "report")
        url = new["request"]["url"]
        plan = Plan(url, "", 0, True, arguments.fail_on, arguments.prometheus_items,
                    baseline=continuity.load_baseline(arguments.old, url),
                    waivers=waivers.load(arguments.waivers) if arguments.waivers else None,
                    waiver_source=arguments.waivers or "")
    except (continuity.BaselineError, waivers.WaiverError) as error:
        raise Refused(str(error)) from None
    return plan, plan.annotated(continuity.report_of(new))


def failure_metrics(plan: Plan | None, format_name: str, destination: output.Destination | None,
                    reason: str) -> str | None:
    """A failed run still replaces its metrics, so that no earlier run's
    counts stay behind and the failure shows: in the textfile folder with
    --config, and in the report itself with --format prometheus."""
    if plan is None:
        return None
    version, _ = agent_files.agent_version()
    text = failed_run(
        plan.url, reason, datetime.datetime.now(datetime.timezone.utc), version).encode()
    try:
        if plan.settings is not None and plan.settings.metrics_file is not None:
            scheduled.replace_file(plan.settings.metrics_file, text)
        if format_name == "prometheus" and destination is not None:
            destination.discard()
            destination.write(text)
            destination.finish()
    except output.ReaderGone:
        pass  # the run's own failure is the one to report
    except output.OutputError as error:
        return str(error)
    return None
