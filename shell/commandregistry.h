#pragma once
// The commands of the main window's menus by the names of their menu items (shell/menutable.h). Each menu's
// command object registers its items here; the menu bar and both toolbars run them from here, and so do tests.

#include "project/partmodel.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <type_traits>

// What a command leaves its caller: whether it went through (a window shown, a program started, a document
// written) and the path of the document it wrote, empty when it wrote none.
struct CommandOutcome {
    bool done = true;
    QString document;
};

// The kinds of part open in the editor for which a command does something. Where it would do nothing at all,
// without a word to the user, its item is disabled; a command that tells the user why it cannot act stays enabled.
class PartKinds {
public:
    constexpr PartKinds(std::initializer_list<project::PartKind> kinds)
    {
        for (project::PartKind kind : kinds)
            m_bits |= bit(kind);
    }
    static constexpr PartKinds any()
    {
        return {project::PartKind::Overview, project::PartKind::Sections, project::PartKind::NewBorehole,
                project::PartKind::Borehole};
    }
    constexpr bool contains(project::PartKind kind) const { return (m_bits & bit(kind)) != 0; }
    constexpr bool operator==(const PartKinds&) const = default;

private:
    static constexpr unsigned bit(project::PartKind kind) { return 1u << unsigned(kind); }
    unsigned m_bits = 0;
};

class CommandRegistry {
public:
    using Command = std::function<CommandOutcome()>;

    // Registers `command` under the item `id`, for the parts it acts on; a command returning a path reports the
    // document it wrote, one returning a bool whether it went through.
    template <typename F>
    void add(const char* id, F command, PartKinds actsOn = PartKinds::any())
    {
        if (!(actsOn == PartKinds::any()))
            m_actsOn.insert(QString::fromLatin1(id), actsOn);
        using Result = std::invoke_result_t<F>;
        if constexpr (std::is_same_v<Result, CommandOutcome>)
            insert(id, Command(std::move(command)));
        else if constexpr (std::is_same_v<Result, QString>)
            insert(id, [command] {
                const QString document = command();
                return CommandOutcome{!document.isEmpty(), document};
            });
        else if constexpr (std::is_same_v<Result, bool>)
            insert(id, [command] { return CommandOutcome{command(), {}}; });
        else
            insert(id, [command] {
                command();
                return CommandOutcome{};
            });
    }

    // `added` runs for each item registered from now on, until it is set empty.
    void whenAdded(std::function<void(const QString& id)> added) { m_added = std::move(added); }

    bool contains(const QString& id) const { return m_commands.contains(id); }
    // The items registered, in the order they were.
    const QStringList& ids() const { return m_ids; }
    // Runs the command of `id` as one command (screenpaint::CommandRun); an unknown id runs nothing and did not go
    // through.
    CommandOutcome run(const QString& id) const;
    // Whether the command of `id` acts while a part of `kind` is open; the items registered for some parts only.
    bool actsOn(const QString& id, project::PartKind kind) const
    {
        return m_actsOn.value(id, PartKinds::any()).contains(kind);
    }
    QStringList partBoundIds() const { return m_actsOn.keys(); }

private:
    void insert(const char* id, Command command);

    QHash<QString, Command> m_commands;
    QHash<QString, PartKinds> m_actsOn;
    QStringList m_ids;
    std::function<void(const QString& id)> m_added;
};
