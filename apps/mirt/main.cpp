#include "consult/pellideskwindow.h"
#include "platform/dialogs.h"
#include "platform/heapreuse.h"
#include "platform/installroot.h"
#include "platform/officeconverter.h"
#include "platform/qttranslations.h"
#include "platform/runfiles.h"
#include "project/sectioncachelock.h"
#include "shell/mainwindow.h"
#include "shell/splashwindow.h"

#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QTimer>

#include <memory>

namespace {

Q_LOGGING_CATEGORY(lcStartup, "mirt.startup")

} // namespace

int main(int argc, char** argv)
{
    // Documents of tens of megabytes are built and freed again: their memory is kept for the next one.
    heapreuse::keepFreedMemory();
    // Chinese dialogs, dates and numbers whatever the desktop's language is.
    qttranslations::prepareChineseLocale();
    QApplication app(argc, argv);
    qttranslations::install(app);
    QApplication::setApplicationName(QStringLiteral("MIRT"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/mirt.svg")));
    dialogs::setApplicationTitle(QStringLiteral("MIRT"));
    // Ended by a signal (a logout, kill, Ctrl+C), the program stops its converter and removes its temporary
    // folders first; what a run that could not (killed outright, crashed) left there goes now.
    runfiles::endOnSignals();
    runfiles::removeLeftoversOfEndedRuns();
    consult::Form3::keepEditsAtProgramEnd();

    QString error;
    QString notice;
    if (!installroot::ensure(installroot::seedFolder(), &error, &notice)) {
        dialogs::message(error, dialogs::Buttons::Ok, {}, dialogs::Icon::Critical);
        return 1;
    }
    if (!notice.isEmpty())
        dialogs::message(notice, dialogs::Buttons::Ok, {}, dialogs::Icon::Information);

    // A second copy on the same data root stops before it touches the cache the running one works in.
    project::SectionCacheLock cacheLock;
    if (!cacheLock.tryLock()) {
        const QString message = project::SectionCacheLock::alreadyRunningMessage();
        qCWarning(lcStartup).noquote() << message;
        dialogs::message(message, dialogs::Buttons::Ok, {}, dialogs::Icon::Information);
        return 0;
    }

    std::unique_ptr<MainWindow> mainWindow;
    auto* splash = new SplashWindow;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(splash, &SplashWindow::handedOver, [&](MainWindow*) {
        mainWindow = splash->takeMainWindow();
        if (!mainWindow)
            return;
        QObject::connect(mainWindow.get(), &MainWindow::programEnding, &app, &QApplication::quit);
        // Ended by a signal or a logout, it keeps the changed project and the knowledge base's edits.
        mainWindow->keepProjectAtProgramEnd();
        // Every open, save and new project sets the caption: the project named beside the lock follows it.
        MainWindow* window = mainWindow.get();
        QObject::connect(window, &QWidget::windowTitleChanged,
                         [&cacheLock, window] { cacheLock.recordOpenProject(window->projectFile()); });
        // The converter that numbers a report's contents starts, and warms up on a small document of its own, a
        // moment after a project is open (not while the project is read and shown): the user works on the project
        // before asking for a report, and the first report then pays neither the converter's start nor its cold
        // first layout. Once running it is kept for the run.
        QObject::connect(window, &QWidget::windowTitleChanged, window, [window] {
            if (!window->projectFile().isEmpty())
                QTimer::singleShot(3000, window, [] { officeconverter::startKeptConverter(); });
        });
    });
    splash->show();
    // The main window decides when the program ends; closing it runs its close handling first.
    QApplication::setQuitOnLastWindowClosed(false);
    return app.exec();
}
