// `cmake --install` into a temporary prefix: the programs, the desktop entries and icons, and the data tree, from
// which the installed program seeds an empty data root.

#include "testsupport/testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace installtest {

namespace {

// The files below `folder`, relative to it, sorted; the repository's bookkeeping files are left out.
QStringList filesBelow(const QString& folder)
{
    static const QStringList bookkeeping = {QStringLiteral(".gitattributes"), QStringLiteral(".gitignore"),
                                            QStringLiteral(".keep")};
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (!bookkeeping.contains(file.fileName()))
            files.append(QDir(folder).relativeFilePath(file.filePath()));
    }
    files.sort();
    return files;
}

} // namespace

TEST(Install, InstalledProgramSeedsAnEmptyDataRootFromItsOwnTree)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(MIRT_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(MIRT_BUILD_DIR), QStringLiteral("--prefix"),
                   prefix.path()});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();

    const QDir installed(prefix.path());
    for (const char* program : {"bin/mirt", "bin/pellimor", "bin/mirt-xlsreader"}) {
        const QFileInfo info(installed.filePath(QString::fromLatin1(program)));
        EXPECT_TRUE(info.isFile() && info.isExecutable()) << program;
    }
    const QString data = installed.filePath(QStringLiteral("share/mirt/data"));
    EXPECT_EQ(filesBelow(data), filesBelow(QStringLiteral(MIRT_DATA_SOURCE_DIR)));

    // Each desktop entry starts its program by name and shows its installed icon, which draws.
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("svg")) << "Qt's SVG support is missing";
    for (const QString& name : {QStringLiteral("mirt"), QStringLiteral("pellimor")}) {
        const QString entry = installed.filePath(QStringLiteral("share/applications/%1.desktop").arg(name));
        ASSERT_TRUE(QFileInfo::exists(entry)) << name.toStdString();
        QSettings desktop(entry, QSettings::IniFormat);
        desktop.beginGroup(QStringLiteral("Desktop Entry"));
        EXPECT_EQ(desktop.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
        EXPECT_EQ(desktop.value(QStringLiteral("Exec")).toString(), name);
        EXPECT_EQ(desktop.value(QStringLiteral("Icon")).toString(), name);
        const QString icon =
            installed.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(name));
        const QImage drawn = QImage(icon).scaled(48, 48);
        ASSERT_FALSE(drawn.isNull()) << name.toStdString();
        EXPECT_GT(drawn.pixelColor(24, 40).alpha(), 0) << name.toStdString();
    }

    // A file only the installed tree has shows that the root comes from there, not from the source tree.
    const QString marker = QStringLiteral("仅在安装目录.txt");
    {
        QFile file(QDir(data).filePath(marker));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("installed\r\n");
    }
    QTemporaryDir roots;
    const QString root = roots.filePath(QStringLiteral("MIRT"));
    QProcess mirt;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MIRT_ROOT"), root);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    mirt.setProcessEnvironment(environment);
    mirt.setProcessChannelMode(QProcess::MergedChannels);
    mirt.start(installed.filePath(QStringLiteral("bin/mirt")), {});
    ASSERT_TRUE(mirt.waitForStarted());
    // Seeding renames a complete copy into place, so the marker appears with the whole tree.
    const bool seeded = QTest::qWaitFor([&] { return QFileInfo::exists(QDir(root).filePath(marker)); }, 60000);
    const bool running = mirt.state() == QProcess::Running;
    mirt.kill();
    mirt.waitForFinished();
    ASSERT_TRUE(seeded) << mirt.readAll().toStdString();
    EXPECT_TRUE(running) << "the installed program ended at start-up: " << mirt.readAll().toStdString();
    // Every installed file but the data tree's own description, and every folder, empty ones too.
    const QStringList rootFiles = filesBelow(root);
    for (const QString& file : filesBelow(data)) {
        if (file != QStringLiteral("README.md")) {
            EXPECT_TRUE(rootFiles.contains(file)) << file.toStdString();
        }
    }
    QDirIterator folders(data, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (folders.hasNext()) {
        const QString folder = QDir(data).relativeFilePath(folders.next());
        EXPECT_TRUE(QFileInfo(QDir(root).filePath(folder)).isDir()) << folder.toStdString();
    }
}

} // namespace installtest
