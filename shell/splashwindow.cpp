#include "shell/splashwindow.h"

#include <QScopeGuard>

#include "platform/dialogs.h"
#include "platform/installroot.h"
#include "shell/mainwindow.h"
#include "tables/attributereset.h"

#include <QApplication>
#include <QPainter>

SplashWindow::SplashWindow()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form2"));
    setFixedSize(600, 445);
    Timer1.setInterval(100);
    Timer1.setSingleShot(true);
    Timer2.setInterval(1000);
    Timer2.setSingleShot(true);
    connect(&Timer2, &QTimer::timeout, this, &SplashWindow::Timer2_Timer);
    connect(&Timer1, &QTimer::timeout, this, &SplashWindow::Timer1_Timer);

    setCursor(Qt::WaitCursor);
    m_busy.emplace();
    Timer2.start();
}

SplashWindow::~SplashWindow() = default;

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 64, 128));
    painter.setPen(Qt::white);
    QFont title = font();
    title.setPointSize(40);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(rect().adjusted(0, 0, 0, -120), Qt::AlignCenter, QStringLiteral("MIRT"));
    QFont sub = font();
    sub.setPointSize(16);
    painter.setFont(sub);
    painter.drawText(rect().adjusted(0, 120, 0, 0), Qt::AlignCenter, QStringLiteral("岩土工程勘察报告编写系统"));
}

void SplashWindow::Timer2_Timer()
{
    Timer2.stop();
    Timer1.start();
    const auto busyEnds = qScopeGuard([this] { m_busy.reset(); });

    // Every step stands on its own: a failing one leaves its defaults and start-up goes on.
    m_main = std::make_unique<MainWindow>();
    m_main->loadcorrectiontables();
    tables::clearattributesrecursive(installroot::root());
    m_main->loadsettings();

}

void SplashWindow::Timer1_Timer()
{
    Timer1.stop();
    MainWindow* window = m_main.get();
    if (window) {
        window->show();
        window->repaint();
    }
    emit handedOver(window);
    close();
    // What the last run kept of a project it could not ask about is offered once the window is there.
    if (window)
        window->offerrecoverycopies();
}
