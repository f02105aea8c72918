#include "testsupport/officecheck.h"

#include "testsupport/patience.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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

} // namespace

namespace {

OfficeConversion convertOnce(const QStringList& files, const QString& format, bool* timedOut)
{
    OfficeConversion result;
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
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
        if (suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx") || suffix == QLatin1String("ods"))
            return QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76");
        return QStringLiteral("txt:Text (encoded):UTF8");
    };
    const QString outDir = root.filePath(batch + QStringLiteral("/out"));
    const QString profile = QUrl::fromLocalFile(root.filePath(QStringLiteral("profile"))).toString();
    // Documents and workbooks need different filters; each kind is one start of LibreOffice.
    QMap<QString, QStringList> byFilter;
    for (const QString& in : inputs)
        byFilter[filterFor(in)] << in;
    for (auto it = byFilter.cbegin(); it != byFilter.cend(); ++it) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QStringList args = {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                            QStringLiteral("--norestore"), QStringLiteral("--convert-to"), it.key(),
                            QStringLiteral("--outdir"), outDir};
        args << it.value();
        p.start(soffice, args);
        const QString what = QStringLiteral("LibreOffice converting %1 file(s) to %2").arg(it.value().size()).arg(it.key());
        const int startDeadline = patience::scaled(30000);
        if (!p.waitForStarted(startDeadline)) {
            *timedOut = true;
            result.error = patience::ranOut(QStringLiteral("the start of ") + what, startDeadline);
            return result;
        }
        const int deadline = patience::scaled(240000);
        if (!p.waitForFinished(deadline)) {
            p.kill();
            p.waitForFinished(5000);
            *timedOut = true;
            result.error = patience::ranOut(what, deadline);
            return result;
        }
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            result.error = QStringLiteral("soffice failed: %1").arg(QString::fromLocal8Bit(p.readAll()));
            return result;
        }
    }
    for (const QString& in : inputs) {
        const QString base = QFileInfo(in).completeBaseName();
        const QString suffix = format == QLatin1String("pdf") ? QStringLiteral("pdf")
                               : filterFor(in).startsWith(QLatin1String("csv")) ? QStringLiteral("csv")
                                                                                 : QStringLiteral("txt");
        const QString out = QDir(outDir).filePath(base + QLatin1Char('.') + suffix);
        QFile f(out);
        if (!f.open(QIODevice::ReadOnly) || f.size() == 0) {
            result.error = QStringLiteral("LibreOffice gave no %1 for %2").arg(suffix, files[inputs.indexOf(in)]);
            return result;
        }
        if (format == QLatin1String("pdf"))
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

bool officeMakesPdfs(const QStringList& files)
{
    const OfficeConversion c = convertWithOffice(files, QStringLiteral("pdf"));
    if (!c.ok)
        ADD_FAILURE() << c.error.toStdString();
    return c.ok;
}
