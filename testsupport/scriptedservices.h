#pragma once
// Editing services a test scripts: each answer it sets replaces the one of the services behind (the editing core,
// when the test has one), and an answer neither gives is the plain one: committed, registered, a part list of the
// three fixed parts, an appended borehole opened, not a penetration project, the page written, the part loaded.

#include "core/editingservices.h"

#include <QStringList>
#include <functional>

struct ScriptedServices : EditingServices {
    explicit ScriptedServices(EditingServices* behind = nullptr) : behind(behind) {}

    EditingServices* behind;
    std::function<CommitResult()> commit;
    std::function<RegistrationResult()> register_;
    std::function<int(const QString& number)> append;
    std::function<bool()> dpt;
    std::function<bool()> saveCache;
    std::function<bool(int index)> load;
    // Used when there is nothing behind: the part selector's items, and the part the last append opened.
    QStringList parts{QStringLiteral("工程概况"), QStringLiteral("工程地质剖面"), QStringLiteral("输入新孔")};
    int opened = -1;

    CommitResult commitcurrentblock() override
    {
        return commit ? commit() : behind ? behind->commitcurrentblock() : CommitResult::Committed;
    }
    RegistrationResult commitnewborehole() override
    {
        return register_ ? register_() : behind ? behind->commitnewborehole() : RegistrationResult::Registered;
    }
    int partcount() const override { return behind ? behind->partcount() : int(parts.size()); }
    QString partname(int index) const override
    {
        return behind ? behind->partname(index) : parts.value(index);
    }
    int appendborehole(const QString& number) override
    {
        if (append)
            return append(number);
        if (behind)
            return behind->appendborehole(number);
        parts << number;
        opened = int(parts.size()) - 1;
        return opened;
    }
    bool isdptproject() const override { return dpt ? dpt() : behind && behind->isdptproject(); }
    bool savecachepage() override { return saveCache ? saveCache() : !behind || behind->savecachepage(); }
    bool loadpart(int index) override { return load ? load(index) : !behind || behind->loadpart(index); }
};
