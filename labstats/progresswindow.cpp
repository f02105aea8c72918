#include "labstats/progresswindow.h"

#include "platform/screenpaint.h"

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
    screenpaint::paintNow(box);
}

void PercentBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect all = rect();
    painter.fillRect(all, backgroundColor());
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
}

void ProgressWindow::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (visible)
        screenpaint::waitUntilExposed(this);
}

void ProgressWindow::setAction(const QString& text)
{
    lb1->setText(text);
    lb1->adjustSize();
    screenpaint::paintNow(this);
}

void ProgressWindow::setItem(const QString& text)
{
    lb2->setText(text);
    screenpaint::paintNow(lb2);
}

} // namespace labstats
