#include "shell/commandregistry.h"

#include "platform/heapreuse.h"
#include "platform/screenpaint.h"

#include <QtGlobal>

void CommandRegistry::insert(const char* id, Command command)
{
    const QString name = QString::fromLatin1(id);
    // One command per item: a second registration would silently win over the first.
    Q_ASSERT(!m_commands.contains(name));
    m_commands.insert(name, std::move(command));
    m_ids.append(name);
    if (m_added)
        m_added(name);
}

CommandOutcome CommandRegistry::run(const QString& id) const
{
    const auto it = m_commands.constFind(id);
    if (it == m_commands.constEnd())
        return {false, {}};
    // What the command kept for its own steps goes back to the system however the command ended.
    struct GiveBack {
        ~GiveBack() { heapreuse::giveBackFreedMemory(); }
    } giveBack;
    // A close asked while the command paints or waits goes on once it has ended.
    const screenpaint::CommandRun running;
    return (*it)();
}
