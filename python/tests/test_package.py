"""The package as pip installs it from the source tree, with no index and no
network at hand: into a folder, into a virtual environment (as the README
gives it), editable, and from its source archive."""
from __future__ import annotations

import os
import pathlib
import re
import subprocess
import sys

import tallicor
from tallicor import agent_places

SOURCE = pathlib.Path(tallicor.__file__).resolve().parents[1]
PIP_OPTIONS = ["--no-index", "--no-cache-dir", "--disable-pip-version-check", "--quiet"]
# Without a network of its own, pip cannot reach one even by mistake.
OFFLINE = ["unshare", "--net"] if os.geteuid() == 0 else []


def _run(*command: str | pathlib.Path, **options: object) -> subprocess.CompletedProcess[str]:
    """The command offline, and, unless told otherwise, without the source
    tree on the module path that the tests themselves have."""
    options.setdefault("env", {name: value for name, value in os.environ.items() if name != "PYTHONPATH"})
    run = subprocess.run([*OFFLINE, *map(str, command)], stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, text=True, timeout=300, check=False, **options)
    assert run.returncode == 0, run.stdout
    return run


def _source_tree_untouched() -> None:
    assert not list(SOURCE.glob("*.egg-info")) and not (SOURCE / "build").exists()
    assert not (SOURCE / "tallicor" / "_project.py").exists()


def test_the_version_and_the_places_are_the_projects():
    cmake_lists = (SOURCE.parent / "CMakeLists.txt").read_text()
    assert re.search(rf"^project\([^)]*\bVERSION {re.escape(tallicor.__version__)}\b", cmake_lists,
                     re.MULTILINE)
    system_paths = (SOURCE.parent / "cmake/SystemPaths.cmake").read_text()
    assert re.search(rf'^  AgentRequestDirectoryPath "{re.escape(agent_places.REQUEST_DIRECTORY or "")}"$',
                     system_paths, re.MULTILINE)


def test_pip_installs_it_offline_with_its_schema_and_command(tmp_path):
    target = tmp_path / "site"
    _run(sys.executable, "-m", "pip", "install", *PIP_OPTIONS, "--target", target, SOURCE)
    installed = {path.relative_to(target).as_posix() for path in target.rglob("*") if path.is_file()}
    for name in ("tallicor/__init__.py", "tallicor/report.schema.json", "tallicor/py.typed",
                 "tallicor/_project.py", f"tallicor-{tallicor.__version__}.dist-info/METADATA",
                 "bin/tallicor-report"):
        assert name in installed
    assert not any(name.startswith(("tests/", "backend/")) for name in installed)
    run = _run(target / "bin/tallicor-report", "--help", env=dict(os.environ, PYTHONPATH=str(target)))
    assert run.stdout.startswith("usage: tallicor-report")
    _source_tree_untouched()


def test_a_virtual_environment_installs_it_editable_and_from_its_source_archive(tmp_path):
    environment = tmp_path / "v"
    _run(sys.executable, "-m", "venv", environment)
    pip = [environment / "bin/pip", "install", *PIP_OPTIONS]
    python = environment / "bin/python"
    # Outside the source tree, so that nothing is imported from there by chance.
    where = ("import tallicor; from tallicor import agent_places; "
             "print(tallicor.__version__, agent_places.REQUEST_DIRECTORY, tallicor.__file__)")
    facts = f"{tallicor.__version__} {agent_places.REQUEST_DIRECTORY}"

    _run(*pip, SOURCE, cwd=tmp_path)
    assert _run(environment / "bin/tallicor-report", "--help").stdout.startswith("usage: ")
    installed = environment / "lib" / f"python{sys.version_info.major}.{sys.version_info.minor}" / \
        "site-packages" / "tallicor" / "__init__.py"
    assert _run(python, "-c", where, cwd=tmp_path).stdout == f"{facts} {installed}\n"

    # Editable: the source tree itself, and nothing else of it importable.
    _run(*pip, "--editable", SOURCE, cwd=tmp_path)
    in_place = SOURCE / "tallicor" / "__init__.py"
    assert _run(python, "-c", where, cwd=tmp_path).stdout == f"{facts} {in_place}\n"
    assert _run(environment / "bin/tallicor-report", "--version").stdout == \
        f"tallicor-report {tallicor.__version__}\n"
    hidden = subprocess.run([python, "-c", "import tests"], cwd=tmp_path, check=False,
                            stderr=subprocess.DEVNULL, env={"PATH": os.environ["PATH"]})
    assert hidden.returncode != 0

    # The source archive, made as a build front end asks the backend for it,
    # builds and installs with no checkout around it.
    archives = tmp_path / "archives"
    archives.mkdir()
    made = _run(python, "-c", "import sys, tallicor_build; print(tallicor_build.build_sdist(sys.argv[1]))",
                archives, cwd=SOURCE, env=dict(os.environ, PYTHONPATH=str(SOURCE / "backend")))
    archive = archives / made.stdout.strip()
    assert archive.name == f"tallicor-{tallicor.__version__}.tar.gz"
    _run(*pip, archive, cwd=tmp_path)
    assert _run(python, "-c", where, cwd=tmp_path).stdout == f"{facts} {installed}\n"
    _source_tree_untouched()
