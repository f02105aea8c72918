#include "platform/screenpaint.h"

#include "platform/workpulse.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include <xcb/xcb.h>

// What QTest hands a key to a window by: the key goes through the window system's path, its shortcuts first.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString& text = QString(), bool autorepeat = false, ushort count = 1);

namespace screenpaint {

namespace {

// Long enough for a loaded X server to map a window, short enough not to hold up a step on one that never will.
constexpr int exposeWaitMilliseconds = 3000;

bool exposed(const QWidget* widget)
{
    const QWindow* handle = widget->window()->windowHandle();
    return handle && handle->isExposed();
}

int commandDepth = 0;
// The beat's own taking of events (takeWindowSystemEvents), inside which nothing but painting acts.
int painting = 0;

const char* const commandWindowProperty = "mirtCommandWindow";

QList<QPointer<QWidget>>& heldCloses()
{
    static QList<QPointer<QWidget>> held;
    return held;
}

// A key the user typed for a window that is not the command's while a step took events: it acts once the command
// has ended, as a key typed while a step takes no events does (it waits in the window system's queue).
struct HeldKey {
    QPointer<QWindow> window;
    QPointer<QWidget> widget; // for text an input method commits
    bool toFocus = false;     // for the window that has the focus then, not `window`
    QEvent::Type type = QEvent::KeyPress;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool autorepeat = false;
    ushort count = 1;
};

QList<HeldKey>& heldKeys()
{
    static QList<HeldKey> held;
    return held;
}

// The window a key that landed on a progress window goes to: the one with the focus, or, while the window system
// has not given it back since the progress window went, the program's main window.
QWidget* focusedOrMainWindow()
{
    if (QWidget* focused = QApplication::activeWindow())
        return focused;
    QWidget* ordinary = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || top->windowType() != Qt::Window || top->property(commandWindowProperty).toBool())
            continue;
        if (top->inherits("QMainWindow"))
            return top;
        if (!ordinary)
            ordinary = top;
    }
    return ordinary;
}

// The keys held go on in the order they were typed, each as the window system hands a key in.
void releaseKeys()
{
    for (const HeldKey& k : std::exchange(heldKeys(), {})) {
        QWidget* focused = k.toFocus ? focusedOrMainWindow() : nullptr;
        QWindow* window = k.toFocus ? (focused ? focused->windowHandle() : nullptr) : k.window.data();
        if (k.type == QEvent::InputMethod) {
            QWidget* widget = k.toFocus ? (focused ? focused->focusWidget() : nullptr) : k.widget.data();
            if (!widget)
                continue;
            QInputMethodEvent committed;
            committed.setCommitString(k.text);
            QCoreApplication::sendEvent(widget, &committed);
        } else if (window) {
            qt_handleKeyEvent(window, k.type, k.key, k.modifiers, k.text, k.autorepeat, k.count);
        }
    }
}

// The program's timers of no interval stopped while a wait took events, started again at the command's end.
QList<QPointer<QTimer>>& heldTimers()
{
    static QList<QPointer<QTimer>> held;
    return held;
}

// The top-level widget an event's receiver belongs to: a widget's window, the widget of a window-system window, the
// window of an action's or a shortcut's owner; none for anything else.
QWidget* windowOf(QObject* receiver)
{
    if (auto* window = qobject_cast<QWindow*>(receiver)) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window)
                return top;
        return nullptr;
    }
    for (QObject* o = receiver; o; o = o->parent())
        if (auto* widget = qobject_cast<QWidget*>(o))
            return widget->window();
    return nullptr;
}

