"""The reference agent installed in the build's sandbox root and run as a
child of the test, as the agent tests of the C++ suites do it.

The places come from the module the build generates (kve_system_paths, on
the tests' path); the build passes in the environment
  TALLICOR_TEST_INSTALL_AGENT  the script that installs the agent in the sandbox
"""
from __future__ import annotations

import os
import pathlib
import shutil
import signal
import subprocess
import time
from collections.abc import Callable

import kve_system_paths as paths
from tallicor import agent_places

# The sample configuration's site, which the install script subscribes the agent to.
SITE_URL = "http://kve.example.com:52311/cgi-bin/gather.cgi?id=1"
SITE_NAME = "actionsite"
AGENT_PROCESS_NAME = "KVEAgent"

ROOT = pathlib.Path(paths.SANDBOX_ROOT)
BUNDLE = pathlib.Path(paths.SANDBOX_ROOT + paths.AGENT_BUNDLE_PATH)
AGENT = pathlib.Path(paths.SANDBOX_ROOT + paths.AGENT_BINARY_PATH)
SUPPORT = pathlib.Path(paths.SANDBOX_ROOT + paths.AGENT_SUPPORT_DIRECTORY_PATH)
DATA = pathlib.Path(paths.SANDBOX_ROOT + paths.AGENT_DATA_DIRECTORY_PATH)
RESPONSE_DOCUMENT = pathlib.Path(paths.SANDBOX_ROOT + paths.AGENT_RESPONSE_DIRECTORY_PATH,
                                 "response.xml")
PID_FILE = pathlib.Path(paths.SANDBOX_ROOT + paths.AGENT_PID_FILE_PATH)
REQUEST_DIRECTORY = pathlib.Path(paths.SANDBOX_ROOT + paths.AGENT_REQUEST_DIRECTORY_PATH)
_SET_ASIDE = BUNDLE.with_name(BUNDLE.name + ".set-aside-by-tests")


def eventually(condition: Callable[[], bool], limit: float = 5.0) -> bool:
    """Polls condition every few milliseconds until it holds or limit seconds have passed."""
    deadline = time.monotonic() + limit
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.005)
    return True


def _pid_file_content() -> int:
    try:
        return int(PID_FILE.read_text().strip() or 0)
    except (OSError, ValueError):
        return 0


class AgentSandbox:
    """An installation of the agent with one subscribed site; whatever was
    installed in the sandbox before is set aside meanwhile and put back."""

    def __init__(self) -> None:
        self._agent: subprocess.Popen[bytes] | None = None
        if _SET_ASIDE.exists():
            shutil.rmtree(BUNDLE, ignore_errors=True)
        elif BUNDLE.exists():
            BUNDLE.rename(_SET_ASIDE)
        _install_agent("--item-pause-ms", "0")

    def configure(self, item_pause_ms: int) -> None:
        _install_agent("--configuration-only", "--item-pause-ms", str(item_pause_ms))

    def write_document(self, name: str, text: str) -> None:
        folder = DATA / SITE_NAME / "__Compliance"
        folder.mkdir(mode=0o755, parents=True, exist_ok=True)
        (folder / name).write_text(text, encoding="utf-8")

    def start(self) -> None:
        """Starts the agent as a child and returns once it is ready."""
        self._agent = subprocess.Popen([str(AGENT)],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                       env=foreign_environment())
        if not eventually(lambda: _pid_file_content() == self._agent.pid):
            raise RuntimeError("the agent did not get ready")

    def stop(self) -> None:
        if self._agent is not None:
            self._agent.send_signal(signal.SIGTERM)
            self._agent.communicate(timeout=30)
            self._agent = None

    def uninstall(self) -> None:
        self.stop()
        shutil.rmtree(SUPPORT, ignore_errors=True)
        PID_FILE.unlink(missing_ok=True)
        shutil.rmtree(BUNDLE, ignore_errors=True)
        if _SET_ASIDE.exists():
            _SET_ASIDE.rename(BUNDLE)


def _install_agent(*arguments: str) -> None:
    """Runs the build's install script for the sandbox, as the C++ suites and the demo do."""
    subprocess.run([os.environ["TALLICOR_TEST_INSTALL_AGENT"], *arguments],
                   env=foreign_environment(), check=True, timeout=60)


def an_agent_runs() -> bool:
    """True when a process named like the agent runs on this machine (another
    test suite's, say): the interface then takes the agent for running."""
    for status in pathlib.Path("/proc").glob("[0-9]*/comm"):
        try:
            if status.read_text().strip() == AGENT_PROCESS_NAME:
                return True
        except OSError:  # gone meanwhile
            continue
    return False


def use_sandbox_places() -> None:
    """Points the package of this process at the sandbox's places, as the
    library under test has them compiled in."""
    agent_places.ROOT_PREFIX = paths.SANDBOX_ROOT


def foreign_environment() -> dict[str, str]:
    """The environment for programs other than ours under test: without the
    sanitizer run-time that a sanitizer build preloads for the library."""
    environment = dict(os.environ)
    for name in ("LD_PRELOAD", "ASAN_OPTIONS"):
        environment.pop(name, None)
    return environment
