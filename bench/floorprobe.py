# The floor of the contents' numbering (bench/numberingfloorbench.cpp): LibreOffice's own load and layout of a
# document, and nothing of the program's. Run with the suite's Python:
#   floorprobe.py <soffice> <profile URL> <pipe name> <allocator library or ""> [<the converter's helper>]
# It starts the suite headless on its own profile (on the given allocator, with the settings the program's kept
# converter gives it, read from its helper, platform/officehelper.py: the converter's suite runs so),
# answers "ready <the suite's process group>" once connected, then for each line "<document URL>" read from its
# standard input loads the document hidden and read-only on the suite's main thread and lays every page out as an
# export does (getRendererCount), and answers "done <load ms> <layout ms> <pages> <processor ms>" (timed on the
# suite's main thread; the processor time its processes used meanwhile) at once; the document is then closed, and
# "closed" said, so that a caller can leave the close out of its timing and still start its next work on a suite at
# rest. "error ..." when the document cannot be read. At the end of its input it ends the suite,
# whose processes are in a session of their own, killed as a whole.

import os, signal, subprocess, sys, threading, time

soffice, profile, pipe, allocator = sys.argv[1:5]
helper = sys.argv[5] if len(sys.argv) > 5 else ""

import uno, unohelper
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException
from com.sun.star.awt import XCallback

environment = dict(os.environ)
if allocator:
    environment["LD_PRELOAD"] = allocator
    if helper:
        import re
        with open(helper, encoding="utf-8") as text:
            settings = re.search(r'^ALLOCATOR_SETTINGS = "([^"]*)"', text.read(), re.MULTILINE)
        if settings is None:
            sys.stdout.write("fail no allocator settings in the helper\n")
            sys.stdout.flush()
            sys.exit(1)
        environment["MALLOC_CONF"] = settings.group(1)
office = subprocess.Popen(
    [soffice, "-env:UserInstallation=" + profile, "--headless", "--invisible", "--norestore", "--nologo",
     "--nodefault", "--nolockcheck", "--accept=pipe,name=" + pipe + ";urp;StarOffice.ComponentContext"],
    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=environment,
    start_new_session=True)


def end(*_):
    try:
        os.killpg(office.pid, signal.SIGKILL)
    except OSError:
        pass
    os._exit(0)


for ending in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
    signal.signal(ending, end)


# The processor time the suite's processes have used and the system's share of it, in milliseconds, and their minor
# page faults.
def suite_usage():
    ticks, system, faults = 0, 0, 0
    for entry in os.listdir("/proc"):
        try:
            if entry.isdigit() and os.getpgid(int(entry)) == office.pid:
                with open("/proc/%s/stat" % entry) as text:
                    fields = text.read().rpartition(")")[2].split()
                faults += int(fields[7])
                ticks += int(fields[11]) + int(fields[12])
                system += int(fields[12])
        except (OSError, IndexError, ValueError):
            pass
    tick = 1000.0 / os.sysconf("SC_CLK_TCK")
    return ticks * tick, system * tick, faults


def answer(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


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


try:
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    context = None
    while context is None:
        try:
            context = resolver.resolve("uno:pipe,name=" + pipe + ";urp;StarOffice.ComponentContext")
        except NoConnectException:
            if office.poll() is not None:
                answer("fail office ended")
                end()
            time.sleep(0.05)
    desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
    answer("ready %d" % office.pid)
    for line in sys.stdin:
        source = line.strip()
        if not source:
            continue
        def work():
            start = time.monotonic()
            used = suite_usage()
            document = desktop.loadComponentFromURL(source, "_blank", 0, (
                prop("Hidden", True), prop("ReadOnly", True), prop("MacroExecutionMode", 0),
                prop("UpdateDocMode", 0)))
            if document is None:
                raise RuntimeError("the document cannot be read")
            loaded = time.monotonic()
            try:
                pages = document.getRendererCount(document, (prop("RenderDevice", None),))
                now = suite_usage()
                answer("done %.1f %.1f %d %.0f %.0f %d" % ((loaded - start) * 1000, (time.monotonic() - loaded) * 1000,
                                                          pages, now[0] - used[0], now[1] - used[1], now[2] - used[2]))
            finally:
                document.close(True)

        call = OnMainThread(work)
        context.ServiceManager.createInstanceWithContext("com.sun.star.awt.AsyncCallback", context).addCallback(
            call, None)
        call.done.wait()
        if call.failure is not None:
            answer("error " + " ".join(str(getattr(call.failure, "Message", call.failure)).split()))
        answer("closed")
finally:
    end()
