#include "labstats/progresswindow.h"

#include "platform/dialogs.h"
#include "platform/screenpaint.h"
#include "platform/workpulse.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <cmath>

namespace labstats {

namespace {

// Twips to pixels at the screen's logical resolution.
int px(QWidget* w, int twips)
{
    const qreal dpi = w->screen() ? w->screen()->logicalDotsPerInchX() : 96.0;
    return qRound(twips * dpi / 1440.0);
}

} // namespace

int percentShown(float fraction, bool exact)
{
    int p = static_cast<int>(std::floor(static_cast<double>(fraction) * 100.0 + 0.5));
    if (!exact && p == 0)
        p = 1;
    if (!exact && p == 100)
        p = 99;
    return p;
}

PercentBar::PercentBar(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor PercentBar::barColor()
{
    return QColor(0, 0, 128);
}

QColor PercentBar::backgroundColor()
{
    return QColor(255, 255, 255);
}

QString PercentBar::text() const
{
    return QString::number(percentShown(m_fraction, m_exact)) + u'%';
}

void drawpercentbar(PercentBar* box, float fraction, bool exact)
{
    box->m_fraction = fraction;
    box->m_exact = exact;
    box->m_runningStep = -1;
    if (auto* window = qobject_cast<ProgressWindow*>(box->window()))
        window->paintWhenDue();
    else
        screenpaint::paintNow(box);
}

void PercentBar::stepRunning()
{
    ++m_runningStep;
}

void PercentBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect all = rect();
    painter.fillRect(all, backgroundColor());
    if (running()) {
        // A block a fifth of the bar wide, twenty steps from one end to the other and back.
        const int block = all.width() / 5;
        const int travel = all.width() - block;
        const int leg = m_runningStep % 40;
        const int at = (leg < 20 ? leg : 40 - leg) * travel / 20;
        painter.fillRect(QRect(at, 0, block, all.height()), barColor());
        return;
    }
    const QString t = text();
    painter.setPen(barColor());
    painter.drawText(all, Qt::AlignCenter, t);
    if (m_fraction > 0) {
        const int width = static_cast<int>(std::min(1.0f, m_fraction) * float(all.width()));
        const QRect bar(0, 0, width, all.height());
        painter.fillRect(bar, barColor());
        painter.setClipRect(bar);
        painter.setPen(backgroundColor());
        painter.drawText(all, Qt::AlignCenter, t);
    }
}

ProgressWindow::ProgressWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("form16"));
    setFixedSize(px(this, 5910), px(this, 2415));
    lb1 = new QLabel(this);
    lb1->setObjectName(QStringLiteral("lb1"));
    lb1->move(px(this, 165), px(this, 240));
    lb2 = new QLabel(this);
    lb2->setObjectName(QStringLiteral("lb2"));
    lb2->setGeometry(px(this, 165), px(this, 600), px(this, 5640), std::max(px(this, 195), fontMetrics().height()));
    picStatus = new PercentBar(this);
    picStatus->setObjectName(QStringLiteral("picStatus"));
    picStatus->setGeometry(px(this, 168), px(this, 960), px(this, 5592), px(this, 384));
    cmdExit = new QPushButton(QStringLiteral("取   消"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setGeometry(px(this, 2085), px(this, 1680), px(this, 1665), px(this, 420));
    cmdExit->setEnabled(false);
    // Only a click presses it: a key typed for another window while the step runs may land on this one.
    cmdExit->setFocusPolicy(Qt::NoFocus);
    connect(cmdExit, &QPushButton::clicked, this, &ProgressWindow::cancelRequested);
    lbClose = new QLabel(this);
    lbClose->setObjectName(QStringLiteral("lbClose"));
    lbClose->setGeometry(px(this, 165), px(this, 1380), px(this, 5640), std::max(px(this, 195), fontMetrics().height()));
    screenpaint::setCommandWindow(this);
    connect(&screenpaint::ClosesHeld::instance(), &screenpaint::ClosesHeld::held, this, &ProgressWindow::showCloseHeld);
    if (screenpaint::ClosesHeld::instance().count() > 0)
        lbClose->setText(closeHeldText());
    m_heldPaint.setSingleShot(true);
    workpulse::markStepsOwn(&m_heldPaint);
    connect(&m_heldPaint, &QTimer::timeout, this, &ProgressWindow::paintHeld);
}

void ProgressWindow::setVisible(bool visible)
{
    // The last state reaches the screen, however briefly, before the window goes.
    if (!visible && isVisible())
        paintHeld();
    QWidget::setVisible(visible);
    if (visible) {
        screenpaint::waitUntilExposed(this);
        m_pace.painted();
    }
}

void ProgressWindow::setAction(const QString& text)
{
    lb1->setText(text);
    lb1->adjustSize();
    paintWindow();
}

void ProgressWindow::setItem(const QString& text)
{
    lb2->setText(text);
    paintWhenDue();
}

QString ProgressWindow::elapsedText(qint64 elapsedMilliseconds)
{
    return QStringLiteral("已用时 %1 秒").arg(elapsedMilliseconds / 1000);
}

void ProgressWindow::showRunning(qint64 elapsedMilliseconds)
{
    lb2->setText(elapsedText(elapsedMilliseconds));
    picStatus->stepRunning();
    paintWhenDue();
}

void ProgressWindow::setCancellable(bool cancellable, const QString& stopQuestion)
{
    m_cancellable = cancellable;
    m_stopQuestion = stopQuestion;
    cmdExit->setEnabled(cancellable);
}

QString ProgressWindow::closeHeldText()
{
    return QStringLiteral("已收到关闭窗口的请求，将在本项工作完成后关闭。");
}

void ProgressWindow::showCloseHeld()
{
    // Painted with the window's next paint: the close may be held while the window system's events are being taken,
    // which a paint here would take again.
    lbClose->setText(closeHeldText());
}

void ProgressWindow::paintWhenDue()
{
    if (!isVisible())
        return;
    if (m_pace.due())
        paintWindow();
    else if (!m_heldPaint.isActive())
        m_heldPaint.start(int(m_pace.untilDue()));
}

void ProgressWindow::keepPainting()
{
    if (isVisible())
        paintWhenDue();
    else
        screenpaint::paintPendingWindows();
}

void ProgressWindow::paintHeld()
{
    m_heldPaint.stop();
    if (!m_pace.holding() || !isVisible())
        return;
    paintWindow();
}

void ProgressWindow::paintWindow()
{
    m_heldPaint.stop();
    // The step does not return to the event loop: at the pace of this window every window of the program paints
    // what is pending, the main window too.
    screenpaint::paintPendingWindows();
    // The bar paints itself opaque: a repaint of the window leaves it out unless it is marked as changed too. Both
    // go to the screen in one paint.
    picStatus->update();
    screenpaint::paintNow(this);
    m_pace.painted();
}

void ProgressWindow::closeEvent(QCloseEvent* event)
{
    if (m_cancellable) {
        event->ignore();
        const QString question = m_stopQuestion.isEmpty() ? QStringLiteral("是否停止当前工作？") : m_stopQuestion;
        if (dialogs::message(question, dialogs::Buttons::YesNo, {}, dialogs::Icon::Question) == dialogs::Answer::Yes
            && m_cancellable)
            emit cancelRequested();
        return;
    }
    // A step that cannot be stopped keeps its window until it ends; the step's own close takes it away.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace labstats
