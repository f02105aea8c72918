#include "project/projectdocument.h"

#include "core/keyedtexts.h"
#include "record/boreholeblock.h"
#include "platform/crlf.h"
#include "platform/textfile.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <vector>

namespace project {

namespace {
const QString headPrefix = QStringLiteral("**");

} // namespace

QString ProjectDocument::overviewHead() { return QStringLiteral("**gcgk"); }
QString ProjectDocument::logSheetsHead() { return QStringLiteral("**zzt"); }
QString ProjectDocument::sectionsHead() { return QStringLiteral("**pmt"); }
QString ProjectDocument::endHead() { return QStringLiteral("**end"); }
QString ProjectDocument::logSheetMarker() { return QStringLiteral("---zzt"); }
QString ProjectDocument::sectionMarker() { return QStringLiteral("---pmt"); }
QString ProjectDocument::projectKindMarker() { return QStringLiteral("+++动探工程+++"); }
QString ProjectDocument::dptProjectKind() { return QStringLiteral("动探工程"); }

const QStringList& ProjectDocument::Block::lines() const
{
    if (!m_lines) {
        QStringList lines;
        lines.reserve(m_views.size());
        for (const QStringView line : m_views)
            lines.append(line.toString());
        m_lines = std::move(lines);
    }
    return *m_lines;
}

QString ProjectDocument::Block::text() const
{
    if (m_crlfEnded)
        return m_source.mid(m_from, m_to - m_from);
    QString out;
    for (const QString& line : lines()) {
        out += line;
        out += crlf;
    }
    return out;
}

namespace {

// What tells two contents of a file apart: held instead of the contents, which are megabytes.
QByteArray digestOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The project file last opened or written, as a digest of its bytes and its text, and the document of that text once
// it was asked for. Kept by the program's one thread.
struct HeldProject {
    QString path;
    QByteArray digest; // of the file's bytes
    QString text; // the file's text; for a written file made from the composed text only when it is needed
    QString composedText; // for a written file: the save's text without the empty last line
    std::optional<ProjectDocument> document;

