#include "shell/aboutwindow.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

// The picture is compiled into the program; a static library's resources are registered by name.
static void registerAboutPicture()
{
    Q_INIT_RESOURCE(aboutpicture);
}

AboutWindow::AboutWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    registerAboutPicture();
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QString());
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(picturefile()));
    // The picture's text is not something a reader of the screen or a user without the picture can read: the
    // name and version stand below it as text.
    Label1 = new QLabel(nameandversion(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(Image1);
    layout->addWidget(Label1);
    layout->addWidget(Command1, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString AboutWindow::picturefile()
{
    return QStringLiteral(":/aboutpicture/about.png");
}

QString AboutWindow::nameandversion()
{
    return QStringLiteral("MIRT 版本 %1").arg(QStringLiteral(MIRT_VERSION));
}

void AboutWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // A click anywhere on the picture or the text closes the window, as the button does.
    QDialog::mouseReleaseEvent(event);
    accept();
}
