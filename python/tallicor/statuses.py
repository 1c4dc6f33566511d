"""The numbers the compliance call interface and the agent answer with, by name.

The status names and meanings are those of ``tallicor/compliance.h``; the
agent's error numbers are those of the reference agent (``KVEAgent(8)``),
which any KVE agent shares for -22.
"""
from __future__ import annotations

from typing import NamedTuple


class Status(NamedTuple):
    """One status of the call interface: its name and what it means."""

    name: str
    meaning: str


SUCCESS = 0
FINISHED = 1
AGENT_ERROR = 2
IN_PROGRESS = 3
#: From COMPLIANCE_Open: the request lock was not taken.
LOCK_NOT_TAKEN = -6

#: Every status the five functions return, by value.
STATUSES: dict[int, Status] = {
    SUCCESS: Status("COMPLIANCE_SUCCESS", "success"),
    FINISHED: Status("COMPLIANCE_FINISHED", "the agent has finished; results are held"),
    AGENT_ERROR: Status("COMPLIANCE_AGENT_ERROR", "the agent reports an error"),
    IN_PROGRESS: Status("COMPLIANCE_WORKING", "the agent is still working"),
    -1: Status("COMPLIANCE_NOT_INSTALLED", "the agent is not installed"),
    -2: Status("COMPLIANCE_NOT_RUNNING", "the agent is installed but not running"),
    -3: Status("COMPLIANCE_NOT_TAKEN", "the agent did not take the request in time"),
    -4: Status("COMPLIANCE_NOT_CONFIGURED", "the agent is not configured"),
    -5: Status("COMPLIANCE_REQUEST_WAITING", "a request document is already waiting for the agent"),
    LOCK_NOT_TAKEN: Status("COMPLIANCE_LOCK_NOT_TAKEN",
                           "the request lock was not taken, or no request is open"),
    -7: Status("COMPLIANCE_NO_VALID_RESPONSE", "no valid response came from the agent in time"),
    -8: Status("COMPLIANCE_NO_RESULTS", "no results are held"),
    -9: Status("COMPLIANCE_UNUSABLE_VERSION", "the agent's version cannot be read or is too old"),
    -15: Status("COMPLIANCE_ALREADY_OPEN", "a request is already open in this process"),
    -16: Status("COMPLIANCE_EXCHANGE_FAILED", "the exchange failed while waiting"),
    -17: Status("COMPLIANCE_WRITE_FAILED", "the request document could not be written"),
    -19: Status("COMPLIANCE_OTHER_FAILURE", "any other failure"),
    -20: Status("COMPLIANCE_INDEX_OUT_OF_RANGE", "index not below the number of results"),
}

NOT_AVAILABLE_RIGHT_NOW = -22

#: The error numbers an agent reports in a progress answer, by value.
AGENT_ERRORS: dict[int, str] = {
    NOT_AVAILABLE_RIGHT_NOW: "the results are not available right now "
                             "(no request is open, or its evaluation could not be started)",
    -40: "the URL is not the gather URL of a subscribed site",
    -41: "the site has no such document (with flag 8: no item so designated)",
    -42: "a document the request needs cannot be read or is no valid compliance document",
    -43: "the request document itself could not be read",
    -44: "the agent could not write its answer (its response folder may be full)",
}


def status(value: int) -> Status:
    """The name and meaning of a status, also of one no header lists."""
    return STATUSES.get(value, Status(f"COMPLIANCE_STATUS_{value}", "a status this package does not know"))


def agent_error_meaning(error: int) -> str:
    """A one-line explanation of an error number the agent reported."""
    return AGENT_ERRORS.get(error, "an error number this package does not know")
