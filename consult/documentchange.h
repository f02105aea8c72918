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
// The journal is a hidden file of the category folder (".treedir.txt.journal", never a topic); the catalogue file
// keeps its format.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace consult {

class DocumentChange {
public:
    // A change whose catalogue, once written, names `title` (exactly, letter case included) in the category folder
    // `folder` (with a trailing slash).
    DocumentChange(const QString& folder, const QString& title);

    // A document the change puts in place: `bytes` under the file name `target`, replacing a file of that name.
    void put(const QString& target, const QByteArray& bytes);
    // A document of the folder the change removes once the catalogue names its title.
    void drop(const QString& fileName);
    bool movesDocuments() const { return !m_puts.empty() || !m_drops.isEmpty(); }

    // Writes each new document under its private name, then the journal. False, with `error` saying why and
    // nothing of the change left in the folder, when a write fails.
    bool prepare(QString* error);

    // Whether the category's catalogue file names the title: the change is decided.
    bool committed() const;

    // Ends the change as the catalogue file decides: the new documents take their names and the old ones go when
    // it names the title; otherwise the new documents go and the old ones stay. The journal goes last (a document
    // that cannot be put in place keeps it, for the next reading of the category). True when the catalogue file
    // names the title.
    bool settle();

    // What a program killed in the middle of a change left in `folder`: the change finished or undone as the
    // catalogue file decides, and the private files of interrupted writes removed.
    static void settleFolder(const QString& folder);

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
    static bool readJournal(const QString& folder, DocumentChange* change);
    QByteArray journal() const;

    QString m_folder;
    QString m_title;
    std::vector<Put> m_puts;
    QStringList m_drops;
};

} // namespace consult
