#pragma once
// A change of the catalogue that moves documents with it: a rename (the title's documents take its new name) or a
// save placed in the catalogue (a document stored under a title). The catalogue file and the documents are
// separate files, and a program killed between writing one and the other would leave a title and its document
// under two names. So the documents are written under private names first, then a journal beside the catalogue
// that names them; the catalogue file is written whole (the one step that decides); only then the new documents
// take their names and the old ones go. Whatever a kill left, the next reading of the category finishes the change
// when the catalogue file names its title, and undoes it otherwise: the title and its documents are always found
// together, under the old name or the new, and no private file stays.
//
// The change holds the category's lock (CategoryLock) from its first private write until its journal is gone, and
// the reading that settles a journal takes it first: a change in progress in another program (or window) is left
// to it. The reading carries out only what this program writes in a journal: documents put under the journal's
// title, documents of that title or of the title it renamed dropped, private documents that are plain files of the
// folder. A journal asking anything else, or one that cannot be read, is carried out in no part: it is set aside
// with its private files in a folder whose name says so, and the reading reports it (once: it is gone after).
//
// The journal is a hidden file of the category folder (".treedir.txt.journal", never a topic); the catalogue file
// keeps its format.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace consult {

class CategoryLock;

class DocumentChange {
public:
    // What a journal says: lines "title", "replaces" (a rename's old title, at most once), "put" (a private name and
    // the document it becomes) and "drop", each keyword and its fields separated by tabs, UTF-8.
    struct Journal {
        struct Put {
            QString staged;
            QString target;
            bool operator==(const Put&) const = default;
        };
        QString title;
        QString replaces;
        std::vector<Put> puts;
        QStringList drops;
        bool operator==(const Journal&) const = default;
    };
    // Nothing for bytes that are no journal this program writes the lines of (an unknown line, a name that is no
    // document or no private name, no title).
    static std::optional<Journal> parseJournal(const QByteArray& bytes);
    static QByteArray journalBytes(const Journal& journal);

    // What the reading of a category found of changes left unsettled.
    struct Recovery {
        // Another program holds the category: nothing there was settled or removed.
        bool busy = false;
        // The folder a journal not to be carried out was set aside in, with its private files; empty when none was.
        QString setAside;
    };

    // A change whose catalogue, once written, names `title` (exactly, letter case included) in the category folder
    // `folder` (with a trailing slash).
    DocumentChange(const QString& folder, const QString& title);
    ~DocumentChange();

    // The change renames the title `oldTitle`: its documents may be dropped.
    void replaces(const QString& oldTitle);
    // A document the change puts in place: `bytes` under the file name `target`, replacing a file of that name.
    void put(const QString& target, const QByteArray& bytes);
    // A document of the folder the change removes once the catalogue names its title.
    void drop(const QString& fileName);
    bool movesDocuments() const { return !m_puts.empty() || !m_drops.isEmpty(); }

    // The caller holds the category's lock for the whole change (it read the catalogue under it): prepare takes no
    // lock of its own.
    void lockHeldByCaller() { m_lockHeldByCaller = true; }

    // Takes the category's lock, settles what an earlier change left, then writes each new document under its
    // private name and the journal. False, with `error` saying why and nothing of the change left in the folder,
    // when another program holds the category or a write fails.
    bool prepare(QString* error);
    // What prepare found left by an earlier change.
    const Recovery& recovery() const { return m_recovery; }

    // Whether the category's catalogue file names the title: the change is decided.
    bool committed() const;

    // Ends the change as the catalogue file decides: the new documents take their names and the old ones go when
    // it names the title; otherwise the new documents go and the old ones stay. The journal goes last (a document
    // that cannot be put in place keeps it and the old documents, for the next reading of the category), and with
    // it the lock. True when the catalogue file names the title.
    bool settle();

    // What a program killed in the middle of a change left in `folder`: the change finished or undone as the
    // catalogue file decides, and the private files of interrupted writes removed; nothing when another program
    // holds the category.
    static Recovery settleFolder(const QString& folder);

    // The journal's file name.
    static QString journalName();

    // Called after every step of a change (a document written, the journal written, the catalogue written, a
    // document put in place or removed, the journal removed), so that a test can stop the program between any two.
    static void setStepHook(std::function<void()> hook);

private:
    struct Put {
        QString staged; // the private name the document is written under first
        QString target;
        QByteArray bytes;
    };

    QString m_folder;
    QString m_title;
    QString m_replaces;
    std::vector<Put> m_puts;
    QStringList m_drops;
    std::unique_ptr<CategoryLock> m_lock;
    bool m_lockHeldByCaller = false;
    Recovery m_recovery;
};

} // namespace consult
