# A stand-in for the suite's Python bridge (the `uno` module and the `com.sun.star` names the office helper imports),
# for the tests of the helper and of the program's converter that need no suite: a suite that listens at once (or
# never, with STANDIN_NEVER_LISTENS; only STANDIN_LISTENS_AFTER_SECONDS after it is loaded, with that set), whose
# documents are named for what loading them does ("unreadable…", "empty…", "slow…" for STANDIN_SLOW_SECONDS or 3
# seconds, "hang…", "crash…", "text…"; every one hangs with STANDIN_HANG), that does not answer a call taking none of
# its documents' locks with STANDIN_SILENT (answers it only after STANDIN_LATE_SECONDS with that set, as a suite on a
# busy machine may), and that calls a callback back on a thread of its own, as the suite calls through the bridge
# from its main thread (on the caller's own thread with STANDIN_CALLBACK_HERE). With STANDIN_LOADED set, the URL of
# each document loaded (and the file each one stores to) is written to that file, a line each, as it is loaded.
# A document named "marked…" holds the marks Mark1 on page 1 and Mark2 on page 2 (its close is written to that file
# too); one named "…slowclose…" takes STANDIN_CLOSE_SECONDS (or 3) seconds to close, and one named "…crashclose…"
# ends the suite as it closes.
import os
import threading
import time

loaded = time.monotonic()


def fileUrlToSystemPath(url):
    return url[len("file://"):]


def systemPathToFileUrl(path):
    return "file://" + path


def note(text):
    if os.environ.get("STANDIN_LOADED"):
        with open(os.environ["STANDIN_LOADED"], "a") as out:
            out.write(text + "\n")


class Text:
    def getEnd(self):
        return self

    def insertString(self, where, text, absorb):
        pass

    def insertTextContent(self, where, content, absorb):
        pass


class Table:
    def initialize(self, rows, columns):
        pass


class Cursor:
    page = 0

    def gotoRange(self, anchor, expand):
        self.page = anchor

    def getPage(self):
        return self.page


class Mark:
    def __init__(self, page):
        self.page = page

    def getAnchor(self):
        return self.page


class Marks:
    def getElementNames(self):
        return ("Mark1", "Mark2")

    def getByName(self, name):
        return Mark(int(name[4:]))


class Controller:
    def __init__(self, cursor=None):
        self.cursor = cursor

    def getViewCursor(self):
        return self.cursor

    def getFrame(self):
        return self


class Jumps:
    def executeDispatch(self, frame, command, target, flags, properties):
        frame.cursor.page = int(properties[0].Value[4:])


class Document:
    def __init__(self, text, name=""):
        self.text = text
        self.name = name
        self.controller = Controller(Cursor())

    def supportsService(self, name):
        return self.text and name == "com.sun.star.text.GenericTextDocument"

    def getCurrentController(self):
        return self.controller

    def getRendererCount(self, selection, options):
        return 1

    def getText(self):
        return Text()

    def createInstance(self, name):
        return Table()

    def getBookmarks(self):
        if self.name.startswith("marked"):
            return Marks()
        raise RuntimeError("no marks in the stand-in")

    def storeToURL(self, url, properties):
        note("stored " + url)
        with open(fileUrlToSystemPath(url), "w") as out:
            out.write("made")

    def close(self, deliver):
        from com.sun.star.lang import DisposedException
        if self.name.startswith("marked"):
            note("closed " + self.name)
        if "slowclose" in self.name:
            time.sleep(float(os.environ.get("STANDIN_CLOSE_SECONDS", "3")))
        if "crashclose" in self.name:
            raise DisposedException("the suite ended")


class Desktop:
    def loadComponentFromURL(self, url, frame, flags, properties):
        from com.sun.star.lang import DisposedException
        name = os.path.basename(url)
        note(url)
        if name.startswith("hang") or os.environ.get("STANDIN_HANG"):
            time.sleep(3600)
        if name.startswith("unreadable"):
            raise IOError("cannot read " + name)
        if name.startswith("empty"):
            return None
        if name.startswith("slow"):
            time.sleep(float(os.environ.get("STANDIN_SLOW_SECONDS", "3")))
        if name.startswith("crash"):
            raise DisposedException("the suite ended")
        return Document(name.startswith("text") or name.startswith("marked"), name)

    def getFrames(self):
        return ()


class AsyncCallback:
    def addCallback(self, callback, data):
        if os.environ.get("STANDIN_CALLBACK_HERE"):
            callback.notify(data)
        else:
            threading.Thread(target=callback.notify, args=(data,), daemon=True).start()


class Manager:
    def createInstanceWithContext(self, name, context):
        if name.endswith("UnoUrlResolver"):
            return Resolver()
        if name.endswith("AsyncCallback"):
            return AsyncCallback()
        if name.endswith("DispatchHelper"):
            return Jumps()
        return Desktop()


class Context:
    ServiceManager = Manager()

    def getServiceManager(self):
        if os.environ.get("STANDIN_SILENT"):
            time.sleep(3600)
        time.sleep(float(os.environ.get("STANDIN_LATE_SECONDS", "0")))
        return self.ServiceManager


class Resolver:
    def resolve(self, url):
        from com.sun.star.connection import NoConnectException
        if os.environ.get("STANDIN_NEVER_LISTENS") or \
                time.monotonic() - loaded < float(os.environ.get("STANDIN_LISTENS_AFTER_SECONDS", "0")):
            raise NoConnectException("nobody listens")
        return Context()


def getComponentContext():
    return Context()
