#include "consult/documentchange.h"

#include "consult/catalogue.h"
#include "consult/knowledgebase.h"
#include "platform/textfile.h"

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

} // namespace

DocumentChange::DocumentChange(const QString& folder, const QString& title)
    : m_folder(folder.endsWith(u'/') ? folder : folder + u'/'), m_title(title)
{
}

QString DocumentChange::journalName()
{
    return QStringLiteral(".treedir.txt.journal");
}

void DocumentChange::setStepHook(std::function<void()> hook)
{
    stepHook() = std::move(hook);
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

QByteArray DocumentChange::journal() const
{
    QStringList lines{QStringLiteral("title\t") + m_title};
    for (const Put& put : m_puts)
        lines << QStringLiteral("put\t%1\t%2").arg(put.staged, put.target);
    for (const QString& name : m_drops)
        lines << QStringLiteral("drop\t") + name;
    return (lines.join(u'\n') + u'\n').toUtf8();
}

bool DocumentChange::readJournal(const QString& folder, DocumentChange* change)
{
    const std::optional<QByteArray> bytes = textfile::readBytes(folder + journalName());
    if (!bytes)
        return false;
    for (const QString& line : QString::fromUtf8(*bytes).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() == 2 && fields[0] == u"title" && isValidTitle(fields[1]))
            change->m_title = fields[1];
        else if (fields.size() == 3 && fields[0] == u"put" && isStagedName(fields[1]) && isDocumentName(fields[2]))
            change->m_puts.push_back({fields[1], fields[2], {}});
        else if (fields.size() == 2 && fields[0] == u"drop" && isDocumentName(fields[1]))
            change->m_drops << fields[1];
        else
            return false;
    }
    return !change->m_title.isEmpty();
}

bool DocumentChange::prepare(QString* error)
{
    // A change left unsettled (a document that could not be put in place) is settled before another is begun.
    if (QFileInfo::exists(m_folder + journalName()))
        settleFolder(m_folder);
    auto undo = [&] {
        for (const Put& written : m_puts)
            QFile::remove(m_folder + written.staged);
        return false;
    };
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
    if (!textfile::writeBytes(m_folder + journalName(), journal(), error))
        return undo();
    step();
    return true;
}

bool DocumentChange::committed() const
{
    const Catalogue catalogue = Catalogue::load(m_folder + QString::fromUtf16(catalogueFileName));
    const std::vector<CatalogueNode*> titles = catalogue.preorder();
    return std::any_of(titles.begin(), titles.end(), [&](const CatalogueNode* node) { return node->title == m_title; });
}

bool DocumentChange::settle()
{
    step();
    const bool decided = committed();
    bool settled = true;
    if (decided) {
        for (const Put& put : m_puts) {
            const QString staged = m_folder + put.staged;
            if (!QFileInfo::exists(staged))
                continue;
            // A rename replaces a file of the target's name at once: no moment without the document.
            if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(m_folder + put.target).constData())
                != 0) {
                // Kept, with the journal, for the next reading of the category to put in place.
                qWarning().noquote() << QStringLiteral("无法把文档放到“%1”。").arg(m_folder + put.target);
                settled = false;
                continue;
            }
            step();
        }
        // The old documents stay while a new one is not in place: the title keeps a document either way.
        for (const QString& name : settled ? m_drops : QStringList()) {
            const QString path = m_folder + name;
            // An old name that is a new document's under other letter cases, on a file system that does not tell
            // them apart, is the document itself.
            const bool kept = std::any_of(m_puts.begin(), m_puts.end(), [&](const Put& put) {
                return put.target == name || sameFile(path, m_folder + put.target);
            });
            if (kept || !QFileInfo::exists(path))
                continue;
            QFile::remove(path);
            step();
        }
    } else {
        for (const Put& put : m_puts) {
            if (QFile::remove(m_folder + put.staged))
                step();
        }
    }
    if (settled) {
        QFile::remove(m_folder + journalName());
        step();
    }
    return decided;
}

void DocumentChange::settleFolder(const QString& folder)
{
    const QString inFolder = folder.endsWith(u'/') ? folder : folder + u'/';
    DocumentChange change(inFolder, QString());
    if (readJournal(inFolder, &change))
        change.settle();
    const bool journalLeft = QFileInfo::exists(inFolder + journalName());
    for (const QString& name : QDir(inFolder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (textfile::isprivatefilename(name) || (!journalLeft && isStagedName(name)))
            QFile::remove(inFolder + name);
    }
}

} // namespace consult