    const ProjectDocument& parsed()
    {
        if (!document && text.isNull() && !composedText.isNull()) {
            // Past "**end" nothing is read: a composed text that has its end gives the file's document without a
            // copy of the text with the empty last line after it, which a report would hold beside the save's.
            ProjectDocument composed = ProjectDocument::fromText(composedText);
            if (composed.hasEnd())
                document = std::move(composed);
            else
                text = composedText + crlf;
        }
        if (!document)
            document = ProjectDocument::fromText(text);
        return *document;
    }
};

HeldProject& heldProject()
{
    static HeldProject held;
    return held;
}

std::optional<ProjectDocument> readAndHold(const QString& path, const QByteArray& bytes, QString* error)
{
    // A file with bytes that are no text is refused with the line that holds them: opened, it could never be
    // saved again.
    textfile::Decoded decoded = textfile::decodeChecked(bytes);
    if (decoded.firstBad >= 0) {
        if (error)
            *error = textfile::undecodableMessage(path, decoded.firstBadLine);
        return std::nullopt;
    }
    HeldProject& held = heldProject();
    held = HeldProject{path, digestOf(bytes), std::move(decoded.text), QString(), std::nullopt};
    return held.parsed();
}

ProjectDocument::FileStamp stampOf(const QDateTime& modified, const QByteArray& bytes)
{
    return {true, bytes.size(), modified, digestOf(bytes)};
}

} // namespace

std::optional<ProjectDocument> ProjectDocument::read(const QString& path, QString* error)
{
    const std::optional<QByteArray> bytes = textfile::readBytes(path, error);
    if (!bytes)
        return std::nullopt;
    HeldProject& held = heldProject();
    if (held.path == path && held.digest == digestOf(*bytes))
        return held.parsed();
    return readAndHold(path, *bytes, error);
}

std::optional<ProjectDocument> ProjectDocument::readAnew(const QString& path, QString* error, FileStamp* stamp)
{
    // The time is taken before the bytes: a change while they are read then shows as a later time.
    const QDateTime modified = QFileInfo(path).lastModified();
    const std::optional<QByteArray> bytes = textfile::readBytes(path, error);
    if (!bytes)
        return std::nullopt;
    if (stamp)
        *stamp = stampOf(modified, *bytes);
    return readAndHold(path, *bytes, error);
}

bool ProjectDocument::write(const QString& path, const QString& composedText, QString* error, FileStamp* stamp)
{
    QByteArray bytes;
    if (!textfile::write(path, composedText + crlf, error, &bytes))
        return false;
    if (stamp)
        *stamp = stampOf(QFileInfo(path).lastModified(), bytes);
    heldProject() = HeldProject{path, digestOf(bytes), QString(), composedText, std::nullopt};
    return true;
}

ProjectDocument::FileStamp ProjectDocument::stampNow(const QString& path)
{
    const QDateTime modified = QFileInfo(path).lastModified();
    const std::optional<QByteArray> bytes = textfile::readBytes(path);
    return bytes ? stampOf(modified, *bytes) : FileStamp{};
}

bool ProjectDocument::unchangedSince(const QString& path, const FileStamp& stamp)
{
    const QFileInfo now(path);
    if (!stamp.exists || !now.isFile())
        return !stamp.exists && !now.exists();
    if (now.size() != stamp.size)
        return false;
    if (now.lastModified() == stamp.modified)
        return true;
    const std::optional<QByteArray> bytes = textfile::readBytes(path);
    return bytes && digestOf(*bytes) == stamp.digest;
}

ProjectDocument ProjectDocument::fromComposedText(const QString& composedText)
{
    // The held text is the composed one with the empty last line after it; past "**end" nothing is read, so both
    // give the same document once the end was met.
    HeldProject& held = heldProject();
    if (!held.composedText.isNull() && held.composedText == composedText && held.parsed().hasEnd())
        return held.parsed();
    return fromText(composedText);
}

ProjectDocument ProjectDocument::fromText(const QString& text)
{
    ProjectDocument doc;
    const QString overview = overviewHead();
    const QString logSheets = logSheetsHead();
    const QString sections = sectionsHead();
    const QString end = endHead();
    const QChar* const base = text.constData();
    // The lines of the block being read gather in one list that every block reuses, so that taking a line costs
    // no more than storing it; a block closed takes its lines in one piece.
    std::vector<QStringView> lines;
    lines.reserve(1024);
    Block* current = nullptr;
    auto close = [&current, &lines](qsizetype at) {
        if (current) {
            current->m_to = at;
            current->m_views = QList<QStringView>(lines.begin(), lines.end());
            lines.clear();
        }
    };
    textfile::forEachLine(text, [&](QStringView line) {
        const qsizetype at = line.data() - base;
        const qsizetype lineEnd = at + line.size();
        if (line.size() >= 2 && line[0] == u'*' && line[1] == u'*') {
            close(at);
            if (line == end) {
                doc.m_hasEnd = true;
                current = nullptr;
                return false;
            }
            Block& block = doc.m_blocks.emplaceBack();
            block.m_source = text;
            block.m_from = at;
            if (line == overview) {
                block.kind = BlockKind::Overview;
            } else if (line == logSheets) {
                block.kind = BlockKind::LogSheets;
            } else if (line == sections) {
                block.kind = BlockKind::Sections;
            } else {
                block.number = line.mid(headPrefix.size()).toString();
                // Of two records with one number the first counts: one lookup tells whether the number is new.
                const qsizetype known = doc.m_firstRecord.size();
                qsizetype& first = doc.m_firstRecord[block.number];
                if (doc.m_firstRecord.size() != known)
                    first = doc.m_blocks.size() - 1;
            }
            current = &block;
        }
        if (!current)
            return true;
        lines.push_back(line);
        if (!(lineEnd + 1 < text.size() && base[lineEnd] == u'\r' && base[lineEnd + 1] == u'\n'))
            current->m_crlfEnded = false;
        return true;
    });
    close(text.size());
    return doc;
}

QStringList ProjectDocument::cutComposedText(const QString& text)
{
    QStringList pieces;
    const QString cut = crlf + headPrefix;
    qsizetype start = 0;
    qsizetype at = text.indexOf(cut);
    while (at >= 0) {
        const qsizetype end = at + crlf.size();
        pieces.append(text.mid(start, end - start));
        start = end;
        at = text.indexOf(cut, start);
    }
    if (start < text.size())
        pieces.append(text.mid(start));
    return pieces;
}

const ProjectDocument::Block* ProjectDocument::first(BlockKind kind) const
{
    for (const Block& b : m_blocks)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

QList<const ProjectDocument::Block*> ProjectDocument::records() const
{
    QList<const Block*> result;
    result.reserve(m_blocks.size());
    for (const Block& b : m_blocks)
        if (b.kind == BlockKind::Borehole)
            result.append(&b);
    return result;
}

QStringList ProjectDocument::recordNumbers() const
{
    QStringList result;
    for (const Block* b : records())
        result.append(b->number);
    return result;
}

const ProjectDocument::Block* ProjectDocument::findRecord(const QString& number) const
{
    const auto it = m_firstRecord.constFind(number);
    return it == m_firstRecord.constEnd() ? nullptr : &m_blocks[*it];
}

QStringList ProjectDocument::overviewValues() const
{
    const Block* b = overview();
    if (!b)
        return {};
    QStringList values = b->lines().mid(1);
    if (!values.isEmpty() && values.first().startsWith(projectKindMarker()))
        values.first().remove(0, projectKindMarker().size());
    return values;
}

QString ProjectDocument::projectkind() const
{
    const Block* b = overview();
    if (b && b->lines().size() > 1 && b->lines()[1].startsWith(projectKindMarker()))
        return dptProjectKind();
    return QString();
}

QString ProjectDocument::projectName() const
{
    const QStringList values = overviewValues();
    // Blanks only: a full-width space is part of the name, as the overview commit keeps it.
    QString name = values.isEmpty() ? QString() : values.first();
    qsizetype from = 0;
    while (from < name.size() && name[from] == u' ')
        ++from;
    qsizetype to = name.size();
    while (to > from && name[to - 1] == u' ')
        --to;
    return name.mid(from, to - from);
}

QList<QStringList> ProjectDocument::logSheetGroups() const
{
    QList<QStringList> groups;
    const Block* b = logSheets();
    if (!b)
        return groups;
    QStringList group;
    const QString marker = logSheetMarker();
    for (const QStringView line : b->lineViews().mid(1)) {
        if (line == marker) {
            if (!group.isEmpty())
                groups.append(group);
            group.clear();
        } else if (!line.trimmed().isEmpty()) {
            // An empty line is no borehole; a file the program wrote has none.
            group.append(line.toString());
        }
    }
    if (!group.isEmpty())
        groups.append(group);
    return groups;
}

QStringList ProjectDocument::boreholeNumbers() const
{
    QStringList numbers;
    for (const QStringList& group : logSheetGroups())
        numbers += group;
    return numbers;
}

QList<ProjectDocument::Section> ProjectDocument::sectionList() const
{
    QList<Section> sections;
    const Block* b = this->sections();
    if (!b)
        return sections;
    const QStringList lines = b->lines().mid(1);
    const QString marker = sectionMarker();
    qsizetype i = 0;
    while (i < lines.size() && lines[i] != marker)
        ++i;
    // i stands on a "---pmt": either the closing one (nothing after it) or the opening of a section.
    while (i < lines.size() && i + 1 < lines.size()) {
        Section s;
        qsizetype at = i + 1;
        QString* headLines[] = {&s.number, &s.horizontalScale, &s.verticalScale};
        for (QString* field : headLines) {
            if (at < lines.size() && lines[at] != marker)
                *field = lines[at++];
            else
                s.complete = false;
        }
        while (at < lines.size() && lines[at] != marker) {
            SectionHole hole;
            hole.number = lines[at++];
            QString* rest[] = {&hole.spacing, &hole.elevation};
            for (QString* field : rest) {
                if (at < lines.size() && lines[at] != marker)
                    *field = lines[at++];
                else
                    s.complete = false;
            }
            s.holes.append(hole);
        }
        if (at >= lines.size())
            s.complete = false;
        sections.append(s);
        i = at;
    }
    return sections;
}

QList<ProjectDocument::Problem> ProjectDocument::problems() const
{
    QList<Problem> result;
    if (!overview())
        result.append({Problem::MissingOverview, {}, {}});
    if (!logSheets())
        result.append({Problem::MissingLogSheets, {}, {}});
    if (!sections())
        result.append({Problem::MissingSections, {}, {}});
    if (!m_hasEnd)
        result.append({Problem::MissingEnd, {}, {}});

    // One table by number, letter case ignored, for every check: whether the number was listed (and as what) and
    // whether a record of it was met.
    struct Seen {
        QString listedAs;             // the first listing's spelling; null when not listed
        bool listedOtherwise = false; // listed again in another spelling
        bool recorded = false;
    };
    const QStringList listed = boreholeNumbers();
    const QList<const Block*> recordBlocks = records();
    QHash<QString, Seen> seen;
    seen.reserve(std::max(listed.size(), recordBlocks.size()));
    for (const QString& number : listed) {
        const qsizetype known = seen.size();
        Seen& entry = seen[KeyedTexts::fold(number)];
        if (seen.size() == known) {
            result.append({Problem::DuplicateListed, number, {}});
            entry.listedOtherwise = entry.listedOtherwise || entry.listedAs != number;
        } else {
            entry.listedAs = number;
        }
        if (record::BoreholeBlock::isReservedNumber(number))
            result.append({Problem::ReservedNumber, number, {}});
        if (!findRecord(number))
            result.append({Problem::ListedWithoutRecord, number, {}});
    }

    // Whether exactly this spelling was listed.
    const auto listedExactly = [&listed](const Seen& entry, const QString& number) {
        if (entry.listedAs.isNull())
            return false;
        return entry.listedAs == number || (entry.listedOtherwise && listed.contains(number));
    };
    for (const Block* record : recordBlocks) {
        Seen& entry = seen[KeyedTexts::fold(record->number)];
        if (entry.recorded)
            result.append({Problem::DuplicateRecord, record->number, {}});
        entry.recorded = true;
        if (!listedExactly(entry, record->number)) {
            result.append({Problem::RecordNotListed, record->number, {}});
            if (record::BoreholeBlock::isReservedNumber(record->number))
                result.append({Problem::ReservedNumber, record->number, {}});
        }
        QString why;
        if (!record::BoreholeBlock::hasRecordLayout(record->lineViews(), &why))
            result.append({Problem::MalformedRecord, record->number, why});
    }
    return result;
}

} // namespace project
