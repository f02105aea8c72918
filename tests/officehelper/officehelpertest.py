#!/usr/bin/env python3
"""The office converter's helper alone, with a stand-in for the suite's Python bridge (the `uno` module and the
`com.sun.star` names it imports) and a shell script in the suite's place: its answers on every error path, and that
its whole process group ends with it.

    officehelpertest.py <helper.py>
"""
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

HELPER = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else None

# The bridge's stand-in (its modules, and what its documents' names make it do, are in standinbridge/).
BRIDGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "standinbridge")


# Whether every process of `group` ended (a zombie not yet reaped counts as running): the helper is reaped first.
def suite_states(group, helper):
    """The state and processor time of each process of the helper's group but the helper itself."""
    states = {}
    for entry in os.listdir("/proc"):
        try:
            if not entry.isdigit() or int(entry) == helper or os.getpgid(int(entry)) != group:
                continue
            with open("/proc/%s/stat" % entry) as text:
                fields = text.read().rpartition(")")[2].split()
            states[int(entry)] = (fields[0], int(fields[11]) + int(fields[12]))
        except (OSError, IndexError, ValueError):
            pass
    return states


def group_gone(group, seconds=20):
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        try:
            os.killpg(group, 0)
        except ProcessLookupError:
            return True
        time.sleep(0.02)
    return False


class Helper:
    """The helper started as the program starts it (in a group of its own, a socket as its input and output), on
    the stand-in bridge unless `bridge` is False, with `suite` (shell commands) in the suite's place."""

    def __init__(self, folder, suite, bridge=True, environment=None):
        self.folder = folder
        modules = BRIDGE if bridge else os.path.join(folder, "none")
        os.makedirs(modules, exist_ok=True)
        soffice = os.path.join(folder, "soffice")
        with open(soffice, "w") as out:
            out.write("#!/bin/sh\n" + suite + "\n")
        os.chmod(soffice, 0o755)
        profile = os.path.join(folder, "profile")
        os.makedirs(profile, exist_ok=True)
        ours, theirs = socket.socketpair()
        self.socket = ours
        # No byte code beside the stand-in's sources; -S: the system's own bridge (in the distribution's packages
        # folder) stays out of reach.
        env = dict(os.environ, PYTHONPATH=modules, PYTHONDONTWRITEBYTECODE="1", **(environment or {}))
        self.process = subprocess.Popen(
            [sys.executable, "-S", HELPER, soffice, "file://" + profile, "standin-%d" % os.getpid(),
             os.path.join(profile, "temporary"), os.path.join(profile, "sockets")],
            stdin=theirs, stdout=theirs, env=env, start_new_session=True)
        theirs.close()
        self.group = self.process.pid
        self.received = b""

    def answer(self, seconds=30):
        self.socket.settimeout(seconds)
        while b"\n" not in self.received:
            try:
                chunk = self.socket.recv(4096)
            except socket.timeout:
                return "(silent)"
            if not chunk:
                return None
            self.received += chunk
        line, _, self.received = self.received.partition(b"\n")
        return line.decode()

    def settle(self):
        """Waits until the suite's start is over, then pings once and forgets the answer: that ping may find the
        processor time the start used. On a busy machine the suite's shell may still be waiting to run, or to become
        the program it starts, when the helper says it is ready; a ping after that would find the start's time."""
        until = time.monotonic() + 3
        before = None
        while time.monotonic() < until:
            now = suite_states(self.group, self.process.pid)
            if now == before and all(state != "R" for state, _ in now.values()):
                break
            before = now
            time.sleep(0.2)
        self.socket.sendall(b"ping\n")
        self.answer(1)

    def ask(self, *fields):
        self.socket.sendall(("\t".join(fields) + "\n").encode())
        return self.answer()

    def end(self):
        self.socket.close()
        try:
            self.process.wait(20)
        except subprocess.TimeoutExpired:
            os.killpg(self.group, signal.SIGKILL)
            self.process.wait()
            raise


