"""The agent's version and documents as a report reads them: at the fixed
places, and only what is safe to read there."""
from __future__ import annotations

import hashlib
import os
import pathlib
import plistlib
import re

import pytest

from tallicor import agent_files, agent_places

SYSTEM_PATHS = pathlib.Path(__file__).resolve().parents[2] / "cmake/SystemPaths.cmake"
URL = "http://kve.example.com/gather?id=1"


@pytest.fixture
def root(tmp_path, monkeypatch) -> pathlib.Path:
    """An installation below a folder of the test: a version file, and a
    configuration with the site's folder."""
    monkeypatch.setattr(agent_places, "ROOT_PREFIX", str(tmp_path))
    version = tmp_path / agent_places.VERSION_FILE.lstrip("/")
    version.parent.mkdir(parents=True)
    version.write_bytes(plistlib.dumps({"CFBundleVersion": "9.0.0.0"}))
    config = tmp_path / agent_places.CONFIG_FILE.lstrip("/")
    config.parent.mkdir(parents=True)
    config.write_text(f"# sites\n\tsite  other http://elsewhere/\r\nsite site-1 {URL}\n")
    _folder(tmp_path).mkdir(parents=True)
    return tmp_path


def _folder(root: pathlib.Path, site: str = "site-1") -> pathlib.Path:
    return root / agent_places.DATA_DIRECTORY.lstrip("/") / site / "__Compliance"


def test_the_fixed_places_are_those_of_the_build():
    spelled = dict(re.findall(r'^\s+(\w+Path) "([^"]+)"', SYSTEM_PATHS.read_text(), re.MULTILINE))
    assert (agent_places.VERSION_FILE, agent_places.CONFIG_FILE,
            agent_places.DATA_DIRECTORY) == (spelled["AgentVersionFilePath"],
                                                 spelled["AgentConfigFilePath"],
                                                 spelled["AgentDataDirectoryPath"])


def _replace_version_file(root, how):
    path = root / agent_places.VERSION_FILE.lstrip("/")
    path.unlink()
    how(path)


@pytest.mark.parametrize("how, expected", [
    (lambda path: None, (None, "no such file or directory")),
    (lambda path: path.write_bytes(plistlib.dumps({"CFBundleVersion": "9.1.2.3"},
                                                  fmt=plistlib.FMT_BINARY)), ("9.1.2.3", "")),
    (lambda path: path.write_bytes(plistlib.dumps({"CFBundleName": "KVEAgent"})),
     (None, "no CFBundleVersion")),
    (lambda path: path.write_bytes(plistlib.dumps({"CFBundleVersion": 9})),
     (None, "no CFBundleVersion")),
    (lambda path: path.write_text("<plist><dict><key>CFBundleVersion</key>"),
     (None, "not a property list")),
    (lambda path: path.write_text('<!DOCTYPE x [<!ENTITY a "aaaa">]><plist><string>&a;</string></plist>'),
     (None, "not a property list")),
    (lambda path: path.write_bytes(b" " * (1 << 20)), (None, f"larger than {64 << 10} bytes")),
    (lambda path: path.symlink_to(path.with_name("elsewhere.plist")), (None, "a link")),
    (lambda path: os.mkfifo(path), (None, "not a regular file")),
    (lambda path: path.mkdir(), (None, "not a regular file")),
], ids=["missing", "binary", "no version", "a number", "cut short", "entities", "too large",
        "a link", "a FIFO", "a folder"])
def test_the_agents_version_or_why_it_is_missing(root, how, expected):
    (root / agent_places.VERSION_FILE.lstrip("/")).with_name("elsewhere.plist").write_bytes(
        plistlib.dumps({"CFBundleVersion": "6.6.6.6"}))
    _replace_version_file(root, how)
    assert agent_files.agent_version() == expected


def test_documents_are_digested_and_the_rest_said_why_not(root, monkeypatch):
    # A bound of the test's own, so that a file beyond it is quick to write.
    monkeypatch.setattr(agent_files, "LARGEST_DOCUMENT", 64 << 10)
    folder = _folder(root)
    content = b"<ComplianceDocument/>\n" * 1000
    (folder / "Good.xml").write_bytes(content)
    (folder / "Empty.xml").write_bytes(b"")
    (folder / "Large.xml").write_bytes(b" " * (agent_files.LARGEST_DOCUMENT + 1))
    (folder / "Link.xml").symlink_to(folder / "Good.xml")
    os.mkfifo(folder / "Pipe.xml")  # a read would wait for a writer forever
    names = ("Good.xml", "Empty.xml", "Large.xml", "Link.xml", "Pipe.xml", "Gone.xml", "..", "a/b.xml")
    assert agent_files.document_files(URL, names) == (
        agent_files.DocumentFile("Good.xml", len(content), hashlib.sha256(content).hexdigest()),
        agent_files.DocumentFile("Empty.xml", 0, hashlib.sha256(b"").hexdigest()),
        agent_files.DocumentFile("Large.xml", problem=f"larger than {agent_files.LARGEST_DOCUMENT} bytes"),
        agent_files.DocumentFile("Link.xml", problem="a link"),
        agent_files.DocumentFile("Pipe.xml", problem="not a regular file"),
        agent_files.DocumentFile("Gone.xml", problem="no such file or directory"),
        agent_files.DocumentFile("..", problem="not a document name"),
        agent_files.DocumentFile("a/b.xml", problem="not a document name"),
    )


@pytest.mark.parametrize("config, problem", [
    (None, "the agent's configuration: no such file or directory"),
    ("site site-1 http://elsewhere/\n", "no site of the agent's configuration has this URL"),
    (f"site .. {URL}\n", "the agent's configuration gives this site no plain folder name"),
    (f"site ../site-1 {URL}\n", "the agent's configuration gives this site no plain folder name"),
])
def test_documents_of_a_site_the_configuration_does_not_place(root, config, problem):
    (_folder(root) / "Good.xml").write_text("x")
    path = root / agent_places.CONFIG_FILE.lstrip("/")
    path.unlink()
    if config is not None:
        path.write_text(config)
    assert agent_files.document_files(URL, ("Good.xml",)) == \
        (agent_files.DocumentFile("Good.xml", problem=problem),)
