"""One compliance request run through the call interface, and its report."""
from __future__ import annotations

import array
import codecs
import contextlib
import ctypes
import dataclasses
import datetime
import enum
import functools
import re
import signal
import socket
import time
from dataclasses import dataclass, field
from collections.abc import Callable, Iterable, Iterator, Sequence
from typing import Any, overload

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
# The digits of MAX_EVALUATION_MICROSECONDS.
_LONGEST_TIME_IN_RANGE = len(str(MAX_EVALUATION_MICROSECONDS))

# Tallicor asks for progress as often as this; the agent expects no more.
_POLL_SECONDS = 1.0
# Items read between two reports of how far the reading has come.
_ITEMS_BETWEEN_REPORTS = 1024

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


_LATIN1_FALLBACK = "tallicor-latin1"
codecs.register_error(_LATIN1_FALLBACK, _latin1_fallback)
_decode = bytes.decode


def decode_text(raw: bytes | None) -> str:
    """A text of the interface as UTF-8, with Latin-1 for bytes that are no UTF-8."""
    return (raw or b"").decode("utf-8", errors=_LATIN1_FALLBACK)


# ASCII digits only: int() would also take other scripts' digits and blanks.
_NUMBER = re.compile("[0-9]+")
# At most 19 digits once leading zeros are gone, so that no text, however
# long, is ever converted whole.
_BOUNDED_NUMBER = re.compile("0*([0-9]{1,19})")


def _microseconds(text: str) -> int | None:
    if len(text) < _LONGEST_TIME_IN_RANGE and text.isascii() and text.isdigit():
        return int(text)  # the common case, at a fraction of the cost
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


_new_object = object.__new__
# The fields of an item that hold the agent's six texts, in their order.
_TEXT_FIELDS = ("designator", "result", "result_type", "evaluation_time", "description", "comment")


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
        return cls.made(texts, bool(flags & SEVERAL_DOCUMENTS), document)

    @classmethod
    def made(cls, texts: Sequence[str], several: bool, document: str) -> "Item":
        """Item.of, told whether the flags ask for several documents."""
        source, slash, _ = texts[0].partition("/")
        qualified = several and bool(slash) and bool(source)
        # Made as the generated __init__ would make it, at a fraction of its
        # cost, which counts item by item at a hundred thousand items;
        # fields not set here keep their defaults, which the class holds.
        item = _new_object(cls)
        fields = item.__dict__
        fields.update(zip(_TEXT_FIELDS, texts))
        fields["document"] = source if qualified else None if several else document
        fields["qualified"] = qualified
        return item

    def marked(self, change: str | None, waiver: Any) -> "Item":
        """This item with its change since the baseline and its waiver; made
        as made() makes items, for the same reason."""
        item = _new_object(type(self))
        item.__dict__.update(self.__dict__, change=change, waiver=waiver)
        return item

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


class ItemView(Sequence[Item]):
    """Items read one at a time as they are asked for, none of them held: a
    subclass says how many there are (__len__) and reads the one at an
    index (item_at); a slice is a Selection of them."""

    def __len__(self) -> int:
        raise NotImplementedError

    def item_at(self, index: int) -> Item:
        """The item at index, which is within the sequence."""
        raise NotImplementedError

    @overload
    def __getitem__(self, index: int) -> Item: ...

    @overload
    def __getitem__(self, index: slice) -> Sequence[Item]: ...

    def __getitem__(self, index: int | slice) -> Item | Sequence[Item]:
        count = len(self)
        if isinstance(index, slice):
            return Selection(self, range(count)[index])
        if index < 0:
            index += count
        if not 0 <= index < count:
            raise IndexError("item index out of range")
        return self.item_at(index)


