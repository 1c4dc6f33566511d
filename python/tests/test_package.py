"""The package as pip installs it from the source tree, with no index at hand."""
from __future__ import annotations

import os
import pathlib
import subprocess
import sys

import tallicor

SOURCE = pathlib.Path(tallicor.__file__).resolve().parents[1]


def test_pip_installs_it_offline_with_its_schema_and_command(tmp_path):
    target = tmp_path / "site"
    install = subprocess.run([sys.executable, "-m", "pip", "install", "--no-index", "--no-cache-dir",
                              "--disable-pip-version-check", "--quiet", "--target", str(target),
                              str(SOURCE)], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             timeout=300)
    assert install.returncode == 0, install.stdout.decode()
    installed = {path.relative_to(target).as_posix() for path in target.rglob("*") if path.is_file()}
    for name in ("tallicor/__init__.py", "tallicor/report.schema.json", "tallicor/py.typed",
                 "tallicor-1.0.0.dist-info/METADATA", "bin/tallicor-report"):
        assert name in installed
    assert not any(name.startswith(("tests/", "backend/")) for name in installed)
    environment = dict(os.environ, PYTHONPATH=str(target))
    run = subprocess.run([str(target / "bin/tallicor-report"), "--help"], stdout=subprocess.PIPE,
                         env=environment, timeout=60)
    assert run.returncode == 0
    assert run.stdout.startswith(b"usage: tallicor-report")
    # Nothing was left in the source tree.
    assert not list(SOURCE.glob("*.egg-info")) and not (SOURCE / "build").exists()
