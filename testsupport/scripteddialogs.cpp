#include "testsupport/scripteddialogs.h"

namespace dialogs {

ScriptedDialogs::ScriptedDialogs()
{
    install(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    install(nullptr);
}

QStringList ScriptedDialogs::messages() const
{
    QStringList texts;
    for (const Asked& a : m_asked)
        if (a.kind == Kind::Message)
            texts.append(a.text);
    return texts;
}

void ScriptedDialogs::clear()
{
    m_answers.clear();
    m_inputs.clear();
    m_files.clear();
    m_asked.clear();
}

Answer ScriptedDialogs::message(const QString& text, Buttons buttons, const QString& title, Icon)
{
    Asked a{Kind::Message, text, title.isEmpty() ? applicationTitle() : title, buttons, {}, true, {}, {}};
    Answer answer = buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    if (buttons == Buttons::Ok) {
        // An OK box has one answer; a queued one is taken only when it is OK.
        if (!m_answers.empty() && m_answers.front() == Answer::Ok)
            m_answers.pop_front();
    } else if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    } else {
        a.answered = false;
        if (buttons == Buttons::YesNo)
            answer = Answer::No;
    }
    m_asked.append(a);
    return answer;
}

std::optional<QString> ScriptedDialogs::input(const QString& prompt, const QString& title, const QString&)
{
    Asked a{Kind::Input, prompt, title.isEmpty() ? applicationTitle() : title, Buttons::OkCancel, {}, true, {}, {}};
    std::optional<QString> answer;
    if (!m_inputs.empty()) {
        answer = m_inputs.front();
        m_inputs.pop_front();
    } else {
        a.answered = false;
    }
    m_asked.append(a);
    return answer;
}

std::optional<QString> ScriptedDialogs::fileAnswer(Kind kind, const QString& title, const QString& filter,
                                                   const QString& folder, const QString& initialName)
{
    Asked a{kind, title, title, Buttons::OkCancel, filter, true, folder, initialName};
    std::optional<QString> answer;
    if (!m_files.empty()) {
        answer = m_files.front();
        m_files.pop_front();
    } else {
        a.answered = false;
    }
    m_asked.append(a);
    return answer;
}

std::optional<QString> ScriptedDialogs::openFile(const QString& title, const QString& filter, const QString& folder)
{
    return fileAnswer(Kind::OpenFile, title, filter, folder, {});
}

std::optional<QString> ScriptedDialogs::saveFile(const QString& title, const QString& filter, const QString& folder,
                                                 const QString& initialName)
{
    return fileAnswer(Kind::SaveFile, title, filter, folder, initialName);
}

void ScriptedDialogs::setWaitCursor(bool on)
{
    m_waitDepth += on ? 1 : -1;
}

} // namespace dialogs