class Selection(Sequence[Item]):
    """Some items of a sequence, by their positions in it: a document's
    items, or those that did not pass, without holding the items themselves."""

    def __init__(self, items: Sequence[Item], positions: Sequence[int]) -> None:
        self._items = items
        self.positions = positions

    def __len__(self) -> int:
        return len(self.positions)

    @overload
    def __getitem__(self, index: int) -> Item: ...

    @overload
    def __getitem__(self, index: slice) -> Sequence[Item]: ...

    def __getitem__(self, index: int | slice) -> Item | Sequence[Item]:
        if isinstance(index, slice):
            return Selection(self._items, self.positions[index])
        return self._items[self.positions[index]]

    def __iter__(self) -> Iterator[Item]:
        items = self._items
        for position in self.positions:
            yield items[position]


@dataclass
class DocumentTally:
    """One document's share of a report: where its items are, their counts
    by result, and their evaluation times added up."""

    positions: array.array[int] = field(default_factory=lambda: array.array("q"))
    counts: dict[str, int] = field(default_factory=lambda: {PASS: 0, FAIL: 0, ERROR: 0})
    microseconds: int = 0


@dataclass
class Tally:
    """What a report's summaries need, from one pass over its items: the
    counts by result, each document's tally in the order of its first item
    (None for items of no named document), and where the items are that
    did not pass."""

    counts: dict[str, int]
    documents: dict[str | None, DocumentTally]
    not_passed: array.array[int]

    @classmethod
    def of(cls, items: Iterable[Item]) -> Tally:
        tally = cls({PASS: 0, FAIL: 0, ERROR: 0}, {}, array.array("q"))
        for position, item in enumerate(items):
            tally.add(position, item.result, item.document, item.evaluation_time_us)
        return tally

    def add(self, position: int, result: str, document: str | None,
            microseconds: int | None) -> None:
        """Counts in the item at position, of that result and document."""
        counts = self.counts
        counts[result] = counts.get(result, 0) + 1
        tally = self.documents.get(document)
        if tally is None:
            tally = self.documents[document] = DocumentTally()
        tally.positions.append(position)
        tally.counts[result] = tally.counts.get(result, 0) + 1
        tally.microseconds += microseconds or 0
        if result != PASS:
            self.not_passed.append(position)


def document_names(flags: Flags, document: str, tally: Tally) -> tuple[str, ...]:
    """The documents evaluated, in the order of their items; without flags
    2 and 8 the requested one, also when it had no items."""
    if not flags & SEVERAL_DOCUMENTS:
        return (document,)
    return tuple(name for name in tally.documents if name is not None)


@dataclass(frozen=True)
class Report:
    """A finished request: what was asked, when, where, and every result item;
    the agent's version and the documents evaluated, as far as they could be read.

    The items are any sequence: a tuple, or the results of a request still
    open, read from the library one at a time (see requested()). The
    summaries come from one pass over them, made once."""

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

    @functools.cached_property
    def tally(self) -> Tally:
        """The summaries of the items, from one pass over them."""
        return Tally.of(self.items)

    def summed_up_as(self, tally: Tally) -> Report:
        """This report, with the summaries of a pass already made over its items."""
        self.__dict__["tally"] = tally  # where cached_property keeps it
        return self

    @property
    def document_names(self) -> tuple[str, ...]:
        """The documents evaluated, in the order of their items; without flags
        2 and 8 the requested one, also when it had no items."""
        return document_names(self.flags, self.document, self.tally)

    def items_by_document(self) -> dict[str | None, Sequence[Item]]:
        """The items of each document, the documents in the order of
        document_names (each there, also with no items), then None for items
        the agent named no document for."""
        documents: dict[str | None, Sequence[Item]] = {
            name: () for name in self.document_names}
        for name, tally in self.tally.documents.items():
            documents[name] = Selection(self.items, tally.positions)
        return documents

    @property
    def not_passed(self) -> Sequence[Item]:
        """The items that did not pass, in their order."""
        return Selection(self.items, self.tally.not_passed)

    @property
    def counts(self) -> dict[str, int]:
        """The number of items of each result; Pass, Fail and Error always come first."""
        return dict(self.tally.counts)

    @property
    def passed(self) -> bool:
        """True when every item passed."""
        return not self.tally.not_passed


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
        # No argument types declared: it is called item by item, where
        # converting declared arguments would cost more than the call.
        # Results, its one caller, makes its arguments: an index below the
        # count, and six references to c_char_p.
        self.indexed_value = library.COMPLIANCE_IndexedValue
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


