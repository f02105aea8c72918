#pragma once
// The dialog service of the tests: answers each question from a queue the test fills and records every question.
// A question with no queued answer gets the harmless default (OK on an OK box, Cancel elsewhere) and is recorded
// as unanswered, so a test can tell an unexpected question from an expected one.

#include "platform/dialogs.h"

#include <QList>
#include <deque>

namespace dialogs {

class ScriptedDialogs : public DialogService {
public:
    enum class Kind { Message, Input, OpenFile, SaveFile };
    struct Asked {
        Kind kind;
        QString text;  // message text, input prompt or dialog title
        QString title; // the title as shown (the application title when none was given)
        Buttons buttons = Buttons::Ok;
        QString filter;
        bool answered = true;
        QString folder;      // file dialogs: the folder it starts in
        QString initialName; // save dialogs: the name it proposes
    };

    ScriptedDialogs();  // installs itself
    ~ScriptedDialogs() override; // restores the Qt service

    void answer(Answer a) { m_answers.push_back(a); }
    void answerInput(std::optional<QString> text) { m_inputs.push_back(std::move(text)); }
    void answerFile(std::optional<QString> path) { m_files.push_back(std::move(path)); }

    const QList<Asked>& asked() const { return m_asked; }
    QStringList messages() const; // the texts of the message boxes shown, in order
    bool waitCursorOn() const { return m_waitDepth > 0; }
    void clear();

    Answer message(const QString& text, Buttons buttons, const QString& title, Icon icon) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& initial) override;
    std::optional<QString> openFile(const QString& title, const QString& filter, const QString& folder) override;
    std::optional<QString> saveFile(const QString& title, const QString& filter, const QString& folder,
                                    const QString& initialName) override;
    void setWaitCursor(bool on) override;

private:
    std::optional<QString> fileAnswer(Kind kind, const QString& title, const QString& filter, const QString& folder,
                                      const QString& initialName);

    std::deque<Answer> m_answers;
    std::deque<std::optional<QString>> m_inputs;
    std::deque<std::optional<QString>> m_files;
    QList<Asked> m_asked;
    int m_waitDepth = 0;
};

} // namespace dialogs
