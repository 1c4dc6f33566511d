"""Where tallicor-report writes its report: standard output, files replaced
whole, places written in place; every write checked, nothing half-written
left behind, whatever ends the run. The report is a canned one (see
report_command.py): what is tested here is its way out."""
from __future__ import annotations

import errno
import fcntl
import os
import pathlib
import select
import signal
import socket
import stat
import subprocess
import tempfile
import threading
import time
from collections.abc import Iterator

import pytest

from conftest import REPORT_COMMAND, canned_environment, canned_items, run_report
from sandbox import SITE_URL
from tallicor import output

NOBODY = 65534
AS_NOBODY = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]
ARGUMENTS = ["-c", SITE_URL, "D.xml", "--format", "tap"]
needs_root = pytest.mark.skipif(os.geteuid() != 0, reason="needs root for a private mount "
                                "namespace or a second user")


@pytest.fixture
def shared_folder() -> Iterator[pathlib.Path]:
    """A folder that the user nobody can reach too (a test's own folder lies
    below one only root may enter)."""
    with tempfile.TemporaryDirectory(prefix="tallicor-output-") as name:
        folder = pathlib.Path(name)
        folder.chmod(0o755)
        yield folder


def _expected(environment: dict[str, str]) -> bytes:
    """The report a canned run writes to standard output."""
    run = subprocess.run([*REPORT_COMMAND, *ARGUMENTS], stdout=subprocess.PIPE, env=environment,
                         check=False, timeout=60)
    assert run.returncode == 2
    return run.stdout


