"""Why the request lock was not taken, found out after the open failed with
-6: the call interface says only that, and a user needs to know whether to
wait, to ask for other rights, or to start the agent first. The library
looks and describes (tallicor_describe_lock_refusal, beside the five
functions of the call interface), so that the reasons and their phrases are
the Tallicor tool's, written once."""
from __future__ import annotations

import ctypes

# Room for any phrase with a path of ordinary length; a longer one is asked
# for again at its full length.
_FIRST_ROOM = 1024


def why_not_taken() -> str:
    """The reason, as one phrase (the same as the Tallicor tool's)."""
    # Imported here: the report module imports this one.
    from .report import LIBRARY_NAME, decode_text
    try:
        describe = ctypes.CDLL(LIBRARY_NAME).tallicor_describe_lock_refusal
    except (OSError, AttributeError):  # a library without it, or none at all
        return "the call interface library does not say why"
    describe.argtypes = [ctypes.c_char_p, ctypes.c_uint]
    describe.restype = ctypes.c_int
    room = _FIRST_ROOM
    while True:
        text = ctypes.create_string_buffer(room)
        length = describe(text, room)
        if length < 0:
            return "the call interface library could not say why"
        if length < room:
            return decode_text(text.value)
        room = length + 1
