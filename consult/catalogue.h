#pragma once
// The catalogue of one knowledge-base category: a tree of titles under one root, in the order the user arranged
// them, kept in the category's catalogue file as three lines per title in pre-order.
//
// The file: an empty line, "1", the root's title, then for every other title in pre-order "1" or "0" (whether it
// has sub-titles), its parent's title and its own title, and last "**end"; code page 936, CR LF after every line.
// Reading finds a record's parent by title: a record whose parent is not (yet) known or whose title is already
// taken is skipped, and a record cut short by the end of the file is dropped.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace consult {

// Tree images: a title with sub-titles (2, 3 while expanded) and one without (5). They are set when a title is
// created and by the reader, not when sub-titles come and go later.
inline constexpr int branchImage = 2;
inline constexpr int expandedBranchImage = 3;
inline constexpr int leafImage = 5;

struct CatalogueNode {
    QString title;
    int image = leafImage;
    CatalogueNode* parent = nullptr;
    std::vector<std::unique_ptr<CatalogueNode>> children;

    int indexInParent() const;
    bool isAncestorOf(const CatalogueNode* other) const;
};

// Where a placed title goes relative to the clicked one.
enum class Placement { Before = 1, After = 2, Child = 3 };

class Catalogue {
public:
    Catalogue() = default;
    Catalogue(Catalogue&&) = default;
    Catalogue& operator=(Catalogue&&) = default;

    static Catalogue fromLines(const QStringList& lines);
    // An unreadable or missing file gives an empty catalogue.
    static Catalogue load(const QString& path);

    // The file's lines; an empty catalogue has the lines "" and "1" only, which read back as an empty tree, so
    // that deleting every title is kept.
    QStringList lines() const;
    bool save(const QString& path, QString* error = nullptr) const;

    bool isEmpty() const { return !m_root; }
    CatalogueNode* root() const { return m_root.get(); }
    // Every title in pre-order.
    std::vector<CatalogueNode*> preorder() const;
    // The title whose text equals `title` ignoring letter case (titles name files, and two titles differing only in
    // case would share their documents).
    CatalogueNode* find(const QString& title) const;
    bool contains(const CatalogueNode* node) const;

    // Each returns the new node, or nullptr when nothing was changed.
    CatalogueNode* setRoot(const QString& title);
    CatalogueNode* place(CatalogueNode* at, Placement placement, const QString& title, int image = leafImage);
    // Removes the node with its whole branch.
    void remove(CatalogueNode* node);
    // Moves the node with its whole branch. Refused (false) for the root, for a target inside the node's own
    // branch, and for a sibling placement next to the root.
    bool move(CatalogueNode* node, CatalogueNode* at, Placement placement);

private:
    std::unique_ptr<CatalogueNode> m_root;
};

} // namespace consult
