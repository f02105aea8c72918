#include "cad/hatchlibrarydialog.h"

#include "cad/acadrelease.h"
#include "cad/hatchlibrarystore.h"
#include "settings/settingsrecord.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace cad {

HatchLibraryDialog::HatchLibraryDialog(settings::SettingsRecord& settings, const QString& projectFileName, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint)
    , m_settings(settings)
    , m_projectFileName(projectFileName)
{
    setObjectName(QStringLiteral("Form11"));
    setAttribute(Qt::WA_DeleteOnClose);
    const double p = 1440.0 / logicalDpiX();
    auto place = [p](QWidget* w, const char* name, int l, int t, int width, int h) {
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(int(l / p), int(t / p), int(width / p), int(h / p));
    };
    Text1 = new QLineEdit(this);
    place(Text1, "Text1", 240, 120, 3975, 375);
    List1 = new QListWidget(this);
    place(List1, "List1", 240, 600, 3975, 2220);
    Command1 = new QPushButton(QStringLiteral("确 定"), this);
    place(Command1, "Command1", 4560, 600, 615, 375);
    Command1->hide();
    Command3 = new QPushButton(QStringLiteral("确 定"), this);
    place(Command3, "Command3", 4560, 480, 615, 375);
    Command3->hide();
    Command2 = new QPushButton(QStringLiteral("取 消"), this);
    place(Command2, "Command2", 4560, 1560, 615, 375);
    setFixedSize(int(5415 / p), int(3195 / p));
    setTabOrder(Command2, List1);
    setTabOrder(List1, Text1);
    setTabOrder(Text1, Command3);

    connect(Command1, &QPushButton::clicked, this, &HatchLibraryDialog::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &HatchLibraryDialog::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::close);
    connect(List1, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            Text1->setText(text);
    });

    // Form_Load.
    Text1->setText(settings.hatchlibraryname);
    hwpath = acadlibraryroot(settings.acaddir);
    List1->addItems(QDir(hwpath).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name));
}

void HatchLibraryDialog::openForLoading()
{
    show();
    Command1->show();
    Text1->setEnabled(false);
    setWindowTitle(QStringLiteral("岩土花纹调入"));
}

void HatchLibraryDialog::openForSavingAs()
{
    show();
    Command3->show();
    setWindowTitle(QStringLiteral("岩土花纹外存"));
}

void HatchLibraryDialog::Command1_Click()
{
    const QString name = Text1->text().trimmed();
    const QString current = m_settings.hatchlibraryname;
    if (name == current) {
        close();
        return;
    }
    // The library to load is checked before anything of the working library gives way.
    QString error;
    if (!hasLibrary(hwpath, name)) {
        dialogs::message(QStringLiteral("岩土花纹库不存在或不完整：%1").arg(name));
        return;
    }
    if (dialogs::message(QStringLiteral("是否保存当前岩土花纹：") + current, dialogs::Buttons::OkCancel)
        == dialogs::Answer::Ok) {
        if (isUnsavedLibraryName(current)) {
            dialogs::message(QStringLiteral("当前为新建的岩土花纹，请先外存岩土花纹"));
            close();
            return;
        }
        if (!storeWorkingLibrary(hwpath, current, LibraryRest::KeepFolders, &error)) {
            // The user asked to keep the working library: it is not replaced when it could not be kept.
            dialogs::message(error + QStringLiteral("\n岩土花纹未调入。"));
            close();
            return;
        }
    }
    if (!loadLibrary(hwpath, name, &error)) {
        dialogs::message(error);
        close();
        return;
    }
    m_settings.hatchlibraryname = name;
    QString settingsError;
    if (!settings::writesettingsrecord(m_settings, m_projectFileName, &settingsError))
        dialogs::message(QStringLiteral("设置文件无法写入！\n%1").arg(settingsError));
    close();
}

void HatchLibraryDialog::Command3_Click()
{
    const QString typed = Text1->text();
    const QString name = typed.trimmed();
    if (name.isEmpty() || name == QString::fromUtf16(unsavedLibraryName)) {
        dialogs::message(QStringLiteral("请取名保存"));
        return;
    }
    if (!isValidLibraryName(name)) {
        dialogs::message(QStringLiteral("岩土花纹名称不能用作文件夹名：%1").arg(name));
        return;
    }
    QString error;
    for (int i = 0; i < List1->count(); ++i) {
        const QString listed = List1->item(i)->text();
        if (listed.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (dialogs::message(typed + QStringLiteral("  岩土花纹已存在，是否覆盖？"), dialogs::Buttons::OkCancel)
            == dialogs::Answer::Ok) {
            // The listed folder is the library the user agreed to overwrite, whatever the letter case typed.
            if (!storeWorkingLibrary(hwpath, listed, LibraryRest::KeepFolders, &error))
                dialogs::message(error);
        }
        close();
        return;
    }
    const QString folder = QDir(hwpath).filePath(name);
    if (!QDir().mkpath(folder + QStringLiteral("/岩土花纹"))
        || !storeWorkingLibrary(hwpath, name, LibraryRest::KeepFolders, &error))
        dialogs::message(error.isEmpty() ? QStringLiteral("无法建立文件夹：%1").arg(folder) : error);
    close();
}

} // namespace cad
