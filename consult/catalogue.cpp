#include "consult/catalogue.h"

#include "platform/textfile.h"

#include <QHash>
#include <functional>

namespace consult {

int CatalogueNode::indexInParent() const
{
    if (!parent)
        return 0;
    for (size_t i = 0; i < parent->children.size(); ++i) {
        if (parent->children[i].get() == this)
            return int(i);
    }
    return -1;
}

bool CatalogueNode::isAncestorOf(const CatalogueNode* other) const
{
    for (const CatalogueNode* n = other; n; n = n->parent) {
        if (n == this)
            return true;
    }
    return false;
}

namespace {

std::unique_ptr<CatalogueNode> makeNode(const QString& title, int image, CatalogueNode* parent)
{
    auto node = std::make_unique<CatalogueNode>();
    node->title = title;
    node->image = image;
    node->parent = parent;
    return node;
}

} // namespace

Catalogue Catalogue::fromLines(const QStringList& lines)
{
    Catalogue catalogue;
    if (lines.size() < 3)
        return catalogue;
    catalogue.m_root = makeNode(lines[2], branchImage, nullptr);
    // The reader keys titles exactly, as the file was written; the first of two equal titles keeps its place.
    QHash<QString, CatalogueNode*> byTitle;
    byTitle.insert(lines[2], catalogue.m_root.get());
    int previousNumber = 0;
    for (qsizetype i = 3; i < lines.size(); i += 3) {
        const QString& head = lines[i];
        if (head == u"**end" || i + 2 >= lines.size())
            break;
        bool numeric = false;
        const int number = head.trimmed().toInt(&numeric);
        if (numeric)
            previousNumber = number;
        const QString& parentTitle = lines[i + 1];
        const QString& title = lines[i + 2];
        CatalogueNode* parent = byTitle.value(parentTitle);
        if (!parent || byTitle.contains(title))
            continue;
        parent->children.push_back(makeNode(title, previousNumber != 0 ? branchImage : leafImage, parent));
        byTitle.insert(title, parent->children.back().get());
    }
    return catalogue;
}

Catalogue Catalogue::load(const QString& path)
{
    const auto lines = textfile::readLines(path);
    return lines ? fromLines(*lines) : Catalogue();
}

std::vector<CatalogueNode*> Catalogue::preorder() const
{
    std::vector<CatalogueNode*> nodes;
    std::function<void(CatalogueNode*)> walk = [&](CatalogueNode* node) {
        nodes.push_back(node);
        for (const auto& child : node->children)
            walk(child.get());
    };
    if (m_root)
        walk(m_root.get());
    return nodes;
}

QStringList Catalogue::lines() const
{
    QStringList lines{QString(), QStringLiteral("1")};
    if (!m_root)
        return lines;
    const std::vector<CatalogueNode*> nodes = preorder();
    lines << m_root->title;
    for (size_t i = 1; i < nodes.size(); ++i) {
        const CatalogueNode* node = nodes[i];
        lines << (node->children.empty() ? QStringLiteral("0") : QStringLiteral("1")) << node->parent->title
              << node->title;
    }
    lines << QStringLiteral("**end");
    return lines;
}

bool Catalogue::save(const QString& path, QString* error) const
{
    return textfile::writeLines(path, lines(), error);
}

CatalogueNode* Catalogue::find(const QString& title) const
{
    for (CatalogueNode* node : preorder()) {
        if (node->title.compare(title, Qt::CaseInsensitive) == 0)
            return node;
    }
    return nullptr;
}

bool Catalogue::contains(const CatalogueNode* node) const
{
    if (!node)
        return false;
    for (CatalogueNode* n : preorder()) {
        if (n == node)
            return true;
    }
    return false;
}

CatalogueNode* Catalogue::setRoot(const QString& title)
{
    m_root = makeNode(title, leafImage, nullptr);
    return m_root.get();
}

CatalogueNode* Catalogue::place(CatalogueNode* at, Placement placement, const QString& title, int image)
{
    if (!at)
        return nullptr;
    // A title placed at the root always becomes its last sub-title: the root has no siblings.
    if (at == m_root.get() || placement == Placement::Child) {
        at->children.push_back(makeNode(title, image, at));
        return at->children.back().get();
    }
    CatalogueNode* parent = at->parent;
    const int index = at->indexInParent() + (placement == Placement::After ? 1 : 0);
    auto it = parent->children.insert(parent->children.begin() + index, makeNode(title, image, parent));
    return it->get();
}

void Catalogue::remove(CatalogueNode* node)
{
    if (!node)
        return;
    if (node == m_root.get()) {
        m_root.reset();
        return;
    }
    auto& siblings = node->parent->children;
    siblings.erase(siblings.begin() + node->indexInParent());
}

bool Catalogue::move(CatalogueNode* node, CatalogueNode* at, Placement placement)
{
    if (!node || !at || node == m_root.get() || node->isAncestorOf(at))
        return false;
    auto& siblings = node->parent->children;
    const int from = node->indexInParent();
    std::unique_ptr<CatalogueNode> taken = std::move(siblings[from]);
    siblings.erase(siblings.begin() + from);
    if (at == m_root.get() || placement == Placement::Child) {
        taken->parent = at;
        at->children.push_back(std::move(taken));
        return true;
    }
    CatalogueNode* parent = at->parent;
    const int index = at->indexInParent() + (placement == Placement::After ? 1 : 0);
    taken->parent = parent;
    parent->children.insert(parent->children.begin() + index, std::move(taken));
    return true;
}

} // namespace consult