def _in_private_mounts(script: str, *arguments: str, environment: dict[str, str],
                       cwd: pathlib.Path) -> subprocess.CompletedProcess[str]:
    """A shell script run as root in a mount namespace of its own, so that
    what it mounts (a fresh /dev, a small volume) is seen by nobody else."""
    return subprocess.run(["unshare", "-m", "--propagation", "private", "sh", "-eu", "-c", script,
                           "script", *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True, env=environment, cwd=cwd, check=False, timeout=120)


def _read_all(descriptor: int) -> bytes:
    chunks = []
    while chunk := os.read(descriptor, 1 << 16):
        chunks.append(chunk)
    return b"".join(chunks)


def _fifo_reader(path: pathlib.Path, into: list[bytes]) -> None:
    with open(path, "rb") as fifo:
        into.append(fifo.read())


def _socket_reader(server: socket.socket, into: list[bytes]) -> None:
    connection, _ = server.accept()
    with connection:
        chunks = []
        while chunk := connection.recv(1 << 16):
            chunks.append(chunk)
        into.append(b"".join(chunks))


@pytest.mark.parametrize("place", ["fifo", "socket", "proc-fd", "dev-fd", "process-substitution"])
def test_places_that_are_no_regular_file_are_written_in_place(tmp_path, place):
    environment = canned_environment(tmp_path, canned_items(50, 2000))
    expected = _expected(environment)
    received: list[bytes] = []
    if place == "process-substitution":
        copy = tmp_path / "copy"
        run = subprocess.run(["bash", "-c", f'"$@" --output >(cat > {copy}); status=$?; wait $!; '
                              'exit $status', "bash", *REPORT_COMMAND, *ARGUMENTS],
                             env=environment, stderr=subprocess.PIPE, timeout=60, check=False)
        assert (run.returncode, run.stderr) == (2, b"")
        assert copy.read_bytes() == expected
        return
    if place in ("proc-fd", "dev-fd"):
        reading, writing = os.pipe()
        name = f"/proc/self/fd/{writing}" if place == "proc-fd" else f"/dev/fd/{writing}"
        command = subprocess.Popen([*REPORT_COMMAND, *ARGUMENTS, "--output", name],
                                   env=environment, pass_fds=(writing,), stderr=subprocess.PIPE)
        os.close(writing)
        received.append(_read_all(reading))
        os.close(reading)
        assert command.wait(timeout=60) == 2
        assert command.stderr is not None and command.stderr.read() == b""
        assert received == [expected]
        return
    path = tmp_path / place
    if place == "fifo":
        os.mkfifo(path)
        reader = threading.Thread(target=_fifo_reader, args=(path, received), daemon=True)
    else:
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.bind(str(path))
        server.listen(1)
        reader = threading.Thread(target=_socket_reader, args=(server, received), daemon=True)
    reader.start()
    run = run_report(*ARGUMENTS, "--output", str(path), env=environment, timeout=60)
    reader.join(timeout=60)
    assert (run.returncode, run.stdout, run.stderr) == (2, b"", b"")
    assert received == [expected]
    kind = stat.S_ISFIFO if place == "fifo" else stat.S_ISSOCK
    assert kind(os.lstat(path).st_mode), "the place was replaced"


@needs_root
def test_dev_null_and_dev_stdout_are_written_in_place_as_root(tmp_path):
    environment = canned_environment(tmp_path, canned_items(3))
    expected = _expected(environment)
    # A /dev of its own: the real /dev/null is never at stake.
    script = """
        mount -n -t tmpfs -o mode=0755,size=64k tallicor-test-dev /dev
        mknod -m 0666 /dev/null c 1 3
        ln -s /proc/self/fd/1 /dev/stdout
        "$@" --output /dev/null > null.out || echo "null: $?" >&2
        "$@" --output /dev/stdout > file.out || echo "file: $?" >&2
        "$@" --output /dev/stdout | cat > piped.out
        stat -c %F /dev/null /dev/stdout
        """
    run = _in_private_mounts(script, *REPORT_COMMAND, *ARGUMENTS, environment=environment, cwd=tmp_path)
    assert run.stdout == "character special file\nsymbolic link\n", run.stderr
    assert run.stderr == "null: 2\nfile: 2\n"
    assert (tmp_path / "null.out").read_bytes() == b""
    assert (tmp_path / "file.out").read_bytes() == expected
    assert (tmp_path / "piped.out").read_bytes() == expected


@needs_root
def test_an_existing_file_keeps_its_owner_and_mode_a_new_one_has_a_fixed_mode(shared_folder):
    environment = canned_environment(shared_folder, canned_items(3))
    expected = _expected(environment)
    cases = [  # (existing owner and mode, or None; options; creation mask; owner and mode after)
        ((NOBODY, 0o600), [], 0o022, (NOBODY, 0o600)),
        ((NOBODY, 0o664), ["--private"], 0o022, (NOBODY, 0o600)),
        ((0, 0o640), [], 0o077, (0, 0o640)),
        (None, [], 0o077, (0, 0o644)),
        (None, [], 0o000, (0, 0o644)),
        (None, ["--private"], 0o000, (0, 0o600)),
    ]
    for before, options, mask, after in cases:
        report = shared_folder / "report.tap"
        report.unlink(missing_ok=True)
        if before is not None:
            report.write_text("old")
            os.chown(report, before[0], before[0])
            report.chmod(before[1])
        run = run_report(*ARGUMENTS, "--output", str(report), *options, env=environment,
                         preexec_fn=lambda mask=mask: os.umask(mask))
        assert (run.returncode, run.stderr) == (2, b""), (before, options)
        status = report.stat()
        assert (status.st_uid, stat.S_IMODE(status.st_mode)) == after, (before, options, mask)
        assert report.read_bytes() == expected
        assert sorted(path.name for path in shared_folder.iterdir()) == ["canned-report.json",
                                                                         "report.tap"]


@needs_root
def test_a_file_whose_owner_cannot_be_kept_is_refused_before_the_request(shared_folder):
    shared_folder.chmod(0o777)
    report = shared_folder / "report.tap"
    report.write_text("root's")
    # No agent: a request would fail, and must not be made.
    run = subprocess.run([*AS_NOBODY, *REPORT_COMMAND, *ARGUMENTS, "--output", str(report)],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60, check=False)
    assert run.returncode == 1
    assert run.stderr.decode() == (f"tallicor-report: cannot write {report}: it belongs to another "
                                   "user or group (uid 0, gid 0), which a new file of ours could "
                                   "not keep\n")
    assert report.read_text() == "root's"
    assert sorted(path.name for path in shared_folder.iterdir()) == ["report.tap"]


@pytest.mark.parametrize("ending, status, message", [
    (signal.SIGTERM, -signal.SIGTERM, "ended by SIGTERM; the request was closed"),
    (signal.SIGHUP, -signal.SIGHUP, "ended by SIGHUP; the request was closed"),
    (signal.SIGINT, 130, "interrupted; the request was closed"),
])
def test_an_ending_signal_while_writing_leaves_the_old_file_alone(tmp_path, ending, status, message):
    # A disk that takes 64 KiB a write, slowly, so that the signal comes mid-report.
    environment = canned_environment(tmp_path, canned_items(400, 5000), write_limit=1 << 16)
    folder = tmp_path / "out"
    folder.mkdir()
    report = folder / "report.tap"
    report.write_text("old")
    command = subprocess.Popen([*REPORT_COMMAND, *ARGUMENTS, "--output", str(report)],
                               env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    _await_writing(command, folder)
    command.send_signal(ending)
    out, err = command.communicate(timeout=60)
    assert (command.returncode, out) == (status, b"")
    assert err.decode() == f"tallicor-report: {message}\n"
    assert [path.name for path in folder.iterdir()] == ["report.tap"]
    assert report.read_text() == "old"


def _writing_into(pid: int, folder: pathlib.Path) -> bool:
    """True when the process holds a file of the folder with a part of its
    report in it, with a name or without one (O_TMPFILE)."""
    descriptors = pathlib.Path(f"/proc/{pid}/fd")
    for descriptor in descriptors.iterdir():
        try:
            target = os.readlink(descriptor)
            if target.startswith(f"{folder}/") and os.stat(descriptor).st_size:
                return True
        except OSError:
            continue  # closed meanwhile
    return False


def _await_writing(command: subprocess.Popen[bytes], folder: pathlib.Path) -> None:
    deadline = time.monotonic() + 60
    while not _writing_into(command.pid, folder):
        assert time.monotonic() < deadline and command.poll() is None, "no report was being written"
        time.sleep(0.005)


@pytest.mark.parametrize("moment", ["asking", "writing", "soon after writing", "at the end"])
def test_a_run_killed_at_any_moment_leaves_the_old_report_or_the_new_and_nothing_else(tmp_path, moment):
    # A slow disk, so that the kill comes mid-report; and a pause first,
    # as while the agent works.
    environment = canned_environment(tmp_path, canned_items(300, 3000), pause=0.5,
                                     write_limit=1 << 16)
    folder = tmp_path / "out"
    folder.mkdir()
    report = folder / "report.tap"
    report.write_text("old")
    command = subprocess.Popen([*REPORT_COMMAND, *ARGUMENTS, "--output", str(report)],
                               env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if moment == "asking":
        time.sleep(0.3)
    elif moment != "at the end":
        _await_writing(command, folder)
        time.sleep(0.2 if moment == "soon after writing" else 0)
    else:
        while report.read_bytes() == b"old" and command.poll() is None:
            time.sleep(0.001)
    command.kill()
    command.wait(timeout=60)
    assert [path.name for path in folder.iterdir()] == ["report.tap"]
    assert report.read_bytes() in (b"old", _expected(environment))


def test_a_later_run_removes_what_killed_runs_left_that_is_an_hour_old(tmp_path):
    environment = canned_environment(tmp_path, canned_items(3))
    folder = tmp_path / "out"
    folder.mkdir()
    hour_ago = time.time() - 3700
    names = {"stale": ".report.tap.a1b2c3d4~tallicor-report",
             "another report's stale": ".other.prom.zz_9zz9z~tallicor-report",
             "fresh": ".report.tap.e5f6g7h8~tallicor-report",
             "not named as ours": ".report.tap.a1b2c3d4",
             "stale but a link": ".linked.i9j0k1l2~tallicor-report",
             "stale but a folder": ".folder.m3n4o5p6~tallicor-report"}
    for kind, name in names.items():
        path = folder / name
        if kind == "stale but a link":
            path.symlink_to(tmp_path / "canned-report.json")
        elif kind == "stale but a folder":
            path.mkdir()
        else:
            path.write_text("left")
        if kind != "fresh":
            os.utime(path, (hour_ago, hour_ago), follow_symlinks=False)
    run = run_report(*ARGUMENTS, "--output", str(folder / "report.tap"), env=environment)
    assert run.returncode == 2
    assert sorted(path.name for path in folder.iterdir()) == sorted(
        ["report.tap", names["fresh"], names["not named as ours"], names["stale but a link"],
         names["stale but a folder"]])


@needs_root
def test_a_full_disk_is_an_error_and_leaves_nothing_behind(tmp_path):
    environment = canned_environment(tmp_path, canned_items(200, 5000), PYTHONUNBUFFERED="1")
    # A 256 KiB volume for a report of about 1 MB.
    script = """
        mkdir full
        mount -n -t tmpfs -o size=256k tallicor-test-full full
        "$@" --output full/new.tap || echo "new: $?"
        printf old > full/old.tap
        "$@" --output full/old.tap || echo "old: $?"
        "$@" > full/standard-output.tap || echo "standard output: $?"
        ls -A full
        wc -c < full/standard-output.tap
        cat full/old.tap
        """
    run = _in_private_mounts(script, *REPORT_COMMAND, *ARGUMENTS, environment=environment, cwd=tmp_path)
    assert run.stdout == "new: 1\nold: 1\nstandard output: 1\nold.tap\nstandard-output.tap\n0\nold"
    assert run.stderr == (
        "tallicor-report: cannot write the report to full/new.tap: No space left on device\n"
        "tallicor-report: cannot write the report to full/old.tap: No space left on device\n"
        "tallicor-report: cannot write the report to standard output: No space left on device\n")


def test_every_byte_reaches_a_non_blocking_pipe_also_unbuffered(tmp_path):
    # Whoever shares the pipe has made it non-blocking: writes come back short
    # and then with EAGAIN.
    environment = canned_environment(tmp_path, canned_items(600, 5000), PYTHONUNBUFFERED="1")
    expected = _expected(environment)
    assert len(expected) > 3_000_000
    reading, writing = os.pipe()
    fcntl.fcntl(writing, fcntl.F_SETFL, fcntl.fcntl(writing, fcntl.F_GETFL) | os.O_NONBLOCK)
    command = subprocess.Popen([*REPORT_COMMAND, *ARGUMENTS], env=environment, stdout=writing,
                               stderr=subprocess.PIPE)
    os.close(writing)
    chunks = []
    while True:
        select.select([reading], [], [])
        chunk = os.read(reading, 1 << 16)
        if not chunk:
            break
        chunks.append(chunk)
        time.sleep(0.001)  # a slow reader
    os.close(reading)
    assert command.wait(timeout=60) == 2
    assert command.stderr is not None and command.stderr.read() == b""
    assert b"".join(chunks) == expected


@pytest.mark.parametrize("items", [1, 600])
def test_a_reader_that_went_away_ends_the_run_quietly_by_sigpipe(tmp_path, items):
    environment = canned_environment(tmp_path, canned_items(items, 5000))
    reading, writing = os.pipe()
    os.close(reading)
    command = subprocess.Popen([*REPORT_COMMAND, *ARGUMENTS], env=environment, stdout=writing,
                               stderr=subprocess.PIPE)
    os.close(writing)
    _, err = command.communicate(timeout=60)
    assert (command.returncode, err) == (-signal.SIGPIPE, b"")


def test_closed_standard_output_is_found_before_the_request(tmp_path):
    closed = ["sh", "-c", 'exec "$@" >&-', "sh", *REPORT_COMMAND, *ARGUMENTS]
    # No agent: a request would fail, and must not be made.
    run = subprocess.run(closed, stderr=subprocess.PIPE, timeout=60, check=False)
    assert run.returncode == 1
    assert run.stderr == (b"tallicor-report: standard output is closed; give --output FILE, or "
                          b"--output /dev/null to throw the report away\n")
    run = subprocess.run([*closed, "--output", "/dev/stdout"], stderr=subprocess.PIPE, timeout=60,
                         check=False)
    assert (run.returncode, run.stderr) == (1, b"tallicor-report: cannot write /dev/stdout: "
                                               b"descriptor 1 is closed\n")
    # To a file, a closed standard output is no matter, and nothing lands in
    # a file that took its number.
    environment = canned_environment(tmp_path, canned_items(3))
    report = tmp_path / "report.tap"
    run = subprocess.run([*closed, "--output", str(report)], env=environment, stderr=subprocess.PIPE,
                         timeout=60, check=False)
    assert (run.returncode, run.stderr) == (2, b"")
    assert report.read_bytes() == _expected(environment)


@pytest.mark.parametrize("refusal", [errno.EOPNOTSUPP, errno.EISDIR, errno.EINVAL])
def test_where_the_file_system_makes_no_unnamed_files_a_temporary_name_serves(tmp_path, monkeypatch,
                                                                           refusal):
    opened = os.open

    def without_unnamed_files(path, flags, *arguments, **options):
        if flags & os.O_TMPFILE == os.O_TMPFILE:
            raise OSError(refusal, os.strerror(refusal))
        return opened(path, flags, *arguments, **options)

    monkeypatch.setattr(os, "open", without_unnamed_files)
    report = tmp_path / "report.txt"
    report.write_text("old")
    report.chmod(0o640)
    destination = output.destination(str(report))
    try:
        destination.write(b"new ")
        (temporary,) = [path for path in tmp_path.iterdir() if path.name != "report.txt"]
        assert temporary.name.startswith(".report.txt.")
        assert temporary.name.endswith(output.TEMPORARY_ENDING)
        destination.write(b"report")
        destination.finish()
    finally:
        destination.close()
    assert [path.name for path in tmp_path.iterdir()] == ["report.txt"]
    assert (report.read_text(), stat.S_IMODE(report.stat().st_mode)) == ("new report", 0o640)
