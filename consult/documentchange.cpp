#include "consult/documentchange.h"

#include "consult/catalogue.h"
#include "consult/categorylock.h"
#include "consult/knowledgebase.h"
#include "platform/textfile.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include <sys/stat.h>

namespace consult {

namespace {

std::function<void()>& stepHook()
{
    static std::function<void()> hook;
    return hook;
}

void step()
{
    if (const std::function<void()>& hook = stepHook())
        hook();
}

// ".<32 hexadecimal digits>.staged": a new document not yet in its place.
bool isStagedName(const QString& name)
{
    static const QRegularExpression staged(QStringLiteral("^\\.[0-9a-f]{32}\\.staged$"));
    return staged.match(name).hasMatch();
}

// A journal names files of its own folder only, and documents only among them: one that names anything else is
// not ours and is left alone.
bool isDocumentName(const QString& name)
{
    return isValidTitle(name) && name.size() > 4
           && std::any_of(documentExtensions().begin(), documentExtensions().end(),
                          [&](const QString& extension) { return name.endsWith(extension, Qt::CaseInsensitive); });
}

bool sameFile(const QString& a, const QString& b)
{
    std::error_code error;
    return std::filesystem::equivalent(QFile::encodeName(a).toStdString(), QFile::encodeName(b).toStdString(), error);
}

// The entry itself, a link not followed.
std::optional<struct stat> entry(const QString& path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

bool isPlainFile(const QString& path)
{
    const auto status = entry(path);
    return status && S_ISREG(status->st_mode);
}

bool catalogueNames(const QString& folder, const QString& title)
{
    const Catalogue catalogue = Catalogue::load(folder + QString::fromUtf16(catalogueFileName));
    const std::vector<CatalogueNode*> titles = catalogue.preorder();
    return std::any_of(titles.begin(), titles.end(), [&](const CatalogueNode* node) { return node->title == title; });
}

// A document of `title`: its name is the title's with one of the six extensions, in any letter case.
bool isDocumentOf(const QString& name, const QString& title)
{
    return !title.isEmpty() && std::any_of(documentExtensions().begin(), documentExtensions().end(), [&](const QString& e) {
        return name.compare(title + e, Qt::CaseInsensitive) == 0;
    });
}

// Whether this program can have written the journal: it puts documents named after its title only (the
// extension as the program writes it), drops documents of that title or of the title it renamed, and finds its
// private documents as plain files (a link or a folder of that name was put there by someone else). A rename's old
// title is gone from a catalogue that names the new one.
bool isOwnChange(const QString& folder, const DocumentChange::Journal& journal, bool decided)
{
    for (const DocumentChange::Journal::Put& put : journal.puts) {
        const bool named = std::any_of(documentExtensions().begin(), documentExtensions().end(),
                                       [&](const QString& e) { return put.target == journal.title + e; });
        if (!named)
            return false;
        if (entry(folder + put.staged) && !isPlainFile(folder + put.staged))
            return false;
    }
    for (const QString& name : journal.drops) {
        if (!isDocumentOf(name, journal.title) && !isDocumentOf(name, journal.replaces))
            return false;
    }
    return journal.replaces.isEmpty() || journal.replaces == journal.title || !decided
           || !catalogueNames(folder, journal.replaces);
}

// Moves the journal and every private document of the folder, untouched, into a new hidden folder whose name says
// they were not carried out; that folder, or nothing when they could not be moved.
QString setAside(const QString& folder)
{
    const QString stem = folder + QStringLiteral(".未执行的目录修改-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stem;
    for (int n = 2; entry(aside); ++n)
        aside = stem + u'-' + QString::number(n);
    if (!QDir().mkdir(aside))
        return {};
    if (!QDir().rename(folder + DocumentChange::journalName(), aside + u'/' + DocumentChange::journalName()))
        return {};
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System)) {
        if (isStagedName(name))
            QDir().rename(folder + name, aside + u'/' + name);
    }
    return aside;
}

struct Outcome {
    bool decided = false; // the catalogue file names the title
    bool settled = true;  // the journal is gone
};

// Ends the change the journal describes as the catalogue file decides.
Outcome carryOut(const QString& folder, const DocumentChange::Journal& journal)
{
    Outcome outcome;
    outcome.decided = catalogueNames(folder, journal.title);
    if (outcome.decided) {
        for (const DocumentChange::Journal::Put& put : journal.puts) {
            const QString staged = folder + put.staged;
            const QString target = folder + put.target;
            if (!entry(staged)) {
                // Put in place before a kill; a target that is no document either means the new document is lost
                // to someone else, and the old ones are all the title has.
                if (!isPlainFile(target)) {
                    qWarning().noquote() << QStringLiteral("找不到要放到“%1”的文档。").arg(target);
                    outcome.settled = false;
                }
                continue;
            }
            // A rename replaces a file of the target's name at once: no moment without the document.
            if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(target).constData()) != 0) {
                // Kept, with the journal, for the next reading of the category to put in place.
                qWarning().noquote() << QStringLiteral("无法把文档放到“%1”。").arg(target);
                outcome.settled = false;
                continue;
            }
            step();
        }
        // The old documents stay while a new one is not in place: the title keeps a document either way.
        for (const QString& name : outcome.settled ? journal.drops : QStringList()) {
            const QString path = folder + name;
            // An old name that is a new document's under other letter cases, on a file system that does not tell
            // them apart, is the document itself.
            const bool kept = std::any_of(journal.puts.begin(), journal.puts.end(), [&](const auto& put) {
                return put.target == name || sameFile(path, folder + put.target);
            });
            if (kept || !entry(path))
                continue;
            QFile::remove(path);
            step();
        }
    } else {
        for (const DocumentChange::Journal::Put& put : journal.puts) {
            if (QFile::remove(folder + put.staged))
                step();
        }
    }
    if (outcome.settled) {
        QFile::remove(folder + DocumentChange::journalName());
        step();
    }
    return outcome;
}

