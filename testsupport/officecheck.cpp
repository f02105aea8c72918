#include "testsupport/officecheck.h"

#include "platform/launcher.h"
#include "platform/officeconverter.h"
#include "testsupport/patience.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QMap>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

QTemporaryDir& scratch()
{
    static QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("mirt-office-XXXXXX")));
    return dir;
}

int batchNumber = 0;

// Finds programs on the real PATH and starts none.
class ConverterLookup : public launcher::Launcher {
public:
    bool startProgram(const QString&, const QStringList&, const QString&, QString* error) override
    {
        *error = QStringLiteral("not started by the office check");
        return false;
    }
    bool openWithDesktop(const QString&, QString* error) override
    {
        *error = QStringLiteral("not opened by the office check");
        return false;
    }
};

} // namespace

namespace {

OfficeConversion convertOnce(const QStringList& files, const QString& format, bool* timedOut)
{
    OfficeConversion result;
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
        result.error = QStringLiteral("soffice not found: run tools/setup.sh to install LibreOffice");
        return result;
    }
    if (!scratch().isValid()) {
        result.error = QStringLiteral("no temporary folder");
        return result;
    }
    // Inputs are copied under plain numbered names so that two inputs of the same name cannot overwrite each
    // other's output.
    const QDir root(scratch().path());
    const QString batch = QStringLiteral("batch%1").arg(++batchNumber);
    root.mkpath(batch + QStringLiteral("/in"));
    root.mkpath(batch + QStringLiteral("/out"));
    QStringList inputs;
    for (int i = 0; i < files.size(); ++i) {
        const QString copy = root.filePath(QStringLiteral("%1/in/f%2.%3").arg(batch).arg(i).arg(QFileInfo(files[i]).suffix()));
        if (!QFile::copy(files[i], copy)) {
            result.error = QStringLiteral("cannot read %1").arg(files[i]);
            return result;
        }
        inputs << copy;
    }
    auto filterFor = [&](const QString& path) {
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (format == QLatin1String("pdf"))
            return QStringLiteral("pdf");
        if (format == QLatin1String("docx"))
            return QStringLiteral("docx:MS Word 2007 XML");
        if (suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx") || suffix == QLatin1String("ods"))
            return QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76");
        return QStringLiteral("txt:Text (encoded):UTF8");
    };
    const QString outDir = root.filePath(batch + QStringLiteral("/out"));
    // Each file goes to the program's converter, kept for this test process (its start-up paid once, in a profile
    // of this process, so parallel test programs never share one), found on the real PATH whatever launcher the
    // test installed.
    ConverterLookup lookup;
    launcher::Launcher* installed = &launcher::service();
    launcher::install(&lookup);
    const int deadline = patience::scaled(240000);
    for (const QString& in : inputs) {
        QString error;
        const bool made = officeconverter::convert(in, filterFor(in), outDir, &error, deadline).has_value();
        if (!made) {
            launcher::install(installed);
            *timedOut = error.contains(QStringLiteral("超时"));
            result.error = *timedOut ? patience::ranOut(QStringLiteral("LibreOffice converting %1").arg(in), deadline)
                                     : QStringLiteral("LibreOffice failed: %1").arg(error);
            return result;
        }
    }
    launcher::install(installed);
    for (const QString& in : inputs) {
        const QString base = QFileInfo(in).completeBaseName();
        const bool file = format == QLatin1String("pdf") || format == QLatin1String("docx");
        const QString suffix = file ? format
                               : filterFor(in).startsWith(QLatin1String("csv")) ? QStringLiteral("csv")
                                                                                 : QStringLiteral("txt");
        const QString out = QDir(outDir).filePath(base + QLatin1Char('.') + suffix);
        QFile f(out);
        if (!f.open(QIODevice::ReadOnly) || f.size() == 0) {
            result.error = QStringLiteral("LibreOffice gave no %1 for %2").arg(suffix, files[inputs.indexOf(in)]);
            return result;
        }
        if (file)
            result.outputs << out;
        else {
            QByteArray bytes = f.readAll();
            if (bytes.startsWith("\xEF\xBB\xBF"))
                bytes.remove(0, 3);
            result.outputs << QString::fromUtf8(bytes);
        }
    }
    result.ok = true;
    return result;
}

} // namespace

OfficeConversion convertWithOffice(const QStringList& files, const QString& format)
{
    bool timedOut = false;
    OfficeConversion result = convertOnce(files, format, &timedOut);
    if (!result.ok && !timedOut && !result.error.startsWith(QLatin1String("soffice not found"))
        && !result.error.startsWith(QLatin1String("cannot read")) && result.error != QLatin1String("no temporary folder")) {
        const QString first = result.error;
        result = convertOnce(files, format, &timedOut);
        if (!result.ok)
            result.error = QStringLiteral("%1 (and before, on the first try: %2)").arg(result.error, first);
    }
    return result;
}

std::optional<QString> convertedByOffice(const std::function<std::optional<QString>(QString* error)>& conversion,
                                         QString* error)
{
    std::optional<QString> made = conversion(error);
    if (!made && !error->contains(QStringLiteral("超时")) && !error->contains(QStringLiteral("未安装"))) {
        const QString first = *error;
        made = conversion(error);
        if (!made)
            *error += QStringLiteral(" (and before, on the first try: %1)").arg(first);
    }
    return made;
}

QStringList officeTexts(const QStringList& files)
{
    const OfficeConversion c = convertWithOffice(files, QStringLiteral("txt"));
    if (!c.ok) {
        ADD_FAILURE() << c.error.toStdString();
        QStringList empty;
        for (int i = 0; i < files.size(); ++i)
            empty << QString();
        return empty;
    }
    return c.outputs;
}

QStringList savedByOffice(const QStringList& files)
{
    const OfficeConversion c = convertWithOffice(files, QStringLiteral("docx"));
    if (!c.ok) {
        ADD_FAILURE() << c.error.toStdString();
        return {};
    }
    return c.outputs;
}

bool officeMakesPdfs(const QStringList& files)
{
    const OfficeConversion c = convertWithOffice(files, QStringLiteral("pdf"));
    if (!c.ok)
        ADD_FAILURE() << c.error.toStdString();
    return c.ok;
}
