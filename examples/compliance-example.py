#!/usr/bin/env python3
"""Asks the KVE agent to evaluate one compliance document and prints one line
per result item.
  compliance-example.py <site gather url> <document>
"""
import ctypes
import sys
import time

from tallicor.statuses import AGENT_ERROR, FINISHED, IN_PROGRESS, SUCCESS

compliance = ctypes.CDLL("libtallicor-compliance.so.1")
text = ctypes.c_char_p
number = ctypes.c_int
compliance.COMPLIANCE_Open.argtypes = [text, text, ctypes.c_uint]
compliance.COMPLIANCE_Progress.argtypes = [ctypes.POINTER(number)] * 2
compliance.COMPLIANCE_IndexedValue.argtypes = [ctypes.c_uint] + [ctypes.POINTER(text)] * 6


def print_results():
    for index in range(compliance.COMPLIANCE_ResultCount()):
        fields = [text() for _ in range(6)]
        if compliance.COMPLIANCE_IndexedValue(index, *map(ctypes.byref, fields)) == SUCCESS:
            designator, result, _, _, description, comment = (
                field.value.decode(errors="replace") for field in fields)
            print(f"{designator} {result}: {description} ({comment})")


def main(url, document):
    status = compliance.COMPLIANCE_Open(url.encode(), document.encode(), 0)
    if status != SUCCESS:
        sys.exit(f"COMPLIANCE_Open: {status}")
    # After a successful open, close whatever happens.
    try:
        percent, error = number(), number()
        while (status := compliance.COMPLIANCE_Progress(percent, error)) == IN_PROGRESS:
            print(f"{percent.value}% done", flush=True)
            time.sleep(1)
        if status == AGENT_ERROR:
            sys.exit(f"the agent reports error {error.value}")
        if status != FINISHED:
            sys.exit(f"COMPLIANCE_Progress: {status}")
        print_results()
    finally:
        compliance.COMPLIANCE_Close()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} <site gather url> <document>")
    main(sys.argv[1], sys.argv[2])
