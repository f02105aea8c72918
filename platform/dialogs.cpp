#include "platform/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace dialogs {
namespace {

QString& titleStore()
{
    static QString title = QStringLiteral("MIRT");
    return title;
}

QWidget* activeParent()
{
    return QApplication::activeWindow();
}

class QtDialogs : public DialogService {
public:
    Answer message(const QString& text, Buttons buttons, const QString& title, Icon icon) override
    {
        QMessageBox box(activeParent());
        box.setWindowTitle(title.isEmpty() ? applicationTitle() : title);
        box.setText(text);
        switch (icon) {
        case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        }
        QMessageBox::StandardButtons standard;
        switch (buttons) {
        case Buttons::Ok: standard = QMessageBox::Ok; break;
        case Buttons::OkCancel: standard = QMessageBox::Ok | QMessageBox::Cancel; break;
        case Buttons::YesNo: standard = QMessageBox::Yes | QMessageBox::No; break;
        case Buttons::YesNoCancel: standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
        }
        box.setStandardButtons(standard);
        // A cursor left busy by the caller must not hide the question.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        const int result = box.exec();
        QApplication::restoreOverrideCursor();
        switch (result) {
        case QMessageBox::Ok: return Answer::Ok;
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        default:
            // Closing an OK box by its frame is still an acknowledgement; elsewhere it cancels.
            return buttons == Buttons::Ok ? Answer::Ok : buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
        }
    }

    std::optional<QString> input(const QString& prompt, const QString& title, const QString& initial) override
    {
        bool ok = false;
        const QString text = QInputDialog::getText(activeParent(), title.isEmpty() ? applicationTitle() : title,
                                                   prompt, QLineEdit::Normal, initial, &ok);
        if (!ok)
            return std::nullopt;
        return text;
    }

    std::optional<QString> openFile(const QString& title, const QString& filter, const QString& folder) override
    {
        const QString path = QFileDialog::getOpenFileName(activeParent(), title, folder, filter);
        if (path.isEmpty())
            return std::nullopt;
        return path;
    }

    std::optional<QString> saveFile(const QString& title, const QString& filter, const QString& folder,
                                    const QString& initialName) override
    {
        const QString start = initialName.isEmpty() ? folder : folder + QLatin1Char('/') + initialName;
        const QString path = QFileDialog::getSaveFileName(activeParent(), title, start, filter, nullptr,
                                                          QFileDialog::DontConfirmOverwrite);
        if (path.isEmpty())
            return std::nullopt;
        return path;
    }

    void setWaitCursor(bool on) override
    {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
};

QtDialogs& qtDialogs()
{
    static QtDialogs instance;
    return instance;
}

DialogService* installed = nullptr;

} // namespace

DialogService& service()
{
    return installed ? *installed : qtDialogs();
}

void install(DialogService* s)
{
    installed = s;
}

void setApplicationTitle(const QString& title)
{
    titleStore() = title;
}

QString applicationTitle()
{
    return titleStore();
}

WaitCursor::WaitCursor()
{
    service().setWaitCursor(true);
}

WaitCursor::~WaitCursor()
{
    service().setWaitCursor(false);
}

} // namespace dialogs
