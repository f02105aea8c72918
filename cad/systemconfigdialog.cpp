#include "cad/systemconfigdialog.h"

#include "cad/acadrelease.h"
#include "cad/hatchlibrarystore.h"
#include "settings/settingsrecord.h"
#include "cad/startuplisp.h"
#include "platform/dialogs.h"
#include "platform/screenpaint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace cad {
namespace {

const QString programFilter = QStringLiteral("可执行文件 (*)");

} // namespace

SystemConfigDialog::SystemConfigDialog(settings::SettingsRecord& settings, const QString& projectFileName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint)
    , m_settings(settings)
    , m_projectFileName(projectFileName)
{
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("系统配置"));
    const double p = 1440.0 / logicalDpiX();
    auto place = [p](QWidget* w, const char* name, int l, int t, int width, int h) {
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(int(l / p), int(t / p), int(width / p), int(h / p));
    };
    Label1 = new QLabel(QStringLiteral("CAD程序路径"), this);
    place(Label1, "Label1", 240, 480, 1335, 375);
    Label2 = new QLabel(QStringLiteral("文字处理程序路径"), this);
    place(Label2, "Label2", 240, 1440, 1335, 375);
    Label3 = new QLabel(QStringLiteral("电子表格程序路径"), this);
    place(Label3, "Label3", 240, 2280, 1335, 375);
    Text1 = new QLineEdit(this);
    place(Text1, "Text1", 1560, 480, 4215, 375);
    Text2 = new QLineEdit(this);
    place(Text2, "Text2", 1560, 1440, 4215, 375);
    Text3 = new QLineEdit(this);
    place(Text3, "Text3", 1560, 2280, 4215, 375);
    Command1 = new QPushButton(QStringLiteral("…"), this);
    place(Command1, "Command1", 5880, 480, 495, 375);
    Command2 = new QPushButton(QStringLiteral("…"), this);
    place(Command2, "Command2", 5880, 1440, 495, 375);
    Command3 = new QPushButton(QStringLiteral("…"), this);
    place(Command3, "Command3", 5880, 2280, 495, 375);
    Option1 = new QRadioButton(QStringLiteral("采用VBA方式启动"), this);
    place(Option1, "Option1", 600, 3000, 1815, 375);
    Option2 = new QRadioButton(QStringLiteral("采用Sell函数启动(应关闭CAD启动对话框)"), this);
    place(Option2, "Option2", 2880, 2940, 3855, 495);
    Command4 = new QPushButton(QStringLiteral("确  定"), this);
    place(Command4, "Command4", 2160, 3600, 975, 495);
    Command5 = new QPushButton(QStringLiteral("取  消"), this);
    place(Command5, "Command5", 3840, 3600, 975, 495);
    Label4 = new QLabel(this);
    place(Label4, "Label4", 1320, 240, 4335, 855);
    Label4->setWordWrap(true);
    Label4->hide();
    Animation1 = new QProgressBar(this);
    place(Animation1, "Animation1", 1320, 1320, 4335, 375);
    Animation1->setRange(0, 0);
    Animation1->hide();
    resize(int(7000 / p), int(4400 / p));

    // The labels are shown whole in the dialog's font: where a label needs more room than its box, the path
    // fields, their buttons and the dialog move over by the difference.
    int labelWidth = Label1->width();
    for (QLabel* label : {Label1, Label2, Label3})
        labelWidth = std::max(labelWidth, label->sizeHint().width());
    const int extra = labelWidth - Label1->width();
    if (extra > 0) {
        for (QLabel* label : {Label1, Label2, Label3})
            label->resize(labelWidth, std::max(label->height(), label->sizeHint().height()));
        for (QWidget* w : std::initializer_list<QWidget*>{Text1, Text2, Text3, Command1, Command2, Command3})
            w->move(w->x() + extra, w->y());
        resize(width() + extra, height());
    }

    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text3);
    setTabOrder(Text3, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    setTabOrder(Command3, Command4);
    setTabOrder(Command4, Command5);
    setTabOrder(Command5, Option1);
    setTabOrder(Option1, Option2);

    connect(Command1, &QPushButton::clicked, this, [this] { browse(Text1); });
    connect(Command2, &QPushButton::clicked, this, [this] { browse(Text2); });
    connect(Command3, &QPushButton::clicked, this, [this] { browse(Text3); });
    connect(Command4, &QPushButton::clicked, this, &SystemConfigDialog::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &QDialog::reject);

    // Form_Load: the settings' programs, the default ones where a path is empty.
    // An empty path stays empty where the machine has no such program: that program is not installed.
    Text1->setText(settings.acaddir.isEmpty() ? settings::defaultProgram(settings::ProgramKind::Cad) : settings.acaddir);
    Text2->setText(settings.worddir.isEmpty() ? settings::defaultProgram(settings::ProgramKind::Word) : settings.worddir);
    Text3->setText(settings.exceldir.isEmpty() ? settings::defaultProgram(settings::ProgramKind::Spreadsheet) : settings.exceldir);
    for (QLineEdit* path : {Text1, Text2, Text3})
        path->setPlaceholderText(QStringLiteral("未安装（留空）"));
    (settings.acadstartmode == QLatin1String("VBA") ? Option1 : Option2)->setChecked(true);
}