// What the running command lets act: its own windows, the questions it asks (modal windows), and what they opened.
bool commandsOwn(const QWidget* window)
{
    for (const QWidget* w = window; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (w->property(commandWindowProperty).toBool() || w->isModal())
            return true;
    return false;
}

bool userInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

void hold(QWidget* window)
{
    if (!heldCloses().contains(window))
        heldCloses().append(window);
    emit ClosesHeld::instance().held();
}

// A close held until the command's end goes on, unless another command runs by then.
void release(const QPointer<QWidget>& window)
{
    if (!window)
        return;
    if (CommandRun::running()) {
        hold(window);
        return;
    }
    window->close();
}

// Keeps from acting, while a command runs, what the event loop takes for a step's sake and is not the step's own.
class Gate : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // Painting only: the glib dispatcher hears socket notifiers whatever it is asked; the notifier is heard
        // again once the event loop runs, as long as its socket has something to say.
        if (type == QEvent::SockAct && painting > 0)
            return true;
        if (type == QEvent::Close)
            return holdClose(receiver, event);
        // A wait's loop runs its own timers; the program's wait for the command's end: a timer not let fire stays
        // due and fires at its next interval once the command has ended (stopped or started again meanwhile by the
        // program, it does what the program says). One that fires at once would keep the wait busy: it is stopped
        // and started again when the command has ended.
        if (type == QEvent::Timer && workpulse::StepEvents::taking() && CommandRun::running()) {
            auto* timer = qobject_cast<QTimer*>(receiver);
            if (!timer || workpulse::stepsOwn(timer))
                return false;
            if (timer->interval() == 0) {
                if (!heldTimers().contains(timer))
                    heldTimers().append(timer);
                timer->stop();
            }
            return true;
        }
        if (userInput(type) && workpulse::StepEvents::taking()) {
            QWidget* window = windowOf(receiver);
            // A command's window without a control that takes keys (a progress window) takes none: one that lands
            // there (it has the focus while it shows) was meant for the window under it, and is held for whichever
            // window has the focus once the command has ended.
            const bool progress = window && receiver == window && !window->isModal()
                                  && window->property(commandWindowProperty).toBool() && isKey(type);
            if (window && commandsOwn(window) && !progress)
                return false;
            if (window)
                holdKey(progress ? nullptr : window, receiver, event);
            // A key the shortcuts would take is claimed here, and then refused.
            if (type == QEvent::ShortcutOverride)
                event->accept();
            return true;
        }
        return false;
    }

private:
    // Keys and the text an input method commits are kept for the command's end; the pointer's input is not.
    static bool isKey(QEvent::Type type)
    {
        return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride
               || type == QEvent::InputMethod;
    }

    // `window` null: the key goes to the window that has the focus when it is let go.
    static void holdKey(QWidget* window, QObject* receiver, QEvent* event)
    {
        const QEvent::Type type = event->type();
        QWindow* handle = window ? window->windowHandle() : nullptr;
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            heldKeys().append({handle, nullptr, !window, type, key->key(), key->modifiers(), key->text(),
                               key->isAutoRepeat(), ushort(std::max(1, key->count()))});
        } else if (type == QEvent::InputMethod) {
            const auto* input = static_cast<const QInputMethodEvent*>(event);
            if (!input->commitString().isEmpty())
                heldKeys().append({handle, window ? qobject_cast<QWidget*>(receiver) : nullptr, !window, type, 0,
                                   {}, input->commitString(), false, 1});
        }
    }

    static bool holdClose(QObject* receiver, QEvent* event)
    {
        auto* widget = qobject_cast<QWidget*>(receiver);
        if (!widget || !widget->isWindow() || !CommandRun::running())
            return false;
        if (!event->spontaneous() && !workpulse::StepEvents::taking())
            return false;
        if (commandsOwn(widget))
            return false;
        hold(widget);
        event->ignore();
        return true;
    }
};

// On X a close asked by the window manager (WM_DELETE_WINDOW) counts as the user's input: it waits in the connection
// while a step takes events without input, and when a question the command asks blocks the window it is dropped
// without a word. It is taken here, before either, while a command runs.
class CloseRequests : public QAbstractNativeEventFilter {
public:
    CloseRequests()
    {
        // Asked of the server once per run: the atoms never change while the connection lasts.
        static const std::pair<xcb_atom_t, xcb_atom_t> atoms = [] {
            // The offscreen platform answers as an X application too, without a connection.
            auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            if (!x11 || !x11->connection())
                return std::pair<xcb_atom_t, xcb_atom_t>{0, 0};
            return std::pair{atom(x11->connection(), "WM_PROTOCOLS"), atom(x11->connection(), "WM_DELETE_WINDOW")};
        }();
        m_protocols = atoms.first;
        m_deleteWindow = atoms.second;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (!m_protocols || !m_deleteWindow || type != "xcb_generic_event_t" || !CommandRun::running())
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* request = static_cast<const xcb_client_message_event_t*>(message);
        if (request->format != 32 || request->type != m_protocols || request->data.data32[0] != m_deleteWindow)
            return false;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->internalWinId() != WId(request->window))
                continue;
            if (commandsOwn(top))
                return false;
            hold(top);
            return true;
        }
        return false;
    }

