"""One compliance request run through the call interface, and its report."""
from __future__ import annotations

import codecs
import ctypes
import dataclasses
import datetime
import enum
import re
import signal
import socket
import time
from dataclasses import dataclass, field
from typing import Any
from collections.abc import Callable, Iterable, Sequence

from . import agent_files, request_lock, statuses
from .agent_files import DocumentFile
from .signals import ending_signals_mask

#: The run-time name of the call interface library, as installed.
LIBRARY_NAME = "libtallicor-compliance.so.1"

#: Where the dynamic loader looks for it, for messages and --help.
LIBRARY_SEARCH = ("the folders in LD_LIBRARY_PATH, then those ldconfig knows "
                  "(/etc/ld.so.conf, /etc/ld.so.conf.d), then /lib and /usr/lib")

#: The largest evaluation time taken as a number of microseconds: a signed
#: 64-bit count, some 292,000 years. A longer time is no measurement but a
#: fault of the agent's.
MAX_EVALUATION_MICROSECONDS = 2**63 - 1

# Tallicor asks for progress as often as this; the agent expects no more.
_POLL_SECONDS = 1.0

#: The results every agent reports; others are counted under their own name.
PASS, FAIL, ERROR = "Pass", "Fail", "Error"

#: How an item changed since a baseline (Item.change).
REGRESSED, FIXED, STILL_FAILING, NEW, UNCHANGED = (
    "regressed", "fixed", "still-failing", "new", "unchanged")
#: Every change, most urgent first; items gone since are in Report.gone.
CHANGES = (REGRESSED, NEW, STILL_FAILING, FIXED, UNCHANGED)


class Flags(enum.IntFlag):
    """The flag bits of a request, as ``compliance.h`` names them."""

    NONE = 0
    GATHER = 1  #: gather all sites first
    EVALUATE_ALL = 2  #: evaluate every document of the site
    IDLE_CPU_USAGE = 4  #: evaluate at the idle resource level
    ACTIONHINT = 8  #: the document argument is an item designator


ALL_FLAGS = Flags.GATHER | Flags.EVALUATE_ALL | Flags.IDLE_CPU_USAGE | Flags.ACTIONHINT


class ComplianceError(Exception):
    """A call of the interface failed with a negative status: its number, its
    name as compliance.h gives it, a one-line explanation, and the function."""

    def __init__(self, status: int, name: str, message: str, function: str = "") -> None:
        self.status = status
        self.name = name
        self.message = message
        self.function = function
        super().__init__(f"{function or 'a call'} failed with {status} ({name}): {message}")

    @classmethod
    def of(cls, function: str, status: int) -> ComplianceError:
        """The error for a status that function returned."""
        name, message = statuses.status(status)
        return cls(status, name, message, function)


class LibraryError(Exception):
    """The call interface library could not be loaded."""

    def __init__(self, reason: str) -> None:
        self.reason = reason
        super().__init__(
            f"cannot load the call interface library {LIBRARY_NAME} ({reason}); install it "
            f"(Debian package libtallicor-compliance), or make it found: the loader looks in "
            f"{LIBRARY_SEARCH}, so name its folder in LD_LIBRARY_PATH or run ldconfig")


class AgentError(Exception):
    """The agent answered the request with an error number."""

    def __init__(self, error: int) -> None:
        self.error = error
        self.message = statuses.agent_error_meaning(error)
        super().__init__(f"the agent reports error {error}: {self.message}")


class AgentResponseError(Exception):
    """The agent answered with a value no agent should give, such as an
    evaluation time beyond any bound. The request was closed."""


# Bytes that are no UTF-8 stand for their Latin-1 characters, as the agent's
# older callers wrote them.
def _latin1_fallback(error: UnicodeError) -> tuple[str, int]:
    if not isinstance(error, UnicodeDecodeError):
        raise error
    return error.object[error.start:error.end].decode("latin-1"), error.end


codecs.register_error("tallicor-latin1", _latin1_fallback)


def decode_text(raw: bytes | None) -> str:
    """A text of the interface as UTF-8, with Latin-1 for bytes that are no UTF-8."""
    return (raw or b"").decode("utf-8", errors="tallicor-latin1")


# ASCII digits only: int() would also take other scripts' digits and blanks.
_NUMBER = re.compile("[0-9]+")
# At most 19 digits once leading zeros are gone, so that no text, however
# long, is ever converted whole.
_BOUNDED_NUMBER = re.compile("0*([0-9]{1,19})")


def _microseconds(text: str) -> int | None:
    match = _BOUNDED_NUMBER.fullmatch(text)
    if match is None:
        return None
    value = int(match.group(1))
    return value if value <= MAX_EVALUATION_MICROSECONDS else None


