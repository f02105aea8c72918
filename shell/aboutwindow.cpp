#include "shell/aboutwindow.h"

#include <QLabel>
#include <QPixmap>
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
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString AboutWindow::picturefile()
{
    return QStringLiteral(":/aboutpicture/about.png");
}