private:
    static xcb_atom_t atom(xcb_connection_t* connection, const char* name)
    {
        const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        const xcb_atom_t found = reply ? reply->atom : 0;
        std::free(reply);
        return found;
    }

    xcb_atom_t m_protocols = 0;
    xcb_atom_t m_deleteWindow = 0;
};

Gate* gate = nullptr;
CloseRequests* closeRequests = nullptr;

void takeWindowSystemEvents()
{
    // A step outside any command holds what it takes all the same, until the event loop runs for its own sake.
    // The user's input is taken too, and held as a wait holds it: a close the window manager asks is known (and
    // the progress window says so) at once, rather than when the step has ended, and keys act after the command
    // whether the step paints or waits.
    const CommandRun run;
    const workpulse::StepEvents forPainting;
    ++painting;
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    --painting;
    // The user's input that came meanwhile (a close the window manager asks among it) is set aside by the window
    // system's connection, and an event loop takes it only once the connection wakes the loop again, which it does
    // only when more comes from the server. Woken now, the next loop that takes input takes it at once: a wait's or
    // a question's holds a close, the program's after the command carries it out.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

} // namespace

CommandRun::CommandRun()
{
    if (commandDepth++ == 0 && qApp && !gate) {
        gate = new Gate;
        qApp->installEventFilter(gate);
        closeRequests = new CloseRequests;
        qApp->installNativeEventFilter(closeRequests);
    }
}

CommandRun::~CommandRun()
{
    if (--commandDepth > 0)
        return;
    delete gate; // an event filter deleted is removed
    gate = nullptr;
    if (closeRequests && qApp)
        qApp->removeNativeEventFilter(closeRequests);
    delete closeRequests;
    closeRequests = nullptr;
    for (const QPointer<QTimer>& timer : std::exchange(heldTimers(), {}))
        if (timer && !timer->isActive())
            timer->start();
    // Once the command's event has returned, before a close held: the keys typed first act first.
    if (!heldKeys().isEmpty())
        QMetaObject::invokeMethod(qApp, [] { releaseKeys(); }, Qt::QueuedConnection);
    // Once the command's event has returned: after the command, never inside it.
    for (const QPointer<QWidget>& window : std::exchange(heldCloses(), {}))
        if (window)
            QMetaObject::invokeMethod(window, [window] { release(window); }, Qt::QueuedConnection);
}

bool CommandRun::running()
{
    return commandDepth > 0;
}

void setCommandWindow(QWidget* window)
{
    window->setProperty(commandWindowProperty, true);
}

void takeQueuedCalls()
{
    QCoreApplication::sendPostedEvents();
}

ClosesHeld& ClosesHeld::instance()
{
    // Never destroyed: it may be asked while the program ends.
    static ClosesHeld* const notice = new ClosesHeld;
    return *notice;
}

int ClosesHeld::count() const
{
    return int(heldCloses().size());
}

PaintPace::PaintPace(std::function<qint64()> clock) : m_clock(std::move(clock))
{
    if (!m_clock) {
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        m_clock = [started] { return started->elapsed(); };
    }
}

bool PaintPace::due()
{
    if (!m_paintedOnce || m_clock() - m_lastPaint >= intervalMilliseconds)
        return true;
    m_holding = true;
    return false;
}

void PaintPace::painted()
{
    m_lastPaint = m_clock();
    m_paintedOnce = true;
    m_holding = false;
}

qint64 PaintPace::untilDue() const
{
    if (!m_paintedOnce)
        return 0;
    return std::max<qint64>(0, intervalMilliseconds - (m_clock() - m_lastPaint));
}

void waitUntilExposed(QWidget* widget)
{
    takeWindowSystemEvents();
    const QDeadlineTimer deadline(exposeWaitMilliseconds);
    while (widget->isVisible() && !exposed(widget) && !deadline.hasExpired()) {
        QThread::msleep(2);
        takeWindowSystemEvents();
    }
    if (exposed(widget))
        widget->window()->repaint();
}

void showNow(QWidget* window)
{
    window->show();
    window->raise();
    waitUntilExposed(window);
}

void paintPendingWindows()
{
    takeWindowSystemEvents();
}

void paintNow(QWidget* widget)
{
    if (!widget->isVisible())
        return;
    if (!exposed(widget))
        takeWindowSystemEvents();
    widget->repaint();
}

} // namespace screenpaint
