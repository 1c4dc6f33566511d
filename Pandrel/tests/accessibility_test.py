"""The panel as a screen reader meets it: through the real accessibility bus
(AT-SPI), its window's tree, the names, roles, descriptions and states of
its controls and values, and the stop button pressed through AT-SPI's action
interface, against the reference agent in the build's sandbox.

    scripts/with-xvfb --accessibility -- python3 accessibility_test.py PANDREL CONTROL_SCRIPT

The build passes in the environment what sandbox.py needs. Exit status 77
(skipped) when not root: the panel would then ask pkexec, which needs an
administrator's password.
"""
from __future__ import annotations

import os
import signal
import subprocess
import sys
import time

import pyatspi

import sandbox

SKIPPED = 77
WAIT_SECONDS = 20.0


def fail(message: str) -> None:
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def wait_for(what: str, find):
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.1)
    fail(f"not found within {WAIT_SECONDS} s: {what}")
    return None


def walk(node):
    yield node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from walk(child)


def application(pid: int):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        try:
            if app is not None and app.get_process_id() == pid and app.childCount > 0:
                return app
        except Exception:  # an application that went meanwhile
            continue
    return None


def controls(app) -> list[tuple[str, str, str, set[str], object]]:
    """(role, name, description, states, node) of every node of the tree."""
    found = []
    for node in walk(app):
        states = {pyatspi.stateToString(s) for s in node.getState().getStates()}
        found.append((node.getRoleName(), node.name, node.description, states, node))
    return found


def one(tree, role: str, name: str):
    matches = [entry for entry in tree if entry[0] == role and entry[1] == name]
    if len(matches) != 1:
        fail(f"{len(matches)} nodes of role {role!r} named {name!r}; the tree:\n" +
             "\n".join(f"  {r!r} {n!r} {d!r} {sorted(s)}" for r, n, d, s, _ in tree))
    return matches[0]


def labelled_by(node) -> list[str]:
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def main() -> None:
    if os.geteuid() != 0:
        print("skipped: needs root, or pkexec would ask for a password", file=sys.stderr)
        sys.exit(SKIPPED)
    if sandbox.an_agent_runs():
        print("skipped: a process named KVEAgent that no test started runs", file=sys.stderr)
        sys.exit(SKIPPED)
    pandrel = sys.argv[1]
    agent = sandbox.AgentSandbox()
    panel = None
    try:
        agent.start()
        environment = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", LANGUAGE="",
                           QT_QPA_PLATFORM="xcb")
        panel = subprocess.Popen([pandrel], env=environment)
        app = wait_for("the panel on the accessibility bus", lambda: application(panel.pid))
        def showing_running():
            tree = controls(app)
            return tree if any(name == "Running" for _, name, _, _, _ in tree) else None

        tree = wait_for("the panel's window showing the running agent", showing_running)

        frame = one(tree, "frame", "Pandrel")
        unnamed = [(role, sorted(states)) for role, name, _, states, _ in tree
                   if role in ("push button", "label", "menu item", "menu") and
                   "showing" in states and not name]
        if unnamed:
            fail(f"controls without a name: {unnamed}")
        for name in ("Stop Agent", "Restart Agent", "Close"):
            role, _, description, states, _ = one(tree, "push button", name)
            if not description:
                fail(f"the button {name!r} has no description")
            if "enabled" not in states or "focusable" not in states:
                fail(f"the button {name!r} is not enabled and focusable: {sorted(states)}")
        values = {
            "Status:": "Running",
            "Installed at:": sandbox.paths.SANDBOX_ROOT + sandbox.paths.AGENT_BUNDLE_PATH,
            "Process ID:": str(agent._agent.pid if agent._agent else ""),
        }
        for label, value in values.items():
            one(tree, "label", label)
            _, _, description, states, node = one(tree, "label", value)
            if not description:
                fail(f"the value {value!r} has no description")
            if "focusable" not in states:
                fail(f"the value {value!r} cannot be reached by keyboard: {sorted(states)}")
            if label not in labelled_by(node):
                fail(f"the value {value!r} is labelled by {labelled_by(node)}, not {label!r}")
        # Without a window manager nothing activates the window: the focus
        # it opens with shows once it is active.
        status = one(tree, "label", "Running")
        if "active" in frame[3] and "focused" not in status[3]:
            fail(f"the window does not open on the agent's state: {sorted(status[3])}")

        stop = one(tree, "push button", "Stop Agent")[4]
        actions = stop.queryAction()
        names = [actions.getName(i) for i in range(actions.nActions)]
        if "Press" not in names:
            fail(f"the stop button offers no Press action: {names}")
        actions.doAction(names.index("Press"))

        def stopped():
            # The agent is this process's child: collected here once it has
            # ended, or the script would wait for a process that lingers.
            if agent._agent is not None:
                agent._agent.poll()
            return showing_stopped()

        def showing_stopped():
            shown = {(role, name) for role, name, _, _, _ in controls(app)}
            return {("label", "Not running"), ("push button", "Start Agent")} <= shown

        wait_for("the window showing the agent stopped", stopped)
        if sandbox._pid_file_content() != 0:
            fail("the agent still runs after Stop")
        print("ok: names, roles, descriptions, buddies, focus and Stop through AT-SPI")
    finally:
        if panel is not None:
            panel.send_signal(signal.SIGTERM)
            panel.wait(timeout=30)
        agent.uninstall()


if __name__ == "__main__":
    main()