def _out_of_range(text: str) -> bool:
    return _NUMBER.fullmatch(text) is not None and _microseconds(text) is None


#: The flags with which the agent answers with the items of several
#: documents, each designator after its document's name and a "/".
SEVERAL_DOCUMENTS = Flags.EVALUATE_ALL | Flags.ACTIONHINT


@dataclass(frozen=True)
class Item:
    """One result item, with the texts the agent wrote for it, and the
    document it came from."""

    designator: str  #: as the agent wrote it: after its document with flags 2 and 8
    result: str
    result_type: str
    evaluation_time: str  #: the text as the agent wrote it
    description: str
    comment: str
    #: The document the item came from; None when the agent did not say.
    document: str | None = None
    #: True when the designator starts with the document and a "/".
    qualified: bool = False
    #: How the item changed since the baseline (CHANGES); None
    #: when the run has no baseline.
    change: str | None = None
    #: The live waiver (waivers.Waiver) that waives this failing item, or None.
    waiver: Any = None

    @classmethod
    def of(cls, texts: Sequence[str], flags: Flags, document: str) -> "Item":
        """The item of the agent's six texts, answering a request for document
        with flags. Items of several documents name theirs before the first
        "/" of the designator (a file name holds none); other items come from
        the requested document."""
        designator, result, result_type, evaluation_time, description, comment = texts
        several = bool(flags & SEVERAL_DOCUMENTS)
        source, slash, _ = designator.partition("/")
        qualified = several and bool(slash) and bool(source)
        return cls(designator, result, result_type, evaluation_time, description, comment,
                   document=source if qualified else None if several else document,
                   qualified=qualified)

    @property
    def local_designator(self) -> str:
        """The designator as its document has it, without the document's name."""
        if self.qualified and self.document is not None:
            return self.designator[len(self.document) + 1:]
        return self.designator

    @property
    def evaluation_time_us(self) -> int | None:
        """The evaluation time in microseconds, or None when the text is no
        number (or one beyond MAX_EVALUATION_MICROSECONDS)."""
        return _microseconds(self.evaluation_time)

    @property
    def passed(self) -> bool:
        return self.result == PASS


def result_counts(items: Iterable[Item]) -> dict[str, int]:
    """The number of items of each result; Pass, Fail and Error always come first."""
    counts = {PASS: 0, FAIL: 0, ERROR: 0}
    for item in items:
        counts[item.result] = counts.get(item.result, 0) + 1
    return counts


@dataclass(frozen=True)
class Report:
    """A finished request: what was asked, when, where, and every result item;
    the agent's version and the documents evaluated, as far as they could be read."""

    url: str
    document: str
    flags: Flags
    started: datetime.datetime
    finished: datetime.datetime
    host: str
    items: Sequence[Item] = field(default_factory=tuple)
    agent_version: str | None = None
    agent_version_problem: str = ""  #: why the version could not be read
    documents: tuple[DocumentFile, ...] = ()
    #: How long the request took, in seconds, as a monotonic clock measured it.
    duration_seconds: float | None = None
    #: The number of items of each change since the baseline; None without one.
    changes: dict[str, int] | None = None
    #: The baseline's items that this run no longer has: (document,
    #: designator as numbered for repeats, old result).
    gone: tuple[tuple[str | None, str, str], ...] = ()
    #: The waivers of the run (waivers.WaiverSummary); None without a waiver file.
    waivers: Any = None

    @property
    def document_names(self) -> tuple[str, ...]:
        """The documents evaluated, in the order of their items; without flags
        2 and 8 the requested one, also when it had no items."""
        if not self.flags & SEVERAL_DOCUMENTS:
            return (self.document,)
        names = dict.fromkeys(item.document for item in self.items if item.document is not None)
        return tuple(names)

    def items_by_document(self) -> dict[str | None, list[Item]]:
        """The items of each document, the documents in the order of
        document_names (each there, also with no items), then None for items
        the agent named no document for."""
        documents: dict[str | None, list[Item]] = {name: [] for name in self.document_names}
        for item in self.items:
            documents.setdefault(item.document, []).append(item)
        return documents

    @property
    def counts(self) -> dict[str, int]:
        """The number of items of each result; Pass, Fail and Error always come first."""
        return result_counts(self.items)

    @property
    def passed(self) -> bool:
        """True when every item passed."""
        return all(item.passed for item in self.items)


