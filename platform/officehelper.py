# The helper that keeps one office process for a whole run of the program (platform/keptconverter.cpp starts it with
# the suite's Python: officehelper.py <soffice> <profile URL> <pipe name> <temporary folder> <pipe list> [<allocator
# library>]). It starts the office suite listening on a private pipe, connects to it and answers one line per request
# read from its standard input: "ready" once the suite listens ("fail ..." when it cannot), then "done", "error ..."
# or, when the suite itself ended during the job, "gone ..." for each "<input URL>\t<output URL>\t<filter>\t<options>"
# (a conversion) or "contents\t<input URL>\t<output URL>\t<mark prefix, percent-encoded>" (the pages of the marks set
# in a text document, as the suite lays it out for its export). Documents are opened hidden, read-only and with macros
# never run, and closed after each job (a contents job is answered before its document is closed). The suite's
# temporary files go to a folder of the run's own.
#
# However the helper ends (the end of its input, a signal, an error of its own, its suite gone, or killed outright)
# its whole process group ends with it, the suite too: every way out of the script kills the group, and a watchdog
# process of the group kills it when the helper is gone or the socket's other end (the program) closed, also while
# the helper waits on a long call to the suite.
#
# The suite makes its pipes (the one it accepts on, and the one by which a second start on its profile would find
# it) as sockets in the system's temporary folder, whatever TMPDIR says, and only removes them when it quits on its
# own, never when killed. So the helper lists them in the profile (the one it accepts on before the suite starts,
# the other once it listens), and every way out of the script stops the suite, kills it and then removes the pipes
# it held and those listed; a later run removes those of a group killed outright through the list.

import os, queue, select, signal, stat, subprocess, sys, threading, time, urllib.parse

listing = sys.argv[5]

# The settings of the faster allocator the suite runs on (see serve); the benches' floor runs on them too.
ALLOCATOR_SETTINGS = "background_thread:true,dirty_decay_ms:30000"

# The other of the helper and its watchdog: both may be quitting at once, and neither stops the other.
partner = 0

def members(skip=()):
    group = os.getpgrp()
    found = []
    for entry in os.listdir("/proc"):
        try:
            if entry.isdigit() and int(entry) not in skip and os.getpgid(int(entry)) == group:
                found.append(int(entry))
        except OSError:
            pass
    return found

def pipes_held():
    sockets = set()
    for pid in members():
        try:
            files = os.listdir("/proc/%d/fd" % pid)
        except OSError:
            continue
        for fd in files:
            try:
                link = os.readlink("/proc/%d/fd/%s" % (pid, fd))
            except OSError:
                continue
            if link.startswith("socket:["):
                sockets.add(link[8:-1])
    held = set()
    with open("/proc/net/unix") as table:
        for line in table:
            fields = line.rstrip("\n").split(None, 7)
            if len(fields) == 8 and fields[6] in sockets:
                folder, name = os.path.split(fields[7])
                if folder in ("/tmp", "/var/tmp") and name.startswith("OSL_PIPE_"):
                    held.add(fields[7])
    return held

def pipes_listed():
    try:
        with open(listing) as text:
            return set(line.rstrip("\n") for line in text if line.strip())
    except OSError:
        return set()

def list_pipes(known=()):
    try:
        new = (pipes_held() | set(known)) - pipes_listed()
        if new:
            with open(listing, "a") as text:
                text.write("".join(path + "\n" for path in sorted(new)))
    except OSError:
        pass

def wait_until(pids, states):
    def state(pid):
        try:
            with open("/proc/%d/stat" % pid) as text:
                return text.read().rpartition(")")[2].split()[0]
        except (OSError, IndexError):
            return "X"
    until = time.monotonic() + 1
    while any(state(pid) not in states for pid in pids) and time.monotonic() < until:
        time.sleep(0.005)