void SystemConfigDialog::browse(QLineEdit* target)
{
    const std::optional<QString> chosen = dialogs::service().openFile(QString(), programFilter, QString());
    if (chosen && !chosen->isEmpty())
        target->setText(*chosen);
}

void SystemConfigDialog::showBusy()
{
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, Label3, Text1, Text2, Text3, Command1, Command2,
                                                      Command3})
        w->hide();
    Command5->setEnabled(false);
    Label4->setText(QStringLiteral("正在配置你的系统，大约需要花费几秒钟的时间！"));
    Label4->show();
    Animation1->show();
    // The configuration runs on without returning to the event loop: the busy display is painted now.
    screenpaint::paintNow(this);
}

void SystemConfigDialog::Command4_Click()
{
    // Each program is either left empty (not installed: the commands that need it say so) or one that can be
    // started: an existing executable file, taken literally.
    const struct {
        QLineEdit* text;
        QLabel* label;
        const char16_t* message;
    } checks[] = {
        {Text1, Label1, u"Autocad acad.exe路径配置错误！"},
        {Text2, Label2, u"Microsoft Word.exe 路径配置错误！"},
        {Text3, Label3, u"Microsoft Excel.exe 路径配置错误！"},
    };
    for (const auto& check : checks) {
        const QString path = check.text->text();
        if (!settings::isAcceptableProgramPath(path)) {
            // The field and the path it holds, and why that is no program, under the message of old.
            const QFileInfo info(path);
            const QString why = !info.exists() ? QStringLiteral("不存在")
                                : info.isDir() ? QStringLiteral("是文件夹，不是程序")
                                               : QStringLiteral("不是可以运行的程序");
            dialogs::message(QString::fromUtf16(check.message) + u'\n'
                             + QStringLiteral("%1“%2”%3。").arg(check.label->text(), path, why));
            check.text->setFocus();
            return;
        }
    }

    const QString startMode = Option1->isChecked() ? QStringLiteral("VBA") : QStringLiteral("Shell");
    const QString newAcad = Text1->text();
    const QString oldRoot = acadlibraryroot(m_settings.acaddir);
    const QString newRoot = acadlibraryroot(newAcad);
    const QString standard = QString::fromUtf16(standardLibraryName);

    bool swap = oldRoot != newRoot;
    bool saveCurrent = false;
    QString notice;
    if (swap && !hasLibrary(newRoot, standard)) {
        // Without the new release's standard library there is nothing to change to: the working library stays.
        swap = false;
        notice = QStringLiteral("%1中没有标准岩土花纹，当前岩土花纹未更换。").arg(QDir::toNativeSeparators(newRoot));
    }
    if (swap) {
        const dialogs::Answer answer = dialogs::message(
            QStringLiteral("是否保存当前岩土花纹：") + m_settings.hatchlibraryname, dialogs::Buttons::YesNoCancel);
        if (answer == dialogs::Answer::Cancel)
            return;
        if (answer == dialogs::Answer::Yes) {
            if (isUnsavedLibraryName(m_settings.hatchlibraryname)) {
                dialogs::message(QStringLiteral("当前为新建的岩土花纹，请先外存岩土花纹"));
                m_settings.acadstartmode = startMode;
                m_settings.worddir = Text2->text();
                m_settings.exceldir = Text3->text();
                reject();
                return;
            }
            saveCurrent = true;
        }
    }

    m_settings.acadstartmode = startMode;
    m_settings.acaddir = newAcad;
    m_settings.worddir = Text2->text();
    m_settings.exceldir = Text3->text();

    QStringList problems;
    if (!notice.isEmpty())
        problems << notice;
    {
        const dialogs::WaitCursor busy;
        showBusy();
        if (swap) {
            QString error;
            if (saveCurrent
                && !storeWorkingLibrary(oldRoot, m_settings.hatchlibraryname, LibraryRest::KeepFiles, &error)) {
                // The library the user asked to keep could not be kept: it stays the working library.
                problems << error + QStringLiteral("\n当前岩土花纹未更换。");
            } else if (!loadLibrary(newRoot, standard, &error)) {
                problems << error;
            } else {
                m_settings.hatchlibraryname = standard;
            }
        }

        CadStartupLispInstaller(configurationStartText, newAcad, m_settings.options);

        // The DWF output piece goes into the CAD program's own support folder, never into one made up here.
        const QString support = acadfolder(newAcad) + QStringLiteral("support");
        if (!acadfolder(newAcad).isEmpty() && QFileInfo(support).isDir()) {
            const QString dwfout = support + QStringLiteral("/legacy/dwfout");
            QDir().mkpath(dwfout);
            const QString target = dwfout + QStringLiteral("/dwfout.lsp");
            QFile::remove(target);
            QFile::copy(lispPiecesFolder() + QStringLiteral("dwfout.lsp"), target);
        }

        QString settingsError;
        if (!settings::writesettingsrecord(m_settings, m_projectFileName, &settingsError))
            problems << QStringLiteral("设置文件无法写入！\n%1").arg(settingsError);
    }
    for (const QString& problem : std::as_const(problems))
        dialogs::message(problem);
    accept();
}

} // namespace cad
