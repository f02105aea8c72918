#include "platform/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <optional>

namespace qttranslations {
namespace {

bool prepared = false;
std::optional<QByteArray> usersLcAll;

} // namespace

void prepareChineseLocale()
{
    if (prepared)
        return;
    prepared = true;
    if (qEnvironmentVariableIsSet("LC_ALL"))
        usersLcAll = qgetenv("LC_ALL");
    qputenv("LC_ALL", "zh_CN.UTF-8");
}

QTranslator* install(QCoreApplication& app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    if (prepared) {
        // Qt keeps the system locale it reads now (the file dialog's dates use it).
        (void)QLocale::system().name();
        if (usersLcAll)
            qputenv("LC_ALL", *usersLcAll);
        else
            qunsetenv("LC_ALL");
        std::setlocale(LC_ALL, "");
        prepared = false;
    }

    auto* translator = new QTranslator(&app);
    // qt_zh_CN gathers the catalogues of every Qt module the distribution translates (qtbase among them).
    if (!translator->load(chinese, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

} // namespace qttranslations
