#pragma once
// The catalogue of one knowledge-base category: a tree of titles under one root, in the order the user arranged
// them, kept in the category's catalogue file as three lines per title in pre-order.
//
// The file: an empty line, "1", the root's title, then for every other title in pre-order "1" or "0" (whether it
// has sub-titles), its parent's title and its own title, and last "**end"; code page 936, CR LF after every line.
// Reading finds a record's parent by title: a record whose parent is not (yet) known or whose title is already
// taken is skipped, and a record cut short by the end of the file is dropped. What the reader had to leave out is
// reported (CatalogueDamage), so that a catalogue read badly is not written back over the file it came from.
//
// Trees may be deep: every walk here (and the destruction of a branch) runs without recursion.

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
    CatalogueNode() = default;
    CatalogueNode(const CatalogueNode&) = delete;
    CatalogueNode& operator=(const CatalogueNode&) = delete;
    ~CatalogueNode(); // takes the branch apart without recursion

    QString title;
    int image = leafImage;
    CatalogueNode* parent = nullptr;
    std::vector<std::unique_ptr<CatalogueNode>> children;

    int indexInParent() const;
    bool isAncestorOf(const CatalogueNode* other) const;
};

// Where a placed title goes relative to the clicked one.
enum class Placement { Before = 1, After = 2, Child = 3 };

// What reading a catalogue file had to leave out or could not be sure of. Writing such a catalogue back would
// lose the titles the reader skipped.
struct CatalogueDamage {
    bool unreadable = false;  // the file exists and cannot be read
    bool notAFile = false;    // the name is a pipe, a device or a folder, which is not read
    int badLine = 0;          // the first line holding bytes that are no text of the code page
    int missingParent = 0;    // records whose parent is not a title read before them
    int duplicate = 0;        // records whose title was read before
    int tooDeep = 0;          // records below the deepest level read
    bool unfinished = false;  // the file ends before its "**end" line, or inside a record
    bool trailing = false;    // text follows the "**end" line

    bool isDamaged() const;
    // One line per finding, in Chinese.
    QStringList findings() const;
};

class Catalogue {
public:
    // Titles deeper than this below the root are not read: no one arranges a catalogue that deep, and the window's
    // tree could not show it.
    static constexpr int maximumDepth = 1000;

    Catalogue() = default;
    Catalogue(Catalogue&&) = default;
    Catalogue& operator=(Catalogue&&) = default;

    static Catalogue fromLines(const QStringList& lines, CatalogueDamage* damage = nullptr);
    // A missing file gives an empty catalogue; so does an unreadable one, reported in `damage`.
    static Catalogue load(const QString& path, CatalogueDamage* damage = nullptr);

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
