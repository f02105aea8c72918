#include "platform/dialogs.h"
#include "platform/installroot.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MIRT"));
    dialogs::setApplicationTitle(QStringLiteral("MIRT"));

    QString error;
    if (!installroot::ensure(installroot::seedFolder(), &error))
        dialogs::message(error, dialogs::Buttons::Ok, {}, dialogs::Icon::Critical);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("MIRT"));
    window.resize(1024, 720);
    window.show();
    return app.exec();
}