class _Library:
    """The five functions of the call interface, with their C types."""

    def __init__(self, path: str) -> None:
        library = ctypes.CDLL(path)
        text, number = ctypes.c_char_p, ctypes.c_int
        self.open = library.COMPLIANCE_Open
        self.open.argtypes = [text, text, ctypes.c_uint]
        self.progress = library.COMPLIANCE_Progress
        self.progress.argtypes = [ctypes.POINTER(number)] * 2
        self.result_count = library.COMPLIANCE_ResultCount
        self.result_count.argtypes = []
        self.indexed_value = library.COMPLIANCE_IndexedValue
        self.indexed_value.argtypes = [ctypes.c_uint] + [ctypes.POINTER(text)] * 6
        self.close = library.COMPLIANCE_Close
        self.close.argtypes = []
        for function in (self.open, self.progress, self.result_count, self.indexed_value, self.close):
            function.restype = number


_library: _Library | None = None


def _loaded() -> _Library:
    global _library
    if _library is None:
        try:
            _library = _Library(LIBRARY_NAME)
        except OSError as error:  # ctypes says what the loader said
            raise LibraryError(str(error)) from None
    return _library



def _checked(function: str, status: int) -> int:
    if status < 0:
        raise ComplianceError.of(function, status)
    return status


def _await_results(library: _Library, on_progress: Callable[[int], None] | None) -> None:
    percent, error = ctypes.c_int(), ctypes.c_int()
    while True:
        state = _checked("COMPLIANCE_Progress", library.progress(percent, error))
        if state == statuses.FINISHED:
            return
        if state == statuses.AGENT_ERROR:
            raise AgentError(error.value)
        if on_progress is not None:
            on_progress(percent.value)
        time.sleep(_POLL_SECONDS)


def _read_items(library: _Library, flags: Flags, document: str) -> tuple[Item, ...]:
    count = _checked("COMPLIANCE_ResultCount", library.result_count())
    items = []
    for index in range(count):
        fields = [ctypes.c_char_p() for _ in range(6)]
        _checked("COMPLIANCE_IndexedValue", library.indexed_value(index, *map(ctypes.byref, fields)))
        item = Item.of([decode_text(value.value) for value in fields], flags, document)
        if _out_of_range(item.evaluation_time):
            raise AgentResponseError(
                f"the agent's answer is out of range: item {index + 1} ({item.designator[:80]!r}) "
                f"has an evaluation time of {len(item.evaluation_time)} digits, beyond the "
                f"{MAX_EVALUATION_MICROSECONDS} microseconds any evaluation can take")
        items.append(item)
    return tuple(items)


def _opened(library: _Library, url: str, document: str, flags: Flags) -> None:
    status = library.open(url.encode(), document.encode(), flags)
    if status == statuses.LOCK_NOT_TAKEN:
        # The interface says no more; what stood in the way is looked up now.
        name, _ = statuses.status(status)
        raise ComplianceError(status, name, f"the request lock was not taken: "
                              f"{request_lock.why_not_taken()}", "COMPLIANCE_Open")
    _checked("COMPLIANCE_Open", status)


def _now() -> datetime.datetime:
    return datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)


def evaluate(url: str, document: str, flags: int = 0,
             on_progress: Callable[[int], None] | None = None) -> Report:
    """Asks the running agent to evaluate a compliance document and reads every result item.

    Opens the request, asks for its progress once a second (calling
    ``on_progress(percent)`` while the agent works), reads the items and
    closes the request: always, also when an exception or Ctrl-C ends the run.

    Raises LibraryError when the interface library cannot be loaded,
    ComplianceError when a call of the interface fails (also the close),
    AgentError when the agent answers with an error number, and
    AgentResponseError when its answer holds a value beyond any bound.
    """
    if not 0 <= flags <= ALL_FLAGS:
        raise ValueError(f"flags {flags} are not a sum of 1, 2, 4 and 8")
    request_flags = Flags(flags)
    library = _loaded()
    started = _now()
    clock = time.monotonic()
    # Ctrl-C and the other ending signals are held back from the open to
    # the close but for the waiting and reading between them, so that an
    # open that succeeds always reaches its close.
    with ending_signals_mask(signal.SIG_BLOCK):
        _opened(library, url, document, request_flags)
        try:
            with ending_signals_mask(signal.SIG_UNBLOCK):
                _await_results(library, on_progress)
                items = _read_items(library, request_flags, document)
        finally:
            closed = library.close()
    _checked("COMPLIANCE_Close", closed)
    report = Report(url=url, document=document, flags=request_flags, started=started,
                    finished=_now(), host=socket.gethostname(), items=items,
                    duration_seconds=time.monotonic() - clock)
    version, version_problem = agent_files.agent_version()
    return dataclasses.replace(
        report, agent_version=version, agent_version_problem=version_problem,
        documents=agent_files.document_files(url, report.document_names))

