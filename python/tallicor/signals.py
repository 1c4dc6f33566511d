"""The signals that end a run (Ctrl-C, and the requests to end that service
managers and closed terminals send), held back over the steps that must not
be cut in two: an open request and its close, a temporary file and the name
that lets it be found again."""
from __future__ import annotations

import contextlib
import signal
import threading
from collections.abc import Iterator

ENDING_SIGNALS = frozenset({signal.SIGINT, signal.SIGTERM, signal.SIGHUP})


@contextlib.contextmanager
def ending_signals_mask(how: int) -> Iterator[None]:
    """Blocks (SIG_BLOCK) or lets through (SIG_UNBLOCK) the ending signals
    for the block. Only the main thread sees them, so elsewhere there is
    nothing to do. A signal held back is handled once the block is left."""
    if threading.current_thread() is not threading.main_thread():
        yield
        return
    before = signal.pthread_sigmask(how, ENDING_SIGNALS)
    try:
        yield
    finally:
        signal.pthread_sigmask(signal.SIG_SETMASK, before)