class Results(ItemView):
    """The items of the response of an open request, read from the library
    one at a time whenever one is asked for: the library holds the
    response, so no item is kept here. Valid until the request is closed;
    reading an item after that raises RequestClosed."""

    def __init__(self, library: _Library, flags: Flags, document: str) -> None:
        self._count = _checked("COMPLIANCE_ResultCount", library.result_count())
        self._indexed_value: Callable[..., int] | None = library.indexed_value
        self._fields = [ctypes.c_char_p() for _ in range(6)]
        self._references = [ctypes.byref(value) for value in self._fields]
        self._flags = flags
        self._several = bool(flags & SEVERAL_DOCUMENTS)
        self._document = document
        #: Called with the position of every item read, when set.
        self.on_read: Callable[[int], None] | None = None

    def close(self) -> None:
        """Forgets the library's response, which its close takes away."""
        self._indexed_value = None

    def __len__(self) -> int:
        return self._count

    def item_at(self, index: int) -> Item:
        return self._read(index)

    def __iter__(self) -> Iterator[Item]:
        for index in range(self._count):
            yield self._read(index)

    def tally(self) -> Tally:
        """The summaries of the items (Tally.of), read from the library
        without making items: only the texts a tally needs are decoded."""
        tally = Tally({PASS: 0, FAIL: 0, ERROR: 0}, {}, array.array("q"))
        several = self._several
        designator, result, _, time_text = self._fields[:4]
        # Results and documents are few: each decoded once.
        texts: dict[bytes, str] = {}
        documents: dict[bytes, str | None] = {}
        for index in range(self._count):
            self._fetch(index)
            document: str | None = self._document
            if several:
                # A "/" is one byte in UTF-8 and Latin-1 alike: the part
                # before it decodes as it would in the whole designator.
                source, slash, _ = (designator.value or b"").partition(b"/")
                key = source if slash else b""
                if key not in documents:
                    documents[key] = decode_text(source) if slash and source else None
                document = documents[key]
            raw_time = time_text.value or b""
            if raw_time.isdigit() and len(raw_time) < _LONGEST_TIME_IN_RANGE:
                microseconds: int | None = int(raw_time)  # the common case, at once
            else:
                microseconds = self._microseconds(index, decode_text(raw_time),
                                                  decode_text(designator.value))
            raw_result = result.value or b""
            if raw_result not in texts:
                texts[raw_result] = decode_text(raw_result)
            tally.add(index, texts[raw_result], document, microseconds)
        return tally

    def _fetch(self, index: int) -> None:
        if self._indexed_value is None:
            raise RequestClosed("the request is closed: its results are gone")
        status = self._indexed_value(index, *self._references)
        if status < 0:
            raise ComplianceError.of("COMPLIANCE_IndexedValue", status)

    def _read(self, index: int) -> Item:
        self._fetch(index)
        item = Item.made([_decode(value.value or b"", "utf-8", _LATIN1_FALLBACK)
                          for value in self._fields], self._several, self._document)
        time_text = item.evaluation_time
        # Fewer digits are always in range: the test costs nothing then.
        if len(time_text) >= _LONGEST_TIME_IN_RANGE:
            self._microseconds(index, time_text, item.designator)
        if self.on_read is not None:
            self.on_read(index)
        return item

    @staticmethod
    def _microseconds(index: int, time_text: str, designator: str) -> int | None:
        """The evaluation time of the item at index; an error of the agent's
        when it is a number beyond any evaluation's time."""
        if _out_of_range(time_text):
            raise AgentResponseError(
                f"the agent's answer is out of range: item {index + 1} ({designator[:80]!r}) "
                f"has an evaluation time of {len(time_text)} digits, beyond the "
                f"{MAX_EVALUATION_MICROSECONDS} microseconds any evaluation can take")
        return _microseconds(time_text)


