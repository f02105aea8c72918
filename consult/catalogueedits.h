#pragma once
// A window's edits of a catalogue kept by titles, and the catch-up with a catalogue another window wrote.
//
// Two windows (MIRT's and Pellimor's, or two Pellimors) may have one category loaded. A window keeps each edit of
// its tree that the catalogue file does not hold yet as titles, not as nodes: when the other window wrote the file
// meanwhile, this window takes the catalogue the file holds and makes its edits again on it, where their titles
// still stand. Taking that catalogue replaces every node of the window's own, so whatever the window holds across a
// catch-up (the selected title, the title being moved, the title the user clicked) it holds by its title and finds
// again in the catalogue taken; a title no longer found there is let go, the catch-up's notice having said why.
//
// An edit that cannot be made again is refused with what the other window did: renamed or deleted a title it
// needs, wrote the same title, gave the category its first title, or moved the title it was to be placed at into
// the branch being moved.

#include "consult/catalogue.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace consult {

struct CatalogueEdit {
    enum class Kind { Root, Add, Delete, Move, Rename } kind;
    QString title;
    QString at; // the title placed relative to; a rename's new title
    Placement placement = Placement::Child;
};

// Why an edit could not be made on another window's catalogue.
struct EditRefusal {
    enum class Reason {
        TitleGone,     // `title` was renamed or deleted
        TitleTaken,    // the catalogue holds `title` already: an add of it, or a rename to it
        RootTaken,     // a first title, where the catalogue has one already (`title`)
        IntoOwnBranch, // the move of `moved` to `title`, which now lies in its branch
        AtFirstTitle,  // the move of `moved` to `title`, which is now the first title
    } reason;
    QString title;
    QString moved;

    // What the other window did, in Chinese, for the notice.
    QString text() const;
    bool operator==(const EditRefusal&) const = default;
};

// Makes `edit` on `catalogue`; what stands in its way instead, the catalogue unchanged then.
std::optional<EditRefusal> applyEdit(Catalogue& catalogue, const CatalogueEdit& edit);

// The catalogue another window wrote, with the edits of this window made again on it.
struct CaughtUp {
    Catalogue catalogue;
    CatalogueDamage damage;
    std::vector<CatalogueEdit> kept;
    std::vector<EditRefusal> refused;

    // Said once to the user: the catalogue of `category` (its file `path`) was taken, each edit refused and why, and
    // what the reader had to leave out.
    QString notice(const QString& category, const QString& path) const;
};

// `taken` (read from its file with `damage`) with `unwritten` made again on it, in order.
CaughtUp catchUpWith(Catalogue taken, const CatalogueDamage& damage, const std::vector<CatalogueEdit>& unwritten);

// The titles a window holds across a catch-up: each found again by its title in the catalogue taken, or nullptr.
CatalogueNode* foundAgain(const Catalogue& taken, const QString& title);

namespace catalogueEditsText {
inline const QString caughtUp = QStringLiteral("类别“%1”的目录已被另一个知识库窗口修改，窗口中已换成修改后的目录。");
inline const QString editsDropped = QStringLiteral("下列尚未保存的修改未能保留：");
inline const QString titleGone = QStringLiteral("标题“%1”已被另一个知识库窗口改名或删除");
inline const QString titleTaken = QStringLiteral("另一个窗口已在目录中写入同名标题“%1”");
inline const QString rootTaken = QStringLiteral("另一个窗口已给这个类别写入了第一个标题“%1”");
inline const QString intoOwnBranch = QStringLiteral("另一个窗口已把标题“%1”移到“%2”之下，“%2”不能移到它那里");
inline const QString anchorIsRoot = QStringLiteral("标题“%1”已成为目录的第一个标题，“%2”不能移到它那里");
} // namespace catalogueEditsText

} // namespace consult