# The suite's processes are stopped before its pipes are looked for, so that it makes none after that, and killed
# before they are removed. Of the three removals of its pipes this is the one for every end of the helper, the
# program's own end among them (killed outright, the program cannot remove them; the watchdog still hears it). The
# program removes them itself only for a group killed from outside (KeptConverter::stop), or killed outright
# together with it (its next start, through the list).
def quit_all(*_):
    try:
        suite = members((os.getpid(), partner))
        def send(sent):
            for pid in suite:
                try:
                    os.kill(pid, sent)
                except OSError:
                    pass
        try:
            send(signal.SIGSTOP)
            wait_until(suite, "TtZX")
            pipes = pipes_listed()
            pipes |= pipes_held()
        finally:
            send(signal.SIGKILL)
            wait_until(suite, "ZX")
        for path in pipes:
            try:
                if stat.S_ISSOCK(os.lstat(path).st_mode):
                    os.unlink(path)
            except OSError:
                pass
    finally:
        try:
            os.killpg(os.getpgrp(), signal.SIGKILL)
        finally:
            os._exit(1)

for ending in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
    signal.signal(ending, quit_all)

lifeline, held = os.pipe()
watchdog = os.fork()
if watchdog == 0:
    partner = os.getppid()
    try:
        os.close(held)
        watched = select.poll()
        watched.register(lifeline, select.POLLIN)
        watched.register(0, select.POLLRDHUP)
        hangup = select.POLLRDHUP | select.POLLHUP | select.POLLERR | select.POLLNVAL
        while not any(fd == lifeline or events & hangup for fd, events in watched.poll()):
            pass
    finally:
        quit_all()
partner = watchdog
os.close(lifeline)

# Answers come from the main thread and, to "ping", from the thread that reads the requests.
speaking = threading.Lock()

def answer(text):
    with speaking:
        sys.stdout.write(" ".join(text.split()) + "\n")
        sys.stdout.flush()

# The processor time each of the suite's processes has used, in clock ticks, by process id.
def suite_times():
    times = {}
    for pid in members((os.getpid(), partner)):
        try:
            with open("/proc/%d/stat" % pid) as text:
                fields = text.read().rpartition(")")[2].split()
            times[pid] = int(fields[11]) + int(fields[12])
        except (OSError, IndexError, ValueError):
            pass
    return times

# Whether a process of the suite used processor time between `before` and `now` (a process that ended takes its
# time along, so the sum could fall while another one works).
def worked(before, now):
    return any(ticks > before.get(pid, 0) for pid, ticks in now.items())