class RequestClosed(Exception):
    """An item of a request was asked for after the request was closed."""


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


@contextlib.contextmanager
def requested(url: str, document: str, flags: int = 0,
              on_progress: Callable[[int], None] | None = None,
              on_item: Callable[[int, int], None] | None = None) -> Iterator[Report]:
    """Asks the running agent to evaluate a compliance document; the report
    while the request stays open, its items read from the library's
    response as they are asked for (Results). The request is closed when
    the block is left: always, also when an exception or Ctrl-C ends it.

    Opens the request, asks for its progress once a second (calling
    ``on_progress(percent)`` while the agent works), and makes one pass over
    the items for the report's summaries, before the block runs: an answer
    beyond any bound is found then. After that pass ``on_item(done, total)``
    tells now and then how far the reading has come: done is the number of
    the last item read.

    Raises LibraryError when the interface library cannot be loaded,
    ComplianceError when a call of the interface fails (also the close,
    once the block is done), AgentError when the agent answers with an
    error number, and AgentResponseError when its answer holds a value
    beyond any bound.
    """
    if not 0 <= flags <= ALL_FLAGS:
        raise ValueError(f"flags {flags} are not a sum of 1, 2, 4 and 8")
    request_flags = Flags(flags)
    library = _loaded()
    started = _now()
    clock = time.monotonic()
    # Ctrl-C and the other ending signals are held back from the open to
    # the close but for the waiting, reading and writing between them, so
    # that an open that succeeds always reaches its close.
    with ending_signals_mask(signal.SIG_BLOCK):
        _opened(library, url, document, request_flags)
        results: Results | None = None
        try:
            with ending_signals_mask(signal.SIG_UNBLOCK):
                _await_results(library, on_progress)
                results = Results(library, request_flags, document)
                finished = _now()
                duration = time.monotonic() - clock
                tally = results.tally()  # the summaries' pass
                if on_item is not None:
                    results.on_read = _now_and_then(on_item, len(results))
                version, version_problem = agent_files.agent_version()
                names = document_names(request_flags, document, tally)
                yield Report(url=url, document=document, flags=request_flags, started=started,
                             finished=finished, host=socket.gethostname(), items=results,
                             agent_version=version, agent_version_problem=version_problem,
                             documents=agent_files.document_files(url, names),
                             duration_seconds=duration).summed_up_as(tally)
        finally:
            if results is not None:
                results.close()
            closed = library.close()
    _checked("COMPLIANCE_Close", closed)


def _now_and_then(on_item: Callable[[int, int], None], total: int) -> Callable[[int], None]:
    def read(index: int) -> None:
        if index % _ITEMS_BETWEEN_REPORTS == 0 or index + 1 == total:
            on_item(index + 1, total)
    return read


def evaluate(url: str, document: str, flags: int = 0,
             on_progress: Callable[[int], None] | None = None) -> Report:
    """Asks the running agent to evaluate a compliance document and reads every result item.

    Opens the request, asks for its progress once a second (calling
    ``on_progress(percent)`` while the agent works), reads the items and
    closes the request: always, also when an exception or Ctrl-C ends the run.
    The report holds every item; requested() reads them one at a time.

    Raises LibraryError when the interface library cannot be loaded,
    ComplianceError when a call of the interface fails (also the close),
    AgentError when the agent answers with an error number, and
    AgentResponseError when its answer holds a value beyond any bound.
    """
    with requested(url, document, flags, on_progress) as report:
        items = tuple(report.items)
    return dataclasses.replace(report, items=items)
