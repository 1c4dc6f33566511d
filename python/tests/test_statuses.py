"""The package's table of the agent's error numbers against the header the
agents are built from: a number one side adds is named by the other."""
from __future__ import annotations

import pathlib
import re

from tallicor import statuses

HEADER = pathlib.Path(__file__).resolve().parents[2] / "Tallicor" / "Protocol" / "AgentErrorNumbers.h"


def test_every_agent_error_number_is_named() -> None:
    numbers = {int(number) for number in re.findall(r"^\s*k\w+ = (-\d+),", HEADER.read_text(), re.M)}
    assert numbers, HEADER
    assert numbers == set(statuses.AGENT_ERRORS)
    assert "could not write its answer" in statuses.agent_error_meaning(-44)
