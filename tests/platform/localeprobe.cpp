// Started by the locale test under a desktop language that is not Chinese: starts as the programs do and prints,
// one "key<TAB>value" per line, what the user would read in Qt's file dialog and the dates Qt and the program build
// from the locale.

#include "platform/qttranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeView>

#include <cstdio>

int main(int argc, char** argv)
{
    qttranslations::prepareChineseLocale();
    QApplication app(argc, argv);
    qttranslations::install(app);

    QTextStream out(stdout);
    auto print = [&out](const char* key, const QString& value) { out << key << '\t' << value << '\n'; };
    const QDate date(2026, 12, 12);
    print("default-date", QLocale().toString(date, QLocale::LongFormat));
    print("system-date", QLocale::system().toString(date, QLocale::ShortFormat));
    print("system-name", QLocale::system().name());
    print("lc-all-set", qEnvironmentVariableIsSet("LC_ALL") ? QStringLiteral("yes") : QStringLiteral("no"));

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("工程.txt")));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write("x");
    file.close();
    QFileDialog dialog(nullptr, QStringLiteral("打开工程"), dir.path(), QStringLiteral("文本文件 (*.txt)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model)
        return 2;
    const QModelIndex folder = model->index(dir.path());
    for (int i = 0; i < 200 && model->rowCount(folder) == 0; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    const QModelIndex row = model->index(dir.filePath(QStringLiteral("工程.txt")));
    for (int column = 0; column < model->columnCount(folder); ++column)
        print("column", model->headerData(column, Qt::Horizontal).toString() + QLatin1Char('=')
                            + model->data(model->index(row.row(), column, folder)).toString());
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            print("label", label->text());
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (!button->text().isEmpty())
            print("button", button->text());
    out.flush();
    return 0;
}
