"""The configuration of a scheduled evaluation (tallicor-report --config,
and the packaged timer with the file at its fixed place), a TOML file:

    site = "http://kve.example.com:52311/cgi-bin/gather.cgi?id=1"
    document = "Baseline.xml"
    flags = 0                          # optional, as --flags
    waivers = "waivers.toml"           # optional; relative to this file's folder
    fail_on = "failures"               # optional, as --fail-on
    allow_empty = false                # optional, as --allow-empty
    prometheus_items = "failing"       # optional, as --prometheus-items

    [outputs]                          # optional
    state_directory = "..."      # default: the fixed place ReportStateDirectoryPath
    textfile_directory = "..."   # default: NodeExporterTextfileDirectoryPath; "" for none
"""
from __future__ import annotations

import os
import pathlib
from dataclasses import dataclass
from typing import Any

from . import agent_places, project_facts
from .waivers import WaiverError, decoded, read_toml

_FACTS = project_facts.find(pathlib.Path(__file__).parent)
_PATHS = _FACTS.system_paths if _FACTS else {}

#: The fixed places of the scheduled evaluation (below the root prefix).
CONFIG_FILE = agent_places.place(_PATHS.get("ReportConfigFilePath"))
STATE_DIRECTORY = agent_places.place(_PATHS.get("ReportStateDirectoryPath"))
TEXTFILE_DIRECTORY = agent_places.place(_PATHS.get("NodeExporterTextfileDirectoryPath"))

#: The files of the state folder.
LATEST_JSON, PREVIOUS_JSON, LATEST_HTML = "latest.json", "previous.json", "latest.html"
#: The metrics file in the textfile folder; the collector reads "*.prom" only.
METRICS_FILE = "tallicor-report.prom"
#: The state folder's mode when the run makes it (the service's StateDirectoryMode).
STATE_DIRECTORY_MODE = 0o750

PROMETHEUS_ITEMS = ("none", "failing", "all")
FAIL_ON = ("failures", "regressions", "never")
_MAX_FLAGS = 15
_KEYS = {"site", "document", "flags", "waivers", "fail_on", "allow_empty", "prometheus_items",
         "outputs"}
_OUTPUT_KEYS = {"state_directory", "textfile_directory"}
_MAX_FILE_BYTES = 1024 * 1024


class ConfigError(WaiverError):
    """The configuration cannot be used; the message names the file and line."""


@dataclass(frozen=True)
class Config:
    site: str
    document: str
    flags: int = 0
    waivers: str | None = None
    fail_on: str = "failures"
    allow_empty: bool = False
    prometheus_items: str = "failing"
    state_directory: str | None = None
    textfile_directory: str | None = None

    @property
    def metrics_file(self) -> str | None:
        if not self.textfile_directory:
            return None
        return os.path.join(self.textfile_directory, METRICS_FILE)


def _line_of(text: str, key: str) -> int:
    for number, line in enumerate(text.splitlines(), start=1):
        stripped = line.lstrip()
        if stripped.startswith(key) and stripped[len(key):].lstrip().startswith("="):
            return number
    return 1


def _text(data: dict[str, Any], key: str, place: str, text: str, default: str | None) -> str | None:
    value = data.get(key, default)
    if value is not None and not isinstance(value, str):
        raise ConfigError(f"{place}:{_line_of(text, key)}: {key} must be a text")
    return value


def _choice(data: dict[str, Any], key: str, choices: tuple[str, ...], place: str,
            text: str) -> str:
    value = data.get(key, choices[0] if key == "fail_on" else "failing")
    if value not in choices:
        raise ConfigError(f"{place}:{_line_of(text, key)}: {key} must be one of "
                          f"{', '.join(choices)}")
    return str(value)


def parse(text: str, place: str) -> Config:
    data = read_toml(text, place)
    for key in data:
        if key not in _KEYS:
            raise ConfigError(f"{place}:{_line_of(text, key)}: unknown key {key!r} (known: "
                              f"{', '.join(sorted(_KEYS))})")
    for key in ("site", "document"):
        if not isinstance(data.get(key), str) or not data[key]:
            raise ConfigError(f"{place}:{_line_of(text, key)}: {key} must be given, as a text")
    flags = data.get("flags", 0)
    if not isinstance(flags, int) or isinstance(flags, bool) or not 0 <= flags <= _MAX_FLAGS:
        raise ConfigError(f"{place}:{_line_of(text, 'flags')}: flags must be a number from 0 "
                          f"to {_MAX_FLAGS} (a sum of 1, 2, 4 and 8)")
    allow_empty = data.get("allow_empty", False)
    if not isinstance(allow_empty, bool):
        raise ConfigError(f"{place}:{_line_of(text, 'allow_empty')}: allow_empty must be true "
                          "or false")
    outputs = data.get("outputs", {})
    if not isinstance(outputs, dict):
        raise ConfigError(f"{place}:{_line_of(text, 'outputs')}: outputs must be a table")
    for key in outputs:
        if key not in _OUTPUT_KEYS:
            raise ConfigError(f"{place}:{_line_of(text, key)}: unknown key {key!r} in outputs "
                              f"(known: {', '.join(sorted(_OUTPUT_KEYS))})")
    folder = os.path.dirname(os.path.abspath(place))
    waivers = _text(data, "waivers", place, text, None)
    return Config(
        site=data["site"], document=data["document"], flags=flags,
        waivers=os.path.join(folder, waivers) if waivers else None,
        fail_on=_choice(data, "fail_on", FAIL_ON, place, text), allow_empty=allow_empty,
        prometheus_items=_choice(data, "prometheus_items", PROMETHEUS_ITEMS, place, text),
        state_directory=_text(outputs, "state_directory", place, text, STATE_DIRECTORY),
        textfile_directory=_text(outputs, "textfile_directory", place, text, TEXTFILE_DIRECTORY))


def load(path: str) -> Config:
    try:
        with open(path, "rb") as file:
            raw = file.read(_MAX_FILE_BYTES + 1)
    except OSError as error:
        raise ConfigError(f"cannot read the configuration {path}: "
                          f"{error.strerror or error}") from None
    if len(raw) > _MAX_FILE_BYTES:
        raise ConfigError(f"{path}: the configuration is larger than {_MAX_FILE_BYTES} bytes")
    return parse(decoded(raw, path), path)
