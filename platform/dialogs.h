#pragma once
// One service for every question the program asks: message boxes, input boxes, file dialogs and the wait cursor.
// The program installs the Qt implementation; tests install ScriptedDialogs, which answers from a queue and
// records what was asked, so no test ever shows a modal window.

#include <QString>
#include <QStringList>
#include <optional>

namespace dialogs {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };
enum class Icon { None, Information, Question, Warning, Critical };

class DialogService {
public:
    virtual ~DialogService() = default;

    // A box without a title of its own shows the application title.
    virtual Answer message(const QString& text, Buttons buttons, const QString& title, Icon icon) = 0;
    // Nothing when the user cancels.
    virtual std::optional<QString> input(const QString& prompt, const QString& title, const QString& initial) = 0;
    // `filter` in Qt's form ("工程文件 (*.txt);;所有文件 (*)"). Nothing when cancelled. The save dialog asks no
    // overwrite question of its own: callers ask theirs.
    virtual std::optional<QString> openFile(const QString& title, const QString& filter, const QString& folder) = 0;
    virtual std::optional<QString> saveFile(const QString& title, const QString& filter, const QString& folder,
                                            const QString& initialName) = 0;
    virtual void setWaitCursor(bool on) = 0;
};

// The service in use; the Qt one unless another was installed.
DialogService& service();
// Installs `s` (not owned) as the service; nullptr goes back to the Qt one.
void install(DialogService* s);

void setApplicationTitle(const QString& title);
QString applicationTitle();

// Shorthands for the calls every command makes.
inline Answer message(const QString& text, Buttons buttons = Buttons::Ok, const QString& title = {},
                      Icon icon = Icon::None)
{
    return service().message(text, buttons, title, icon);
}
inline std::optional<QString> input(const QString& prompt, const QString& title = {}, const QString& initial = {})
{
    return service().input(prompt, title, initial);
}

// The wait cursor for the lifetime of the guard, restored on every way out.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace dialogs
