// The editing road below the window names no window control: the headers of the shared core, of the project, of
// borehole entry and of the record layer reach the window only through the editor surface, so none of them may
// mention a combo box, a list widget, a timer or a progress bar. Nor does the old exit flag of the commit come back
// anywhere.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace windowfreeheaderstest {

namespace {

const QString sourceRoot = QStringLiteral(MIRT_DATA_SOURCE_DIR "/..");

// The files under `folder` (relative to the source root) whose names end in one of `suffixes`.
QStringList sourceFiles(const QString& folder, const QStringList& suffixes)
{
    QStringList files;
    QDirIterator it(sourceRoot + u'/' + folder, suffixes, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(sourceRoot).relativeFilePath(it.next());
    files.sort();
    return files;
}

QString textOf(const QString& relativePath)
{
    QFile file(sourceRoot + u'/' + relativePath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(WindowFreeHeaders, CoreProjectAndRecordHeadersNameNoControl)
{
    const QStringList controls = {QStringLiteral("QComboBox"), QStringLiteral("QListWidget"), QStringLiteral("QTimer"),
                                  QStringLiteral("QProgressBar")};
    int read = 0;
    for (const QString& folder :
         {QStringLiteral("core"), QStringLiteral("project"), QStringLiteral("record"), QStringLiteral("entry")}) {
        for (const QString& header : sourceFiles(folder, {QStringLiteral("*.h")})) {
            const QString text = textOf(header);
            ASSERT_FALSE(text.isEmpty()) << header.toStdString();
            ++read;
            for (const QString& control : controls)
                EXPECT_FALSE(text.contains(control)) << header.toStdString() << " names " << control.toStdString();
        }
    }
    EXPECT_GT(read, 20);
}

TEST(WindowFreeHeaders, NoExitFlagAnywhere)
{
    const QString flag = QStringLiteral("exit") + QStringLiteral("subval"); // not spelled out, or this file would hold it
    for (const QString& folder : {QStringLiteral("core"), QStringLiteral("project"), QStringLiteral("record"),
                                  QStringLiteral("entry"), QStringLiteral("shell"), QStringLiteral("tests")}) {
        for (const QString& file : sourceFiles(folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}))
            EXPECT_FALSE(textOf(file).contains(flag)) << file.toStdString();
    }
}

} // namespace windowfreeheaderstest
