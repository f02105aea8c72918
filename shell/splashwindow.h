#pragma once
// The start-up window: shown first, it does all start-up work one second later and then hands over to the main
// window.

#include "platform/dialogs.h"

#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

class MainWindow;

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    SplashWindow();
    ~SplashWindow() override;

    QTimer Timer1; // shows the main window
    QTimer Timer2; // the start-up work

    void Timer2_Timer();
    void Timer1_Timer();

    // The main window, once the start-up work has created it.
    MainWindow* mainWindow() const { return m_main.get(); }
    // Hands the main window to the caller (the program keeps it after the splash has gone).
    std::unique_ptr<MainWindow> takeMainWindow() { return std::move(m_main); }

signals:
    // The main window is shown and the splash is done.
    void handedOver(MainWindow* mainWindow);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<MainWindow> m_main;
    // The wait cursor from the splash's appearance to the end of the start-up work, however that ends.
    std::optional<dialogs::WaitCursor> m_busy;
};
