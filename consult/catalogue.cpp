#include "consult/catalogue.h"

#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace consult {

CatalogueNode::~CatalogueNode()
{
    // Each node is destroyed only once its sub-titles have been moved out, so no destructor recurses.
    std::vector<std::unique_ptr<CatalogueNode>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<CatalogueNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->children)
            pending.push_back(std::move(child));
        node->children.clear();
    }
}

bool CatalogueDamage::isDamaged() const
{
    return unreadable || notAFile || badLine > 0 || missingParent > 0 || duplicate > 0 || tooDeep > 0 || unfinished
           || trailing;
}

QStringList CatalogueDamage::findings() const
{
    QStringList out;
    if (unreadable)
        out << QStringLiteral("文件无法读取。");
    if (notAFile)
        out << QStringLiteral("它不是普通文件（是管道、设备或文件夹），未读入，也不会被改写。");
    if (badLine > 0)
        out << QStringLiteral("第%1行含有无法识别的字符：文件不是GBK编码的文本。").arg(badLine);
    if (missingParent > 0)
        out << QStringLiteral("%1个标题的上级标题不在它之前，未能读入。").arg(missingParent);
    if (duplicate > 0)
        out << QStringLiteral("%1个标题与前面的标题重名，未能读入。").arg(duplicate);
    if (tooDeep > 0)
        out << QStringLiteral("%1个标题的层次超过%2层，未能读入。").arg(tooDeep).arg(Catalogue::maximumDepth);
    if (unfinished)
        out << QStringLiteral("文件不完整：没有结束行“**end”。");
    if (trailing)
        out << QStringLiteral("结束行“**end”之后还有内容。");
    return out;
}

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

Catalogue Catalogue::fromLines(const QStringList& lines, CatalogueDamage* damage)
{
    CatalogueDamage found;
    Catalogue catalogue;
    // Two lines are what an emptied catalogue is written as; one line is a file cut short.
    if (lines.size() < 3) {
        found.unfinished = lines.size() == 1;
        if (damage)
            *damage = found;
        return catalogue;
    }
    catalogue.m_root = makeNode(lines[2], branchImage, nullptr);
    // The reader keys titles exactly, as the file was written; the first of two equal titles keeps its place.
    struct Known {
        CatalogueNode* node;
        int depth;
    };
    QHash<QString, Known> byTitle;
    byTitle.insert(lines[2], {catalogue.m_root.get(), 0});
    QSet<QString> tooDeep;
    int previousNumber = 0;
    qsizetype i = 3;
    found.unfinished = true;
    for (; i < lines.size(); i += 3) {
        const QString& head = lines[i];
        if (head == u"**end") {
            found.unfinished = false;
            break;
        }
        if (i + 2 >= lines.size())
            break;
        bool numeric = false;
        const int number = head.trimmed().toInt(&numeric);
        if (numeric)
            previousNumber = number;
        const QString& parentTitle = lines[i + 1];
        const QString& title = lines[i + 2];
        const auto parent = byTitle.constFind(parentTitle);
        // The branch below a title left out for its depth is too deep as well.
        if (parent == byTitle.cend() ? tooDeep.contains(parentTitle) : parent->depth >= maximumDepth) {
            ++found.tooDeep;
            tooDeep.insert(title);
            continue;
        }
        if (parent == byTitle.cend()) {
            ++found.missingParent;
            continue;
        }
        if (byTitle.contains(title)) {
            ++found.duplicate;
            continue;
        }
        CatalogueNode* node = parent->node;
        const int depth = parent->depth + 1;
        node->children.push_back(makeNode(title, previousNumber != 0 ? branchImage : leafImage, node));
        byTitle.insert(title, {node->children.back().get(), depth});
    }
    for (qsizetype rest = i + 1; !found.unfinished && rest < lines.size(); ++rest) {
        if (!lines[rest].isEmpty())
            found.trailing = true;
    }
    if (damage)
        *damage = found;
    return catalogue;
}

Catalogue Catalogue::load(const QString& path, CatalogueDamage* damage)
{
    if (damage)
        *damage = CatalogueDamage();
    const QFileInfo info(path);
    if (!info.exists())
        return Catalogue();
    // A pipe or a device would keep the reading waiting for a writer that may never come, and a folder has no
    // lines: such an entry is no catalogue.
    if (!info.isFile()) {
        if (damage)
            damage->notAFile = true;
        return Catalogue();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (damage)
            damage->unreadable = true;
        return Catalogue();
    }
    const textfile::Decoded text = textfile::decodeChecked(file.readAll());
    Catalogue catalogue = fromLines(textfile::splitLines(text.text), damage);
    if (damage)
        damage->badLine = text.firstBadLine;
    return catalogue;
}

std::vector<CatalogueNode*> Catalogue::preorder() const
{
    std::vector<CatalogueNode*> nodes;
    if (!m_root)
        return nodes;
    // A stack of the nodes still to visit, the next sibling on top of its later ones.
    std::vector<CatalogueNode*> pending{m_root.get()};
    while (!pending.empty()) {
        CatalogueNode* node = pending.back();
        pending.pop_back();
        nodes.push_back(node);
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            pending.push_back(it->get());
    }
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
