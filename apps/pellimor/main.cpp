#include "consult/pellideskwindow.h"
#include "platform/dialogs.h"
#include "platform/installroot.h"
#include "platform/qttranslations.h"
#include "platform/runfiles.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    // Chinese dialogs, dates and numbers whatever the desktop's language is.
    qttranslations::prepareChineseLocale();
    QApplication app(argc, argv);
    qttranslations::install(app);
    QApplication::setApplicationName(QStringLiteral("Pellimor"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/pellimor.svg")));
    dialogs::setApplicationTitle(QStringLiteral("Pellimor"));
    // Its previews keep the same converter MIRT keeps: ended by a signal it stops it and removes its folders, and
    // what a run killed outright left behind goes now.
    runfiles::endOnSignals();
    runfiles::removeLeftoversOfEndedRuns();
    // Ended by a signal or a logout, it keeps what closing its window keeps.
    consult::Form3::keepEditsAtProgramEnd();

    QString error;
    QString notice;
    if (!installroot::ensure(installroot::seedFolder(), &error, &notice))
        dialogs::message(error, dialogs::Buttons::Ok, {}, dialogs::Icon::Critical);
    if (!notice.isEmpty())
        dialogs::message(notice, dialogs::Buttons::Ok, {}, dialogs::Icon::Information);

    // The knowledge-base window is the program: closing it ends it.
    consult::Form3::showWindow(1);
    return app.exec();
}
