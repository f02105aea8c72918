#include "platform/dialogs.h"
#include "platform/installroot.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pellimor"));
    dialogs::setApplicationTitle(QStringLiteral("Pellimor"));

    QString error;
    if (!installroot::ensure(installroot::seedFolder(), &error))
        dialogs::message(error, dialogs::Buttons::Ok, {}, dialogs::Icon::Critical);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Pellimor"));
    window.resize(1024, 720);
    window.show();
    return app.exec();
}
