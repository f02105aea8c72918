#include "consult/catalogueedits.h"

#include <QDir>

namespace consult {

QString EditRefusal::text() const
{
    switch (reason) {
    case Reason::TitleGone:
        return catalogueEditsText::titleGone.arg(title);
    case Reason::TitleTaken:
        return catalogueEditsText::titleTaken.arg(title);
    case Reason::RootTaken:
        return catalogueEditsText::rootTaken.arg(title);
    case Reason::IntoOwnBranch:
        return catalogueEditsText::intoOwnBranch.arg(title, moved);
    case Reason::AtFirstTitle:
        return catalogueEditsText::anchorIsRoot.arg(title, moved);
    }
    return {};
}

std::optional<EditRefusal> applyEdit(Catalogue& catalogue, const CatalogueEdit& edit)
{
    using Reason = EditRefusal::Reason;
    CatalogueNode* node = catalogue.find(edit.title);
    switch (edit.kind) {
    case CatalogueEdit::Kind::Root:
        if (!catalogue.isEmpty())
            return EditRefusal{Reason::RootTaken, catalogue.root()->title, {}};
        catalogue.setRoot(edit.title);
        return std::nullopt;
    case CatalogueEdit::Kind::Add: {
        if (node)
            return EditRefusal{Reason::TitleTaken, node->title, {}};
        CatalogueNode* at = catalogue.find(edit.at);
        if (!at)
            return EditRefusal{Reason::TitleGone, edit.at, {}};
        // The first title has no siblings: a title placed next to it goes under it.
        catalogue.place(at, at == catalogue.root() ? Placement::Child : edit.placement, edit.title);
        return std::nullopt;
    }
    case CatalogueEdit::Kind::Delete:
        if (!node)
            return EditRefusal{Reason::TitleGone, edit.title, {}};
        catalogue.remove(node);
        return std::nullopt;
    case CatalogueEdit::Kind::Move: {
        if (!node)
            return EditRefusal{Reason::TitleGone, edit.title, {}};
        CatalogueNode* at = catalogue.find(edit.at);
        if (!at)
            return EditRefusal{Reason::TitleGone, edit.at, {}};
        if (at == catalogue.root())
            return EditRefusal{Reason::AtFirstTitle, at->title, node->title};
        if (!catalogue.move(node, at, edit.placement))
            return EditRefusal{Reason::IntoOwnBranch, at->title, node->title};
        return std::nullopt;
    }
    case CatalogueEdit::Kind::Rename: {
        if (!node)
            return EditRefusal{Reason::TitleGone, edit.title, {}};
        if (const CatalogueNode* taken = catalogue.find(edit.at); taken && taken != node)
            return EditRefusal{Reason::TitleTaken, taken->title, {}};
        node->title = edit.at;
        return std::nullopt;
    }
    }
    return std::nullopt;
}

CaughtUp catchUpWith(Catalogue taken, const CatalogueDamage& damage, const std::vector<CatalogueEdit>& unwritten)
{
    CaughtUp result{std::move(taken), damage, {}, {}};
    for (const CatalogueEdit& edit : unwritten) {
        if (const std::optional<EditRefusal> refusal = applyEdit(result.catalogue, edit))
            result.refused.push_back(*refusal);
        else
            result.kept.push_back(edit);
    }
    return result;
}

QString CaughtUp::notice(const QString& category, const QString& path) const
{
    QString said = catalogueEditsText::caughtUp.arg(category);
    if (!refused.empty()) {
        said += u'\n' + catalogueEditsText::editsDropped;
        for (const EditRefusal& refusal : refused)
            said += QStringLiteral("\n") + refusal.text() + QStringLiteral("。");
    }
    if (damage.isDamaged())
        said += QStringLiteral("\n目录文件“%1”读取有误：\n%2")
                    .arg(QDir::toNativeSeparators(path), damage.findings().join(u'\n'));
    return said;
}

CatalogueNode* foundAgain(const Catalogue& taken, const QString& title)
{
    return title.isEmpty() ? nullptr : taken.find(title);
}

} // namespace consult