// Settles the folder's journal, the category's lock held: carried out when this program can have written it, set
// aside otherwise; then the private files of cut writes go.
DocumentChange::Recovery recover(const QString& folder)
{
    DocumentChange::Recovery recovery;
    const QString journalPath = folder + DocumentChange::journalName();
    if (entry(journalPath)) {
        std::optional<DocumentChange::Journal> journal;
        if (isPlainFile(journalPath)) {
            if (const std::optional<QByteArray> bytes = textfile::readBytes(journalPath))
                journal = DocumentChange::parseJournal(*bytes);
        }
        if (journal && isOwnChange(folder, *journal, catalogueNames(folder, journal->title)))
            carryOut(folder, *journal);
        else
            recovery.setAside = setAside(folder);
    }
    const bool journalLeft = entry(journalPath).has_value();
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (textfile::isprivatefilename(name) || (!journalLeft && isStagedName(name)))
            QFile::remove(folder + name);
    }
    return recovery;
}

} // namespace

std::optional<DocumentChange::Journal> DocumentChange::parseJournal(const QByteArray& bytes)
{
    // Bytes that are no UTF-8 are no journal this program wrote: read leniently, a name would become another.
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes)
        return std::nullopt;
    Journal journal;
    bool replaces = false;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() == 2 && fields[0] == u"title" && journal.title.isEmpty() && isValidTitle(fields[1])) {
            journal.title = fields[1];
        } else if (fields.size() == 2 && fields[0] == u"replaces" && !replaces && isValidTitle(fields[1])) {
            journal.replaces = fields[1];
            replaces = true;
        } else if (fields.size() == 3 && fields[0] == u"put" && isStagedName(fields[1]) && isDocumentName(fields[2])) {
            journal.puts.push_back({fields[1], fields[2]});
        } else if (fields.size() == 2 && fields[0] == u"drop" && isDocumentName(fields[1])) {
            journal.drops << fields[1];
        } else {
            return std::nullopt;
        }
    }
    if (journal.title.isEmpty())
        return std::nullopt;
    return journal;
}

