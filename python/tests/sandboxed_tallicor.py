"""tallicor-report as the tests run it: the agent's version file and
documents read below the build's sandbox root, the one the library and the
agent under test were built with, never at an installation's places.

    python3 sandboxed_tallicor.py ARGUMENTS...
"""
from __future__ import annotations

import runpy

import tallicor.agent_files
from sandbox import ROOT

tallicor.agent_files.ROOT_PREFIX = str(ROOT)
runpy.run_module("tallicor", run_name="__main__", alter_sys=True)
