#pragma once
// The lines the program's command log receives while the capture lives (warnings and up, as a user's run shows
// them), so a test can tell that a failure was not swallowed in silence.

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

class CommandLogCapture {
public:
    CommandLogCapture() : m_previous(qInstallMessageHandler(&CommandLogCapture::handle)) { active() = this; }
    ~CommandLogCapture()
    {
        qInstallMessageHandler(m_previous);
        active() = nullptr;
    }
    CommandLogCapture(const CommandLogCapture&) = delete;
    CommandLogCapture& operator=(const CommandLogCapture&) = delete;

    const QStringList& lines() const { return m_lines; }

private:
    static CommandLogCapture*& active()
    {
        static CommandLogCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        CommandLogCapture* capture = active();
        if (capture && context.category && QLatin1String(context.category) == QLatin1String("mirt.command")) {
            capture->m_lines.append(message);
            return;
        }
        if (capture && capture->m_previous)
            capture->m_previous(type, context, message);
    }

    QtMessageHandler m_previous;
    QStringList m_lines;
};