def serve():
    try:
        import uno
        from com.sun.star.beans import PropertyValue
        from com.sun.star.connection import NoConnectException
        from com.sun.star.lang import DisposedException
        from com.sun.star.awt import XCallback
        import unohelper
    except Exception as e:
        answer("fail no-uno " + str(e))
        return

    soffice, profile, pipe, temporary = sys.argv[1:5]
    os.makedirs(temporary, exist_ok=True)
    # The suite spends much of a long report's reading and layout in the C library's allocator, which a faster one,
    # when the program found one, takes off it: the suite runs on that one instead. Left to itself, that allocator
    # gives freed memory back to the system in the thread that frees it, while the report is read and laid out; each
    # time the system must make every processor that ran one of the suite's threads drop its stale mappings, and the
    # suite's main thread waits until all of them have. On a busy machine that was a seventh of the suite's processor
    # time, on its main thread. So the memory is given back by a thread of the allocator's own, and over half a minute
    # instead of ten seconds: a report's freed memory is mostly used again before it would be given back, and what is
    # left once the suite rests goes back then (an idle suite otherwise keeps it until its next job). Settings of the
    # user's own for the allocator come after these, and win.
    environment = dict(os.environ, TMPDIR=temporary)
    allocator = sys.argv[6] if len(sys.argv) > 6 else ""
    if allocator:
        environment["LD_PRELOAD"] = ":".join(p for p in (allocator, os.environ.get("LD_PRELOAD", "")) if p)
        environment["MALLOC_CONF"] = ",".join(p for p in (ALLOCATOR_SETTINGS, os.environ.get("MALLOC_CONF", "")) if p)
    # A converter the program stopped a moment ago on this profile may still be ending (the program marks it in the
    # profile's folder, the list's, with "stopping-<id>" until its group has ended and its pipes are gone): a suite
    # started before that could find the old one by its pipe and hand it its start.
    profile_folder = os.path.dirname(listing)
    until = time.monotonic() + 30
    while time.monotonic() < until:
        try:
            if not any(name.startswith("stopping-") for name in os.listdir(profile_folder)):
                break
        except OSError:
            break
        time.sleep(0.02)
    # The pipe it accepts on is named before the suite starts, so that one made by a suite killed while it starts
    # is found too; the suite's other pipe is listed once it listens.
    list_pipes("%s/OSL_PIPE_%d_%s" % (folder, os.getuid(), pipe) for folder in ("/tmp", "/var/tmp"))
    office = subprocess.Popen(
        [soffice, "-env:UserInstallation=" + profile, "--headless", "--invisible", "--norestore", "--nologo",
         "--nodefault", "--nolockcheck", "--accept=pipe,name=" + pipe + ";urp;StarOffice.ComponentContext"],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        env=environment)

    # The requests are read by a thread of their own, which answers the program's "ping" whatever the main thread
    # waits on: "alive" at once when the suite has used processor time since the last ping, starting or working;
    # else (once connected) "alive" when it answers a call that takes none of its documents' locks, whenever that
    # call returns; nothing when it does neither. The call is made on a thread of its own, one at a time: a suite
    # that works may answer it late (its bridge busy, the machine loaded), and a reader blocked on it would leave
    # every later ping unanswered while the suite works on. So only a suite that uses no processor and answers
    # nothing (stopped, or hanging idle) is taken for one that does not answer, starting, working or idle, and one
    # that starts or works slowly on a busy machine is told from it.
    requests = queue.Queue()
    connected = []
    calling = threading.Lock()
    def call_suite():
        try:
            connected[0].getServiceManager()
            answer("alive")
        except Exception:
            pass
        finally:
            calling.release()
    def read_requests():
        used = suite_times()
        pending = b""
        while True:
            try:
                chunk = os.read(0, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                requests.put(None)
                return
            pending += chunk
            while b"\n" in pending:
                line, _, pending = pending.partition(b"\n")
                if line != b"ping":
                    requests.put(line.decode("utf-8", "replace"))
                    continue
                now = suite_times()
                if worked(used, now):
                    answer("alive")
                elif connected and calling.acquire(blocking=False):
                    threading.Thread(target=call_suite, daemon=True).start()
                used = now
    threading.Thread(target=read_requests, daemon=True).start()

    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    context = None
    while context is None:
        try:
            context = resolver.resolve("uno:pipe,name=" + pipe + ";urp;StarOffice.ComponentContext")
        except NoConnectException:
            if office.poll() is not None:
                answer("fail office ended %d" % office.returncode)
                return
            time.sleep(0.05)
    list_pipes()
    connected.append(context)
    desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)

    def prop(name, value):
        p = PropertyValue()
        p.Name = name
        p.Value = value
        return p

    def suite_gone(failure):
        if isinstance(failure, DisposedException) or office.poll() is not None:
            return True
        try:
            desktop.getFrames()
            return False
        except Exception:
            return True

    # One request line at a time; nothing (the helper ends) at the end of the input or once the suite ended
    # between jobs, which is looked at every second.
    def request():
        while True:
            try:
                return requests.get(timeout=1)
            except queue.Empty:
                if office.poll() is not None:
                    return None

    PDF = [("com.sun.star.text.WebDocument", "writer_web_pdf_Export"),
           ("com.sun.star.text.GlobalDocument", "writer_globaldocument_pdf_Export"),
           ("com.sun.star.text.GenericTextDocument", "writer_pdf_Export"),
           ("com.sun.star.sheet.SpreadsheetDocument", "calc_pdf_Export"),
           ("com.sun.star.presentation.PresentationDocument", "impress_pdf_Export"),
           ("com.sun.star.drawing.DrawingDocument", "draw_pdf_Export")]

    # The contents job: the page of each mark (a bookmark whose name begins with `prefix`) of a text document, as the
    # suite lays the document out for its own export, written to `target` as UTF-8 "name\tpage" lines, the page
    # counted from the document's first. The document is loaded, laid out and read in one go on the suite's main
    # thread, as `soffice --convert-to` loads and exports it: called from this bridge's thread, the main thread's
    # idle formatting runs between our calls, and a layout made in such pieces can differ from run to run and put a
    # heading kept with the next paragraph on another page than the export does. The suite calls the work back
    # through the bridge, so it runs on a thread of the bridge's here, never on the thread that asked for it: work
    # that finds itself on the asking thread was not handed to the suite's main thread, and is refused.
    # getRendererCount lays every page out as the export does, without drawing one; it formats only when the options
    # name a device (here none, which it takes as the export's). Nothing is changed in the document: updating a
    # table of contents lays again what follows it, and that second layout can move headings the first one placed as
    # the export does. Document macros never run (MacroExecutionMode 0), as for every job.
    class OnMainThread(unohelper.Base, XCallback):
        def __init__(self, work):
            self.work, self.done, self.failure = work, threading.Event(), None
        def notify(self, data):
            try:
                self.work()
            except Exception as e:
                self.failure = e
            finally:
                self.done.set()

    # `told` is called once the pages are written, before the document is closed: a long report takes a suite a
    # moment to close, which the program need not wait for (a job after this one waits for it on the main thread).
    #
    # Beside the pages, "<target>.times" tells where the job's time went, for measuring it: the milliseconds it waited
    # for the main thread, loaded, laid out, read the marks' pages and wrote them, and the close of the contents job's
    # document before it.
    last_close_ms = [0.0]
    def write_marks(source, target, prefix, told):
        asking = threading.get_ident()
        times = [time.monotonic()]
        def work():
            if threading.get_ident() == asking:
                raise RuntimeError("the layout was not handed to the suite's main thread")
            times.append(time.monotonic())
            document = desktop.loadComponentFromURL(source, "_blank", 0, (
                prop("Hidden", True), prop("ReadOnly", True), prop("MacroExecutionMode", 0),
                prop("UpdateDocMode", 0)))
            if document is None:
                raise RuntimeError("the document cannot be read")
            times.append(time.monotonic())
            try:
                if not document.supportsService("com.sun.star.text.GenericTextDocument"):
                    raise RuntimeError("not a text document")
                document.getRendererCount(document, (prop("RenderDevice", None),))
                times.append(time.monotonic())
                controller = document.getCurrentController()
                cursor = controller.getViewCursor()
                marks = document.getBookmarks()
                names = [name for name in marks.getElementNames() if name.startswith(prefix)]
                # The view cursor is taken to each mark by the view's own jump to a bookmark of that name, one call
                # each: going there through the mark's anchor makes this bridge map two new objects per mark, which
                # takes it milliseconds each, a tenth of a second or more for a report's marks. The page the jump
                # gives the last mark is checked against the one its anchor gives: where they differ, every mark is
                # gone to through its anchor.
                def through_anchor(name):
                    cursor.gotoRange(marks.getByName(name).getAnchor(), False)
                    return cursor.getPage()
                jump = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.DispatchHelper", context)
                frame = controller.getFrame()
                def jumped(name):
                    jump.executeDispatch(frame, ".uno:JumpToMark", "", 0, (prop("Bookmark", name),))
                    return cursor.getPage()
                pages = [jumped(name) for name in names]
                if names and pages[-1] != through_anchor(names[-1]):
                    pages = [through_anchor(name) for name in names]
                times.append(time.monotonic())
                lines = ["%s\t%d" % (name, page) for name, page in zip(names, pages)]
                with open(uno.fileUrlToSystemPath(target), "w", encoding="utf-8") as out:
                    out.write("\n".join(lines))
                times.append(time.monotonic())
                spent = [(later - earlier) * 1000 for earlier, later in zip(times, times[1:])]
                with open(uno.fileUrlToSystemPath(target) + ".times", "w") as out:
                    out.write("queued %.0f load %.0f layout %.0f marks %.0f written %.0f closed %.0f" % (
                        tuple(spent) + (last_close_ms[0],)))
                told()
            finally:
                closing = time.monotonic()
                try:
                    document.close(True)
                finally:
                    last_close_ms[0] = (time.monotonic() - closing) * 1000
        call = OnMainThread(work)
        context.ServiceManager.createInstanceWithContext("com.sun.star.awt.AsyncCallback", context).addCallback(
            call, None)
        while not call.done.wait(0.5):
            if office.poll() is not None:
                raise DisposedException("the suite ended", None)
        if call.failure is not None:
            raise call.failure

    # A suite's first document is read and laid out far slower than the next ones (its import and layout code and
    # its fonts are loaded, its caches empty): a fresh suite, while no job waits, makes a small text document of its
    # own, writes it as a Word document into its temporary folder and reads and lays that out, on its main thread as
    # a job's, so that the first document of the program's is laid out at the pace of a later one. A warm-up that
    # fails is of no consequence: the job after it finds the suite as it would have found it without.
    def warm_up():
        def work():
            made = uno.systemPathToFileUrl(os.path.join(temporary, "warm-up.docx"))
            document = desktop.loadComponentFromURL("private:factory/swriter", "_blank", 0, (prop("Hidden", True),))
            try:
                text = document.getText()
                text.insertString(text.getEnd(), "岩土工程勘察报告 Report 1234567890\n" * 20, False)
                table = document.createInstance("com.sun.star.text.TextTable")
                table.initialize(6, 6)
                text.insertTextContent(text.getEnd(), table, False)
                document.storeToURL(made, (prop("FilterName", "MS Word 2007 XML"), prop("Overwrite", True)))
            finally:
                document.close(True)
            document = desktop.loadComponentFromURL(made, "_blank", 0, (
                prop("Hidden", True), prop("ReadOnly", True), prop("MacroExecutionMode", 0),
                prop("UpdateDocMode", 0)))
            try:
                document.getRendererCount(document, (prop("RenderDevice", None),))
            finally:
                document.close(True)
        call = OnMainThread(work)
        try:
            context.ServiceManager.createInstanceWithContext("com.sun.star.awt.AsyncCallback", context).addCallback(
                call, None)
        except Exception:
            return
        while not call.done.wait(0.5):
            if office.poll() is not None:
                return

    answer("ready")
    if requests.empty():
        warm_up()
    while True:
        line = request()
        if line is None:
            return
        fields = line.split("\t")
        contents = len(fields) == 4 and fields[0] == "contents" and fields[3] != ""
        if contents:
            prefix = urllib.parse.unquote(fields[3])
            fields = fields[1:3] + ["", ""]
        elif len(fields) != 4 or fields[0] == "contents":
            answer("error bad request")
            continue
        source, target, filter_name, options = fields
        document = None
        try:
            if contents:
                answered = []
                try:
                    write_marks(source, target, prefix, lambda: (answer("done"), answered.append(True)))
                except Exception as e:
                    # Once the job is answered, what fails as the document closes is no answer of its own; a suite
                    # that ended meanwhile ends the helper, which the next job finds.
                    if not answered:
                        raise
                    if suite_gone(e):
                        return
                continue
            document = desktop.loadComponentFromURL(source, "_blank", 0, (
                prop("Hidden", True), prop("ReadOnly", True), prop("MacroExecutionMode", 0),
                prop("UpdateDocMode", 0)))
            if document is None:
                raise RuntimeError("the document cannot be read")
            if not filter_name:
                filter_name = next((f for s, f in PDF if document.supportsService(s)), "")
            store = [prop("FilterName", filter_name), prop("Overwrite", True)]
            if options:
                store.append(prop("FilterOptions", options))
            document.storeToURL(target, tuple(store))
            answer("done")
        except Exception as e:
            said = type(e).__name__ + ": " + str(getattr(e, "Message", e))
            if suite_gone(e):
                answer("gone " + said)
                return
            answer("error " + said)
        finally:
            if document is not None:
                try:
                    document.close(True)
                except Exception:
                    try:
                        document.dispose()
                    except Exception:
                        pass

try:
    serve()
finally:
    quit_all()
