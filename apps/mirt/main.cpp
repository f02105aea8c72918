#include "platform/dialogs.h"
#include "platform/installroot.h"
#include "platform/qttranslations.h"
#include "shell/mainwindow.h"
#include "shell/splashwindow.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qttranslations::install(app);
    QApplication::setApplicationName(QStringLiteral("MIRT"));
    dialogs::setApplicationTitle(QStringLiteral("MIRT"));

    QString error;
    if (!installroot::ensure(installroot::seedFolder(), &error)) {
        dialogs::message(error, dialogs::Buttons::Ok, {}, dialogs::Icon::Critical);
        return 1;
    }

    std::unique_ptr<MainWindow> mainWindow;
    auto* splash = new SplashWindow;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(splash, &SplashWindow::handedOver, [&](MainWindow*) {
        mainWindow = splash->takeMainWindow();
        if (mainWindow)
            QObject::connect(mainWindow.get(), &MainWindow::programEnding, &app, &QApplication::quit);
    });
    splash->show();
    // The main window decides when the program ends; closing it runs its close handling first.
    QApplication::setQuitOnLastWindowClosed(false);
    return app.exec();
}
