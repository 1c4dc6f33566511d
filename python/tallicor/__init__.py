"""Compliance reports from the KVE agent, through its call interface.

    import tallicor
    report = tallicor.evaluate("http://kve.example.com:52311/cgi-bin/gather.cgi?id=1",
                               "ComplianceDoc.xml")
    for item in report.items:
        print(item.designator, item.result, item.comment)

The interface library ``libtallicor-compliance.so.1`` is loaded on the first
evaluation. ``tallicor.formats`` writes a report as text, JSON, JUnit XML, TAP,
HTML or Prometheus metrics; the command ``tallicor-report`` does both.
"""
import pathlib

from . import project_facts
from .agent_files import DocumentFile
from .report import (ALL_FLAGS, ERROR, FAIL, LIBRARY_NAME, MAX_EVALUATION_MICROSECONDS, PASS,
                     AgentError, AgentResponseError, ComplianceError, Flags, Item, LibraryError,
                     Report, decode_text, evaluate)
from .statuses import AGENT_ERRORS, STATUSES

_FACTS = project_facts.find(pathlib.Path(__file__).parent)
#: The project's version (see project_facts).
__version__ = _FACTS.version if _FACTS else "0+unknown"

__all__ = ["evaluate", "Report", "Item", "DocumentFile", "Flags", "ALL_FLAGS", "ComplianceError",
           "AgentError", "AgentResponseError", "LibraryError", "STATUSES", "AGENT_ERRORS",
           "LIBRARY_NAME", "MAX_EVALUATION_MICROSECONDS", "PASS", "FAIL", "ERROR", "decode_text"]
