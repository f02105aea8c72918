// The main of every test program: an offscreen QApplication, so widget tests never open a window, and a temporary
// folder of its own.
#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // What a program of the suite leaves in the temporary folder, or removes from it as another run's leftovers,
    // stays among its own tests (and the programs they start, through TMPDIR): test programs run side by side.
    // A test program started by one of its own tests (as a child it ends or kills) shares the folder of its parent,
    // where the parent looks for what it left.
    const char* const given = "MIRT_TEST_TEMPORARY_FOLDER";
    std::optional<QTemporaryDir> temporary;
    if (qEnvironmentVariable(given) != QDir::tempPath()) {
        temporary.emplace(QDir::tempPath() + u'/' + QFileInfo(QString::fromLocal8Bit(argv[0])).fileName()
                          + QStringLiteral("-XXXXXX"));
        if (temporary->isValid()) {
            // Open to every user, as the system's temporary folder is: tests that act as another user work there.
            ::chmod(QFile::encodeName(temporary->path()).constData(), 01777);
            qputenv("TMPDIR", QFile::encodeName(temporary->path()));
            qputenv(given, QFile::encodeName(temporary->path()));
        }
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