class InAFolder(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory(prefix="officehelpertest-")
        self.folder = self.work.name

    def tearDown(self):
        self.work.cleanup()

    def url(self, name):
        return "file://" + os.path.join(self.folder, name)


class OfficeHelperTest(InAFolder):
    def test_without_the_bridge_it_fails_saying_so(self):
        helper = Helper(self.folder, "exec sleep 60", bridge=False)
        self.assertTrue(helper.answer().startswith("fail no-uno "))
        helper.end()
        self.assertTrue(group_gone(helper.group))

    def test_a_suite_that_ends_while_starting_is_named_with_its_status(self):
        helper = Helper(self.folder, "exit 3", environment={"STANDIN_NEVER_LISTENS": "1"})
        self.assertEqual(helper.answer(), "fail office ended 3")
        helper.end()
        self.assertTrue(group_gone(helper.group))

    def test_each_failing_job_is_answered_and_the_next_still_runs(self):
        helper = Helper(self.folder, "exec sleep 60")
        self.assertEqual(helper.answer(), "ready")
        self.assertEqual(helper.ask("too", "few"), "error bad request")
        self.assertEqual(helper.ask(self.url("unreadable.doc"), self.url("out.pdf"), "", ""),
                         "error OSError: cannot read unreadable.doc")
        self.assertEqual(helper.ask(self.url("empty.doc"), self.url("out.pdf"), "", ""),
                         "error RuntimeError: the document cannot be read")
        self.assertEqual(helper.ask("contents", self.url("text.doc"), self.url("contents.txt")), "error bad request")
        self.assertEqual(helper.ask("contents", self.url("text.doc"), self.url("contents.txt"), ""),
                         "error bad request")
        self.assertEqual(helper.ask("contents", self.url("sheet.xls"), self.url("contents.txt"), "Mark"),
                         "error RuntimeError: not a text document")
        self.assertEqual(helper.ask("contents", self.url("text.doc"), self.url("contents.txt"), "Mark"),
                         "error RuntimeError: no marks in the stand-in")
        self.assertEqual(helper.ask(self.url("text.doc"), self.url("out.pdf"), "", ""), "done")
        self.assertTrue(os.path.isfile(os.path.join(self.folder, "out.pdf")))
        helper.end()
        self.assertTrue(group_gone(helper.group), "the suite outlived the end of the helper's input")

    def test_a_fresh_suite_lays_out_a_document_of_its_own_unless_a_job_waits(self):
        # Its first document read and laid out warms the suite for the program's first: made as a Word document in
        # the suite's temporary folder and read back. A job that waits already goes first, nothing before it.
        loaded = os.path.join(self.folder, "loaded")
        warm_up = "file://" + os.path.join(self.folder, "profile", "temporary", "warm-up.docx")
        job_made = [self.url("text.doc"), "stored " + self.url("out.pdf")]
        for waiting, expected in ((False, ["private:factory/swriter", "stored " + warm_up, warm_up] + job_made),
                                  (True, job_made)):
            with self.subTest(job_waiting=waiting):
                if os.path.exists(loaded):
                    os.unlink(loaded)
                # A suite takes a while to start: the job asked for with it is read before it listens.
                helper = Helper(self.folder, "exec sleep 60",
                                environment={"STANDIN_LOADED": loaded, "STANDIN_LISTENS_AFTER_SECONDS": "1"})
                job = (self.url("text.doc"), self.url("out.pdf"), "", "")
                if waiting:
                    helper.socket.sendall(("\t".join(job) + "\n").encode())
                self.assertEqual(helper.answer(), "ready")
                if not waiting:
                    # The job is asked for once the warm-up has begun: asked for at once, it could come before the
                    # helper looked whether one waits.
                    until = time.monotonic() + 20
                    while time.monotonic() < until and not (os.path.exists(loaded) and warm_up in open(loaded).read()):
                        time.sleep(0.02)
                self.assertEqual(helper.answer() if waiting else helper.ask(*job), "done")
                with open(loaded) as text:
                    self.assertEqual(text.read().split("\n")[:-1], expected)
                helper.end()
                self.assertTrue(group_gone(helper.group))

    def test_the_contents_job_is_refused_on_the_thread_that_asked_for_it(self):
        # The suite calls the job back from its main thread, through the bridge: a callback run on the helper's own
        # thread (as a job never handed to the suite's main thread runs) lays out nothing.
        for here, said in ((False, "error RuntimeError: no marks in the stand-in"),
                           (True, "error RuntimeError: the layout was not handed to the suite's main thread")):
            with self.subTest(called_back_here=here):
                helper = Helper(self.folder, "exec sleep 60",
                                environment={"STANDIN_CALLBACK_HERE": "1"} if here else None)
                self.assertEqual(helper.answer(), "ready")
                self.assertEqual(helper.ask("contents", self.url("text.doc"), self.url("contents.txt"), "Mark"), said)
                helper.end()
                self.assertTrue(group_gone(helper.group))

    def test_the_contents_job_is_answered_before_its_document_closes(self):
        # A long report takes the suite a moment to close: the pages are written and the job answered first. The next
        # job waits for the close on the main thread; a suite that ends as it closes gives no second answer to the
        # job, and ends the helper.
        loaded = os.path.join(self.folder, "loaded")
        helper = Helper(self.folder, "exec sleep 60",
                        environment={"STANDIN_LOADED": loaded, "STANDIN_CLOSE_SECONDS": "10"})
        self.assertEqual(helper.answer(), "ready")
        helper.socket.sendall(("\t".join(("contents", self.url("marked-slowclose.doc"), self.url("pages.txt"),
                                          "Mark")) + "\n").encode())
        self.assertEqual(helper.answer(5), "done", "the job was not answered before its document closed")
        with open(os.path.join(self.folder, "pages.txt")) as text:
            self.assertEqual(text.read(), "Mark1\t1\nMark2\t2")
        with open(os.path.join(self.folder, "pages.txt.times")) as text:
            first_times = text.read()
        self.assertEqual(helper.ask(self.url("text.doc"), self.url("out.pdf"), "", ""), "done")
        with open(loaded) as text:
            steps = text.read().split("\n")
        self.assertLess(steps.index("closed marked-slowclose.doc"), steps.index(self.url("text.doc")))

        self.assertEqual(helper.ask("contents", self.url("marked-crashclose.doc"), self.url("pages.txt"), "Mark"),
                         "done")
        self.assertIsNone(helper.answer(), "a second answer, or none but an end, after the job was answered")
        # Beside the pages, where the job's time went, the close of the contents job's document before it among it:
        # none before the first job, the slow close before the second.
        with open(os.path.join(self.folder, "pages.txt.times")) as text:
            second_times = text.read()
        for said, closed_before in ((first_times, False), (second_times, True)):
            fields = said.split()
            self.assertEqual(fields[0::2], ["queued", "load", "layout", "marks", "written", "closed"], said)
            self.assertTrue(all(value.isdigit() for value in fields[1::2]), said)
            self.assertEqual(int(fields[-1]) > 0, closed_before, said)
        helper.end()
        self.assertTrue(group_gone(helper.group))

    def test_the_suite_starts_once_a_converter_stopped_on_its_profile_has_ended(self):
        profile = os.path.join(self.folder, "profile")
        os.makedirs(profile)
        mark = os.path.join(profile, "stopping-12345")
        open(mark, "w").close()
        started = os.path.join(self.folder, "started")
        helper = Helper(self.folder, "touch '%s'\nexec sleep 60" % started)
        self.assertEqual(helper.answer(1), "(silent)")
        self.assertFalse(os.path.exists(started), "the suite started while a stopped one was ending")
        os.unlink(mark)
        self.assertEqual(helper.answer(), "ready")
        # The stand-in connects at once, while the suite's script may still be starting.
        until = time.monotonic() + 20
        while not os.path.exists(started) and time.monotonic() < until:
            time.sleep(0.02)
        self.assertTrue(os.path.exists(started))
        helper.end()
        self.assertTrue(group_gone(helper.group))

    def test_a_suite_that_ends_during_a_job_is_said_to_be_gone(self):
        helper = Helper(self.folder, "exec sleep 60")
        self.assertEqual(helper.answer(), "ready")
        self.assertEqual(helper.ask(self.url("crash.doc"), self.url("out.pdf"), "", ""),
                         "gone DisposedException: the suite ended")
        self.assertIsNone(helper.answer())
        helper.end()
        self.assertTrue(group_gone(helper.group))


class LivenessTest(InAFolder):
    """Its answer to "ping", whatever the main thread waits on: "alive" at once when the suite used processor time
    since the last ping, starting or working; else, once connected, "alive" when the suite answers a call, however
    late; nothing when it does neither."""

    def test_a_connected_suite_is_alive_while_a_job_runs(self):
        helper = Helper(self.folder, "exec sleep 60")
        self.assertEqual(helper.answer(), "ready")
        helper.socket.sendall(("\t".join((self.url("slow.doc"), self.url("out.pdf"), "", "")) + "\n").encode())
        time.sleep(0.5)
        self.assertEqual(helper.ask("ping"), "alive")
        self.assertEqual(helper.answer(), "done")
        helper.end()

    def test_a_connected_suite_that_does_not_answer_is_silent(self):
        helper = Helper(self.folder, "exec sleep 60", environment={"STANDIN_SILENT": "1"})
        self.assertEqual(helper.answer(), "ready")
        helper.settle()
        helper.socket.sendall(b"ping\n")
        self.assertEqual(helper.answer(5), "(silent)")
        helper.end()
        self.assertTrue(group_gone(helper.group))

    def test_a_working_suite_is_alive_at_once_however_late_it_answers_calls(self):
        # A suite that works on a busy machine may answer a call only after seconds: each ping meanwhile finds it
        # working. One that does not work is alive once its call returns, and not before.
        for suite, pings in (("while :; do :; done", ((1, "alive"), (1, "alive"), (1, "alive"))),
                             ("exec sleep 60", ((1, "(silent)"), (8, "alive")))):
            with self.subTest(suite=suite):
                helper = Helper(self.folder, suite,
                                environment={"STANDIN_LATE_SECONDS": "4", "STANDIN_SLOW_SECONDS": "8"})
                self.assertEqual(helper.answer(), "ready")
                helper.socket.sendall(("\t".join((self.url("slow.doc"), self.url("out.pdf"), "", "")) + "\n").encode())
                helper.settle()
                for seconds, said in pings:
                    time.sleep(0.3)
                    helper.socket.sendall(b"ping\n")
                    self.assertEqual(helper.answer(seconds), said)
                helper.end()
                self.assertTrue(group_gone(helper.group))

    def test_a_starting_suite_is_alive_only_while_it_uses_the_processor(self):
        for suite, said in (("while :; do :; done", "alive"), ("exec sleep 60", "(silent)")):
            with self.subTest(suite=suite):
                helper = Helper(self.folder, suite, environment={"STANDIN_NEVER_LISTENS": "1"})
                # The first pings may find what the suite's start used; the last ones only what it used since.
                answers = []
                for _ in range(6):
                    time.sleep(0.3)
                    helper.socket.sendall(b"ping\n")
                    answers.append(helper.answer(1))
                self.assertEqual(answers[-3:], [said] * 3, answers)
                helper.end()
                self.assertTrue(group_gone(helper.group))


class WatchdogTest(InAFolder):
    """While the helper waits on a call to the suite that would take an hour, its group ends within moments of the
    program's end (its end of the socket closes) or of the helper killed outright."""

    def test_the_group_ends_with_the_program_or_the_helper(self):
        for ending in ("the program", "the helper"):
            with self.subTest(ending=ending):
                helper = Helper(self.folder, "exec sleep 3600")
                self.assertEqual(helper.answer(), "ready")
                helper.socket.sendall(("\t".join((self.url("hang.doc"), self.url("out.pdf"), "", "")) + "\n").encode())
                time.sleep(0.5)
                if ending == "the program":
                    helper.socket.close()
                else:
                    os.kill(helper.process.pid, signal.SIGKILL)
                try:
                    helper.process.wait(20)
                except subprocess.TimeoutExpired:
                    pass
                gone = group_gone(helper.group)
                if not gone:
                    os.killpg(helper.group, signal.SIGKILL)
                    helper.process.wait()
                self.assertTrue(gone, "the group outlived " + ending)


if __name__ == "__main__":
    if not HELPER:
        sys.exit(__doc__)
    unittest.main()