QByteArray DocumentChange::journalBytes(const Journal& journal)
{
    QStringList lines{QStringLiteral("title\t") + journal.title};
    if (!journal.replaces.isEmpty())
        lines << QStringLiteral("replaces\t") + journal.replaces;
    for (const Journal::Put& put : journal.puts)
        lines << QStringLiteral("put\t%1\t%2").arg(put.staged, put.target);
    for (const QString& name : journal.drops)
        lines << QStringLiteral("drop\t") + name;
    return (lines.join(u'\n') + u'\n').toUtf8();
}

DocumentChange::DocumentChange(const QString& folder, const QString& title)
    : m_folder(folder.endsWith(u'/') ? folder : folder + u'/'), m_title(title)
{
}

DocumentChange::~DocumentChange() = default;

QString DocumentChange::journalName()
{
    return QStringLiteral(".treedir.txt.journal");
}

void DocumentChange::setStepHook(std::function<void()> hook)
{
    stepHook() = std::move(hook);
}

void DocumentChange::replaces(const QString& oldTitle)
{
    m_replaces = oldTitle;
}

void DocumentChange::put(const QString& target, const QByteArray& bytes)
{
    m_puts.push_back(
        {QStringLiteral(".%1.staged").arg(QUuid::createUuid().toString(QUuid::Id128)), target, bytes});
}

void DocumentChange::drop(const QString& fileName)
{
    m_drops << fileName;
}

bool DocumentChange::prepare(QString* error)
{
    if (!m_lockHeldByCaller)
        m_lock = std::make_unique<CategoryLock>(m_folder);
    if (m_lock && m_lock->busy()) {
        m_lock.reset();
        if (error)
            *error = QStringLiteral("另一个窗口正在修改这个类别的目录和文档，请等它完成后再试。");
        return false;
    }
    // A change left unsettled (a document that could not be put in place) is settled before another is begun; one
    // that still cannot be is set aside rather than written over by this change's journal.
    m_recovery = recover(m_folder);
    if (entry(m_folder + journalName()))
        m_recovery.setAside = setAside(m_folder);
    auto undo = [&] {
        for (const Put& written : m_puts)
            QFile::remove(m_folder + written.staged);
        m_lock.reset();
        return false;
    };
    if (entry(m_folder + journalName())) {
        if (error)
            *error = textfile::writefailure(m_folder + journalName(), QStringLiteral("文件已存在"));
        return undo();
    }
    for (Put& put : m_puts) {
        if (!textfile::writeBytes(m_folder + put.staged, put.bytes, error)) {
            // The user knows the document by its own name, not by the private one it was being written under.
            if (error)
                error->replace(m_folder + put.staged, m_folder + put.target);
            return undo();
        }
        put.bytes.clear();
        step();
    }
    // The journal comes last: where it is, every new document is whole under its private name, and a private
    // document without a journal is one a kill cut short.
    Journal journal{m_title, m_replaces, {}, m_drops};
    for (const Put& put : m_puts)
        journal.puts.push_back({put.staged, put.target});
    if (!textfile::writeBytes(m_folder + journalName(), journalBytes(journal), error))
        return undo();
    step();
    return true;
}

bool DocumentChange::committed() const
{
    return catalogueNames(m_folder, m_title);
}

bool DocumentChange::settle()
{
    step();
    Journal journal{m_title, m_replaces, {}, m_drops};
    for (const Put& put : m_puts)
        journal.puts.push_back({put.staged, put.target});
    const Outcome outcome = carryOut(m_folder, journal);
    m_lock.reset();
    return outcome.decided;
}

DocumentChange::Recovery DocumentChange::settleFolder(const QString& folder)
{
    const QString inFolder = folder.endsWith(u'/') ? folder : folder + u'/';
    const CategoryLock lock(inFolder);
    if (lock.busy())
        return {true, {}};
    return recover(inFolder);
}

} // namespace consult
